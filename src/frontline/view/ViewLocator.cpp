/*
 * Maps view names to helpers in one locator that the current FrontlineContext holds. ViewHelper
 * adds and erases entries as its view comes and goes, and getViewHelper reads them. A name has at
 * most one helper.
 */
#include "frontline/view/ViewLocator.hpp"

#include "frontline/FrontlineContext.hpp"
#include "frontline/FrontlineError.hpp"

namespace frontline::view {

using platform::runtime::Value;

namespace {
std::shared_ptr<ViewLocator>& instance() { return FrontlineContext::current().viewLocator(); }
// A null name goes into the error as an empty Value, since there is no string to read.
[[noreturn]] void notFound(const std::optional<std::string>& viewName) {
    throw FrontlineError(FrontlineMessageCodes::VIEW_NOT_FOUND, {viewName ? Value(*viewName) : Value()});
}
}  // namespace

std::shared_ptr<ViewLocator> ViewLocator::getInstance() {
    if (!instance()) instance() = std::make_shared<ViewLocator>();
    return instance();
}

void ViewLocator::releaseInstance() { instance().reset(); }

bool ViewLocator::registrationExistsFor(const std::optional<std::string>& viewName) const {
    // The null test must come first: dereferencing an empty optional is undefined.
    return viewName && viewHelpers_.contains(*viewName);
}

void ViewLocator::registerHelper(const std::optional<std::string>& viewName, std::shared_ptr<ViewHelper> helper) {
    if (!viewName) notFound(viewName);
    // Checked before the assignment, because operator[] would silently replace the helper already
    // there.
    if (registrationExistsFor(viewName)) {
        throw FrontlineError(FrontlineMessageCodes::VIEW_ALREADY_REGISTERED, {Value(*viewName)});
    }
    viewHelpers_[*viewName] = std::move(helper);
}

void ViewLocator::unregister(const std::optional<std::string>& viewName) {
    if (!registrationExistsFor(viewName)) notFound(viewName);
    // Gives up the locator's share of the helper, which is destroyed if nothing else holds it.
    viewHelpers_.erase(*viewName);
}

std::shared_ptr<ViewHelper> ViewLocator::getViewHelper(const std::optional<std::string>& viewName) const {
    if (!registrationExistsFor(viewName)) notFound(viewName);
    return viewHelpers_.at(*viewName);
}

}  // namespace frontline::view
