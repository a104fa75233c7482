#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "frontline/view/ViewHelper.hpp"

namespace frontline::view {

// Finds the helper of a view by the view's name. Main thread only.
class ViewLocator {
public:
    static std::shared_ptr<ViewLocator> getInstance();
    // Forgets every registration; the next getInstance makes an empty locator.
    static void releaseInstance();

    // Throws FrontlineError C0005E for a name that is taken. A null name is refused the same way
    // as one that is not registered (C0006E), so that no helper hides under it.
    void registerHelper(const std::optional<std::string>& viewName, std::shared_ptr<ViewHelper> helper);
    // Throw FrontlineError C0006E for a name that is not registered.
    void unregister(const std::optional<std::string>& viewName);
    std::shared_ptr<ViewHelper> getViewHelper(const std::optional<std::string>& viewName) const;
    bool registrationExistsFor(const std::optional<std::string>& viewName) const;

private:
    std::map<std::string, std::shared_ptr<ViewHelper>> viewHelpers_;
};

}  // namespace frontline::view
