/*
 * Fetches new lists in a chain of three requests: a POST that signs in, a GET for the
 * configuration naming the list agent, and a GET to that agent for the releases, which become
 * records in one ZELQUpdateResult. Each reply handler sends the next request or ends the run. Only
 * one run is active at a time, and of the requests made meanwhile just the latest is kept. A run
 * ends by clearing the busy display, calling finish(), which may start the waiting run at once,
 * and then dispatching its outcome. Anything needed from run_ must therefore be read before
 * finish().
 */
#include "qorxScripts/managers/ZELQUserLoginManager.hpp"

#include <algorithm>
#include <exception>

#include "core/logging/Logger.hpp"
#include "platform/runtime/Value.hpp"
#include "platform/runtime/Xml.hpp"
#include "platform/sys/AlertService.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/ZELQDates.hpp"
#include "qorxScripts/valueObjects/URLDescriptorKRVVO.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/controllers/LoginManager.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "shared/qorxScripts/utils/HalvoricAccess.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"
#include "shared/qorxScripts/utils/TextCase.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

namespace qorxScripts::managers {

using core::logging::Logger;
using shared::qorxScripts::controllers::GenericCoreControls;
using shared::qorxScripts::controllers::LoginManager;
using shared::qorxScripts::events::FormPayload;
using shared::qorxScripts::events::FrontlineGenericDataEvent;
using shared::qorxScripts::events::GeneralEvent;
using shared::qorxScripts::ui::errorConsole::ErrorConsole;
using shared::qorxScripts::utils::HalvoricAccess;
using shared::qorxScripts::valueObjects::URLDescriptorVO;
using shared::qorxScripts::valueObjects::ZELQFileVO;
using valueObjects::URLDescriptorKRVVO;

namespace {

// The integer a date part starts with; 0 when it starts with no number.
int leadingNumber(const std::string& part) {
    // Accepts 1 to 99999: "05" gives 5, while "0", "-3" and "abc" give 0, the same value a missing
    // part gets in readReleases.
    const auto value = platform::runtime::parseInt(part);
    return value && *value > 0 && *value < 100000 ? static_cast<int>(*value) : 0;
}

// Empty parts are kept, so positions stay reliable: "03--2020" gives "03", "" and "2020", and an
// empty text gives one empty part.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Runs one step past the last character so that the final part, which no separator follows, is
    // added too. The size test comes first in the condition below and covers that step.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The search goes on behind the inserted text, so a replacement is not itself searched again. from
// must not be empty: it would be found at every position and the loop would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Declarations and comments are children of a pugi document as well, so having children is not
// enough; one has to be an element.
bool hasRootElement(const pugi::xml_document& document) {
    for (auto child : document.children())
        if (child.type() == pugi::node_element) return true;
    return false;
}

}  // namespace

void ZELQUserLoginManager::loginUser(const std::shared_ptr<LoginEvent>& event) {
    // Copies the date and the alert setting together with the event, since the caller sets both
    // members anew for each login and a waiting run must keep its own.
    Run run{event, lastDateUpdate, hideUserAlerts};
    if (running_) {
        // The latest request wins; it starts once the running one has ended.
        waiting_ = std::move(run);
        return;
    }
    start(std::move(run));
}

void ZELQUserLoginManager::start(Run run) {
    running_ = true;
    // Replies still arriving for an earlier run carry the old number and are dropped in send().
    ++runNumber_;
    // Has to be read before the move in the next line empties run.
    currentEvent = run.event;
    run_ = std::move(run);
    GenericCoreControls::showApplicationBusy(true);
    Logger::info("Load List: Attemtping to login..");
    FormPayload form;
    // A missing event, user or password is sent as an empty field, and the refusal is left to the
    // server.
    form.push_back({"username", currentEvent ? currentEvent->userName.value_or("") : std::string()});
    form.push_back({"redirectto", URLDescriptorVO::LOGIN_REDIRECTION().value_or("")});
    form.push_back({"password", currentEvent && currentEvent->userPassword ? *currentEvent->userPassword
                                                                           : platform::runtime::Secret()});
    send(URLDescriptorVO::LOGIN_USER().value_or(""), FrontlineGenericDataEvent::POSTEVENT, std::move(form),
         &ZELQUserLoginManager::onLoginSuccessPostHandler, &ZELQUserLoginManager::onErrorPostHandler);
}

void ZELQUserLoginManager::finish() {
    running_ = false;
    // The exchange empties waiting_ before the next run starts, so the same request cannot start
    // twice.
    if (auto next = std::exchange(waiting_, std::nullopt)) start(std::move(*next));
}

// Wraps both handlers so that a reply reaches them only while it still belongs to the current run.
void ZELQUserLoginManager::send(const std::string& url, const std::string& method, std::optional<FormPayload> form,
                                void (ZELQUserLoginManager::*onSuccess)(const std::optional<std::string>&,
                                                                        const Replies&),
                                void (ZELQUserLoginManager::*onError)(const std::optional<std::string>&,
                                                                      const Replies&)) {
    // A weak reference keeps an open request from prolonging the manager's life; if the manager is
    // gone when the reply comes, the reply is ignored.
    std::weak_ptr<ZELQUserLoginManager> weak = sharedAs<ZELQUserLoginManager>();
    const unsigned run = runNumber_;
    auto bind = [weak, run](auto handler) {
        return [weak, run, handler](const std::optional<std::string>& message, const Replies& data) {
            auto self = weak.lock();
            // The number alone is not enough: after finish() with nothing waiting it is still the
            // same, and only running_ shows that the run is over.
            if (!self || self->runNumber_ != run || !self->running_) return;
            ((*self).*handler)(message, data);
        };
    };
    std::make_shared<FrontlineGenericDataEvent>(FrontlineGenericDataEvent::GENERICPOSTEVENT, url, bind(onSuccess),
                                                bind(onError), std::move(form), method)
        ->dispatch();
}

void ZELQUserLoginManager::onLoginSuccessPostHandler(const std::optional<std::string>&, const Replies& data) {
    // A missing reply gives an empty status and so counts as a failed login, not as an error of
    // its own.
    const std::string status =
        data.empty() || !data.front() ? std::string() : data.front()->node("root").node("status").innerData();
    if (status == "authenticated") {
        if (auto manager = KorvelConnectionManager::getInstance()) manager->setIsLastAuthenticationByMe(false);
        Logger::info("Load List: Attemtping to retrieve user-config-URL");
        // Sent while the run is still going on, with the login event as its data, so a listener
        // can store the login before the lists arrive.
        dispatchEvent(std::make_shared<GeneralEvent>(EVENT_CREDENTIAL_PASSED, platform::runtime::Value(currentEvent),
                                                     false, false));
        send(URLDescriptorKRVVO::USERCONFIGURL(), FrontlineGenericDataEvent::GETEVENT, std::nullopt,
             &ZELQUserLoginManager::onZELQConfigLoaded, &ZELQUserLoginManager::onZLQConfigErrorHandler);
        return;
    }
    if (!run_.hideUserAlerts)
        platform::sys::AlertService::current()->show({"WARNING!", "Log-in failed (xml)", {"OK"}, {}});
    Logger::error("> ERROR: Load List: Login failed!");
    // Called without a message because the alert above has already been shown; what remains is the
    // common ending of the run.
    onErrorPostHandler(std::nullopt, {});
}

void ZELQUserLoginManager::onErrorPostHandler(const std::optional<std::string>& message, const Replies&) {
    // A quiet run shows no alert; its failure is still told by the event at the end.
    if (message && !run_.hideUserAlerts) {
        // A web page in place of the answer is the server's sign-in form: the login was refused.
        const bool page = shared::qorxScripts::utils::toLowerSimple(*message).find("html") != std::string::npos;
        platform::sys::AlertService::current()->show(
            {"Error!", page ? AUTHENTICATION_FAILED_TEXT : *message, {"OK"}, {}});
    }
    // Must come before finish(): a waiting run started there switches the busy display on again,
    // and clearing it afterwards would hide that run.
    GenericCoreControls::showApplicationBusy(false);
    finish();
    // Dispatched after finish(), so a listener that calls loginUser again starts a new run at once
    // if none was waiting.
    dispatchEvent(LoginManager::EVENT_AUTHENTICATION_FAILED);
}

void ZELQUserLoginManager::onZELQConfigLoaded(const std::optional<std::string>&, const Replies& data) {
    std::string agent;
    try {
        if (!data.empty() && data.front())
            agent = data.front()->node("root").node("agent").node("agent_url").innerData();
    } catch (const std::exception& e) {
        // Only logged here. The address stays empty, and the test below ends the run for this case
        // as well.
        shared::qorxScripts::utils::SharedQorxUtils::logException(
            e, std::string("ZELQUserLoginManager.onZELQConfigLoaded"));
    }
    if (agent.empty()) {
        // Without the agent's address there is nowhere to ask; the run ends here, visibly.
        fail("Load List data error: the configuration answer names no list agent");
        return;
    }
    URLDescriptorKRVVO::ZELQUPDATERURL() = agent;
    Logger::info("Load List: Attemtping to retrieve ZELQ-list; last-updated on: " +
                 run_.lastDateUpdate.value_or("null"));
    // Asks for releases from the run's own date, which ZELQUpdater::onUserLogin formats like
    // 03-15-2020; without a date the parameter stays empty.
    send(agent + "&LastUpdated=" + run_.lastDateUpdate.value_or(""), FrontlineGenericDataEvent::GETEVENT, std::nullopt,
         &ZELQUserLoginManager::onZELQListLoaded, &ZELQUserLoginManager::onZLQConfigErrorHandler);
}

// Tries the text as it is, then once more with its angle brackets unescaped: "<a/>" passes at the
// first attempt, "&lt;a/&gt;" at the second. If that fails too, XmlParseError goes to the caller.
platform::runtime::XmlRef ZELQUserLoginManager::parseEmbeddedList(const std::string& text) {
    std::shared_ptr<pugi::xml_document> document;
    try {
        document = platform::runtime::xml::parse(text);
    } catch (const platform::runtime::XmlParseError&) {
        // Markup escaped twice reads as text without a root element; tried again below.
    }
    if (!document || !hasRootElement(*document)) {
        std::string unescaped = text;
        // Only the brackets are restored. "&amp;" stays as it is, because the parser resolves it
        // and a bare & would not be valid markup.
        replaceAll(unescaped, "&lt;", "<");
        replaceAll(unescaped, "&gt;", ">");
        document = platform::runtime::xml::parse(unescaped);
        if (!hasRootElement(*document)) throw platform::runtime::XmlParseError("the release holds no list document");
    }
    // A pugi node is only a handle into its document, so the shared document is handed over along
    // with it.
    return platform::runtime::XmlRef(document, *document);
}

// Turns each release into a record. A bad date costs the record only its date fields, but a list
// that cannot be parsed throws and gives up the whole answer.
std::shared_ptr<ZELQUpdateResult> ZELQUserLoginManager::readReleases(const HalvoricAccess& reply) {
    auto result = std::make_shared<ZELQUpdateResult>();
    double newest = 0;
    for (const auto& release : reply.node("root").node("releaselist").nodes("release")) {
        auto record = std::make_shared<ZELQFileVO>();
        const std::string date = release.has("date") ? release.att("date").value_or("") : std::string();
        const std::string type = release.has("type") ? release.att("type").value_or("") : std::string();
        const auto parts = splitAt(date, '-');
        // Parts beyond the end count as 0, so a short date such as "03-15" needs no separate
        // check.
        auto part = [&parts](std::size_t i) { return i < parts.size() ? leadingNumber(parts[i]) : 0; };
        // The answer has the month first, whereas Day starts with the year: "03-15-2020" splits
        // into 3, 15 and 2020 and is passed as 2020, 3, 15.
        const ZELQDates::Day day{part(2), part(0), part(1)};
        record->releaseDateDateField = ZELQDates::localMidnight(day);
        if (record->releaseDateDateField) {
            // The epoch value is taken from midnight UTC and the date field from local midnight,
            // so the two differ by the local offset and should not be compared.
            record->releaseDateEpoch = ZELQDates::utcMidnightMs(day);
            record->releaseDate = ZELQDates::format(*record->releaseDateDateField, "%m / %d / %Y");
        }
        record->type = type;
        // Uses the date text as received, even one that gave no valid day: type "x" and
        // "03-15-2020" become "x-03-15-2020", with ".zelq" added for display.
        record->title = type + "-" + date;
        record->titleInUI = *record->title + ".zelq";
        record->contentXML = parseEmbeddedList(release.node("zelq").innerData());
        result->collection->add(record);
        if (record->releaseDateDateField) {
            const double time = static_cast<double>(
                std::chrono::duration_cast<std::chrono::milliseconds>(record->releaseDateDateField->time_since_epoch())
                    .count());
            // Starting from 0, only dates after the beginning of 1970 count; on equal dates the
            // first one stays. Without such a date lastCreationDate is not set here.
            if (time > newest) {
                newest = time;
                result->lastCreationDate = record->releaseDateDateField;
            }
        }
    }
    return result;
}

void ZELQUserLoginManager::onZELQListLoaded(const std::optional<std::string>&, const Replies& data) {
    Logger::info("Load List: ZELQ list retrieved.");
    std::shared_ptr<ZELQUpdateResult> result;
    try {
        // Thrown so that an empty answer takes the same way out as an unreadable one.
        if (data.empty() || !data.front()) throw std::runtime_error("the list answer is empty");
        result = readReleases(*data.front());
    } catch (const std::exception& e) {
        shared::qorxScripts::utils::SharedQorxUtils::logException(e,
                                                                  std::string("ZELQUserLoginManager.onZELQListLoaded"));
        fail(std::string("Load List data error: the list answer cannot be read: ") + e.what());
        return;
    }
    // Copied before finish(), which may replace run_ with the waiting run and its different alert
    // setting.
    result->hideUserAlerts = run_.hideUserAlerts;
    GenericCoreControls::showApplicationBusy(false);
    finish();
    dispatchEvent(std::make_shared<GeneralEvent>(USER_GETZELQUPDATE, platform::runtime::Value(result), false, false));
}

// Serves both GET requests, the configuration and the list; a missing message appears as "null" in
// the console.
void ZELQUserLoginManager::onZLQConfigErrorHandler(const std::optional<std::string>& message, const Replies&) {
    fail("Load List data error: " + message.value_or("null"));
}

// Ends a run that failed after the sign-in. It writes to the error console and shows no alert, and
// listeners get the same event as for a refused login.
void ZELQUserLoginManager::fail(const std::string& consoleText) {
    GenericCoreControls::showApplicationBusy(false);
    ErrorConsole::error(consoleText);
    finish();
    dispatchEvent(LoginManager::EVENT_AUTHENTICATION_FAILED);
}

}  // namespace qorxScripts::managers
