/*
 * Shows the outcome of a public-IP check as label text and passes the news on. The constructor
 * creates the checker and subscribes to it; each handler rewrites the text where needed and raises
 * an event on the label, so owners need not listen to the checker itself. The change log is kept
 * as one string here, and a click opens a window that receives a copy whenever the string grows.
 * After dispose() the checker is gone and the interval methods work on the stored number alone.
 */
#include "shared/views/others/IPLabel.hpp"

#include <arpa/inet.h>

#include <ctime>

#include "platform/display/MouseEvent.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/qorxScripts/valueObjects/TextForms.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/views/Focus.hpp"

namespace shared::views::others {

using platform::runtime::Event;
using qorxScripts::events::GeneralEvent;
using qorxScripts::utils::IPChecker;
using qorxScripts::valueObjects::escapeMarkup;

namespace {

// inet_pton returns 1 only for a complete numeric address, so an empty text, a host name or
// "1.2.3" is refused. The buffer has the 16 bytes of an IPv6 address; IPv4 needs 4 of them.
bool isAddress(const std::string& text) {
    unsigned char buffer[16];
    return inet_pton(AF_INET, text.c_str(), buffer) == 1 || inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

// The message is escaped so that characters such as "<" show as text instead of being read as
// markup. The last ")" closes the bracket that DEFAULT_TEXT opens.
std::string failureText(const std::string& message) {
    return IPLabel::DEFAULT_TEXT + "<font color='#ff7171'>" + escapeMarkup(message) + "</font>)";
}

}  // namespace

// Returns the clock by reference, so an assignment to it changes the time source for every label.
std::function<std::string()>& IPLabel::localTimestamp() {
    static std::function<std::string()> clock = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // The format yields 19 characters for a four-digit year, plus the terminator, so 32 bytes
        // are enough.
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
        return std::string(text);
    };
    return clock;
}

IPLabel::IPLabel() {
    const bool tablet = qorxScripts::utils::Mobile::isIPad();
    setTextFormat(platform::text::TextFormat(themes::SharedTheme::DEFAULT_FONT, tablet ? 16 : 12, 0x4F4F4F, true));
    setHtmlText(DEFAULT_TEXT + "Pending in 2 minutes..)");
    setButtonMode(true);
    setUseHandCursor(true);
    // The text field is drawn on top; without this a press on the text would reach nothing.
    setMouseChildren(false);
    addEventListener(platform::display::MouseEvent::CLICK, this, &IPLabel::onClick);
    // A keyboard user opens the change log with Enter or Space, as a click does.
    pressableByKeyboard(*this);
    ipChecker = std::make_shared<IPChecker>();
    listenToChecker(true);
}

// Adds or removes the same three listeners. Both branches must name the same pairs of event and
// handler, or one would stay behind after dispose(). It needs the checker, so the constructor
// creates that first.
void IPLabel::listenToChecker(bool on) {
    if (!ipChecker) return;
    if (on) {
        ipChecker->addEventListener(IPChecker::EVENT_IP_CHECK_REQUESTED, this, &IPLabel::onIPCheckRequested);
        ipChecker->addEventListener(IPChecker::EVENT_IP_CHECK_IP_RECEIVED, this, &IPLabel::onIPCheckReceived);
        ipChecker->addEventListener(IPChecker::EVENT_IP_CHECK_FAILED, this, &IPLabel::onIPCheckReturnedWithError);
    } else {
        ipChecker->removeEventListener(IPChecker::EVENT_IP_CHECK_REQUESTED, this, &IPLabel::onIPCheckRequested);
        ipChecker->removeEventListener(IPChecker::EVENT_IP_CHECK_IP_RECEIVED, this, &IPLabel::onIPCheckReceived);
        ipChecker->removeEventListener(IPChecker::EVENT_IP_CHECK_FAILED, this, &IPLabel::onIPCheckReturnedWithError);
    }
}

// The checker's own value wins while there is a checker; the stored one, -1 until set, answers
// after dispose().
int IPLabel::defaultIPCheckInterval() const {
    return ipChecker ? ipChecker->defaultIPCheckInterval : _defaultIPCheckInterval;
}

// Zero disables the checker, a changed value restarts it, and a repeated value leaves it running
// undisturbed. Starting from -1, 60 restarts, another 60 does nothing, 0 disables, and 60 restarts
// again.
int IPLabel::setDefaultIPCheckInterval(int seconds) {
    const int previous = std::exchange(_defaultIPCheckInterval, seconds);
    if (!ipChecker) return seconds;
    ipChecker->defaultIPCheckInterval = seconds;
    if (seconds == 0) ipChecker->disable();
    else if (seconds != previous) ipChecker->restart();
    return ipChecker->defaultIPCheckInterval;
}

void IPLabel::updateChangeLog(const std::string& text) {
    // The first call fetches the clock, the second runs it. New text goes in front, and an open
    // window is handed the whole log again.
    ipChangeLogInfo = localTimestamp()() + ": " + text + "\n" + ipChangeLogInfo;
    if (ipChangeLog) ipChangeLog->setIpChangeLogInfo(ipChangeLogInfo);
}

void IPLabel::onIPCheckRequested(Event& e) { dispatchEvent(e.sharedAs<Event>()); }

void IPLabel::onIPCheckReceived(GeneralEvent& e) {
    // Missing data becomes an empty string, which the address test refuses like any malformed
    // answer.
    const std::string address = e.data().toOptionalString().value_or("");
    if (!isAddress(address)) {
        // Nothing the connections could be restarted for: a failed check, the known address kept.
        setHtmlText(failureText(INVALID_ADDRESS_MESSAGE));
        dispatchEvent(std::make_shared<GeneralEvent>(IPChecker::EVENT_IP_CHECK_FAILED, INVALID_ADDRESS_MESSAGE));
        return;
    }
    // Stored before the event is passed on, so that a listener calling ip() gets the new address.
    _ip = address;
    setHtmlText(DEFAULT_TEXT + "<font color='#3399ff'><u>" + escapeMarkup(address) + "</u></font>)");
    dispatchEvent(e.sharedAs<Event>());
}

void IPLabel::onIPCheckReturnedWithError(GeneralEvent& e) {
    setHtmlText(failureText(e.data().toString()));
    dispatchEvent(e.sharedAs<Event>());
}

void IPLabel::onClick(Event&) {
    // One log window at a time: the pointer stays set until onChangeLogClosed() clears it.
    if (ipChangeLog) return;
    ipChangeLog = std::make_shared<popups::IPChangeLog>();
    ipChangeLog->setIpChangeLogInfo(ipChangeLogInfo);
    ipChangeLog->setTitle("IP Change Log");
    ipChangeLog->addEventListener(Event::CLOSE, this, &IPLabel::onChangeLogClosed);
    platform::ui::PopUpManager::addPopUp(ipChangeLog, sharedAs<IPLabel>(), false, true);
    // The window takes the keyboard, so that Escape closes it at once.
    if (auto manager = focusManager()) manager->setFocus(ipChangeLog);
}

void IPLabel::onChangeLogClosed(Event&) {
    if (!ipChangeLog) return;
    ipChangeLog->removeEventListener(Event::CLOSE, this, &IPLabel::onChangeLogClosed);
    auto manager = focusManager();
    auto focused = manager ? manager->focus() : nullptr;
    // Determined before the window is removed, while it still contains its controls. No focus at
    // all counts as focus in the log, so the label then takes it back.
    const bool focusInLog = !focused || focused == ipChangeLog || ipChangeLog->contains(focused.get());
    platform::ui::PopUpManager::removePopUp(ipChangeLog);
    ipChangeLog = nullptr;
    // Back to the label it was opened from, unless the user had moved on elsewhere meanwhile.
    if (manager && focusInLog && canTakeFocus()) manager->setFocus(sharedAs<IPLabel>());
}

void IPLabel::dispose() {
    // The listeners go first, so that nothing the checker raises while it is being disposed of
    // reaches the label.
    listenToChecker(false);
    if (ipChecker) ipChecker->dispose();
    ipChecker = nullptr;
    Label::dispose();
}

}  // namespace shared::views::others
