/*
 * Collects one firewall's address and credentials and turns them into either a new connection
 * record or new credentials on a listed one. The Connect button and Enter in a field meet in
 * onConnectRequest(), which validates the form, searches the manager's list for the same host and
 * port, and then either asks about replacing or connects a new record. hostText() supplies the
 * host to both validation and record, so what was checked is what is used. Separately, the
 * manager's event about used addresses marks the data invalid, and update() then refreshes the
 * host's drop-down.
 */
#include "views/components/ManualConnectionView.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/popups/Alert.hpp"
#include "qorxScripts/socket/KorvelSocket.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/ui/utils/Line.hpp"
#include "shared/qorxScripts/ui/utils/Spacer.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace views::components {

using namespace platform::ui;
using platform::runtime::Event;
using platform::runtime::Value;
using qorxScripts::managers::ConnectionsWatcher;
using shared::qorxScripts::valueObjects::ConnectionVO;
using shared::qorxScripts::valueObjects::ConnectionVOPtr;
using shared::themes::SharedTheme;

namespace {

// Missing: absent, empty or made of spaces only.
bool missing(const std::string& text) {
    // all_of is true for an empty range, so "" counts as missing without a test of its own.
    // isspace needs the unsigned char parameter, since a negative char would be undefined
    // behaviour.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

void showError(const std::string& text) { Alert::show(text, std::string("Error!"), {"OK"}); }

}  // namespace

std::optional<std::int32_t> ManualConnectionView::parsePort(const std::string& text) {
    // The digit test keeps out signs, spaces and dots; from_chars alone would read "-1" as a
    // number. Empty text is tested separately because all_of would let it through.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits too many for 64 bits end here with an out-of-range error. "70000" parses but fails
    // the range test below, while "0080" is accepted as 80.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < 1 || value > 65535) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

ManualConnectionView::ManualConnectionView()
    : connectionsManager(qorxScripts::managers::KorvelConnectionManager::getInstance()),
      sharedKorvelBridge(std::make_shared<qorxScripts::implementation::SharedKorvelBridgeImp>()),
      isIPad(shared::qorxScripts::utils::Mobile::isIPad()) {
    // The manager comes from getInstance() and is not the form's own, so dispose() has to take
    // this listener off again.
    connectionsManager->addEventListener(ConnectionsWatcher::EVENT_USED_IP_LIST_UPDATED, this,
                                         &ManualConnectionView::onIPListUpdated);
    // Registered before the fields exist, so the event can arrive ahead of initialize();
    // focusFirstField() copes by testing cmbIP.
    addEventListener(Event::ADDED_TO_STAGE, this, &ManualConnectionView::onAddedToStage);
}

void ManualConnectionView::initialize() {
    auto pageLayout = std::make_shared<VerticalLayout>();
    pageLayout->setHorizontalAlign(HorizontalAlign::Center);
    pageLayout->setVerticalAlign(VerticalAlign::Middle);
    setLayout(pageLayout);

    auto panel = std::make_shared<LayoutGroup>();
    panel->setVariant(SharedTheme::THEME_VARIANT_NATIVE_ROUNDED_CONTAINER);
    panel->setLayoutData(VerticalLayoutData::fillHorizontal(isIPad ? 60 : 50));
    auto panelLayout = std::make_shared<VerticalLayout>();
    panelLayout->setHorizontalAlign(HorizontalAlign::Center);
    panelLayout->setVerticalAlign(VerticalAlign::Middle);
    panelLayout->setPaddingTop(isIPad ? 40 : 28);
    panelLayout->setPaddingRight(isIPad ? 40 : 28);
    panelLayout->setPaddingBottom(isIPad ? 40 : 26);
    panelLayout->setPaddingLeft(isIPad ? 40 : 28);
    panelLayout->setGap(isIPad ? 14 : 10);
    panel->setLayout(panelLayout);
    addChild(panel);

    auto hostRow = std::make_shared<LayoutGroup>();
    auto hostLayout = std::make_shared<HorizontalLayout>();
    hostLayout->setGap(6);
    hostRow->setLayout(hostLayout);
    hostRow->setLayoutData(VerticalLayoutData::fillHorizontal());
    panel->addChild(hostRow);

    auto host = std::make_shared<ComboBox>();
    // Host and port share the row 70 to 30.
    host->setLayoutData(HorizontalLayoutData::fillHorizontal(70));
    host->setPrompt("Host");
    host->textInput()->setRestrict("0-9.");
    // Turns an item into text the same way hostText() does, so the text shown in the list is the
    // text that gets validated.
    host->setItemToText([](const Value& v) { return v.isString() ? v.asString() : v.toString(); });
    // Lets an address that is not in the list of used ones become the selected item, which
    // hostText() reads first.
    host->setAllowCustomSelectedItem(true);
    hostRow->addChild(host);
    cmbIP = host;

    txtPort = std::make_shared<TextInput>(DEFAULT_PORT, "Port");
    txtPort->setRestrict("0-9");
    txtPort->setLayoutData(HorizontalLayoutData::fillHorizontal(30));
    hostRow->addChild(txtPort);

    txtFirewallName = std::make_shared<TextInput>("", "Firewall Name");
    // The escaped hyphen stands for itself instead of opening a character range, so names may hold
    // letters, digits and hyphens.
    txtFirewallName->setRestrict("0-9a-zA-Z\\-");
    txtFirewallName->setLayoutData(VerticalLayoutData::fillHorizontal());
    panel->addChild(txtFirewallName);

    txtUserName = std::make_shared<TextInput>("", "Login");
    txtUserName->setLayoutData(VerticalLayoutData::fillHorizontal());
    panel->addChild(txtUserName);

    txtPassword = std::make_shared<TextInput>("", "Password");
    txtPassword->setDisplayAsPassword(true);
    txtPassword->setLayoutData(VerticalLayoutData::fillHorizontal());
    panel->addChild(txtPassword);

    panel->addChild(std::make_shared<shared::qorxScripts::ui::utils::Spacer>(1, 2));
    auto line = std::make_shared<shared::qorxScripts::ui::utils::Line>();
    line->setLayoutData(VerticalLayoutData::fillHorizontal());
    panel->addChild(line);

    btnConnect = std::make_shared<Button>("Connect");
    btnConnect->setLayoutData(VerticalLayoutData::fillHorizontal(30));
    btnConnect->setVariant(SharedTheme::THEME_VARIANT_LARGE_BUTTON);
    btnConnect->addEventListener(ControlEvent::TRIGGER, this, &ManualConnectionView::onConnectRequest);
    panel->addChild(btnConnect);

    // Enter in any field presses Connect, as Enter signs in on the login form. The combo box takes
    // the typed host first (its own listener runs in the capture phase, before the input's Enter).
    for (const auto& field : {cmbIP->textInput(), txtPort, txtFirewallName, txtUserName, txtPassword})
        field->addEventListener(ControlEvent::ENTER, this, &ManualConnectionView::onEnterInField);
    // The final argument asks for the capture phase, so hostEnterTakesItem_ is settled before the
    // input's ENTER event reaches onEnterInField().
    cmbIP->addEventListener(platform::display::KeyboardEvent::KEY_DOWN, this, &ManualConnectionView::onHostKeyDown,
                            true);

    NativeLayoutGroup::initialize();
    // An arrival on the stage before this point found no combo box and did nothing, so the focus
    // is set once more now that the fields exist.
    focusFirstField();
}

// The form opens with the cursor in its first field each time it is shown (its start screen
// section is shown again after another section, or it is pushed anew).
void ManualConnectionView::focusFirstField() {
    if (!cmbIP) return;
    if (auto manager = cmbIP->focusManager()) manager->setFocus(cmbIP);
}

void ManualConnectionView::onAddedToStage(Event& e) {
    if (e.target() == this) focusFirstField();
}

void ManualConnectionView::update() {
    // onIPListUpdated() only marks the data invalid and the list is fetched here, so several
    // notices before one update cost a single refresh.
    if (isInvalid(InvalidationFlag::Data) && cmbIP) cmbIP->setDataProvider(connectionsManager->usedIPListsCollection());
    NativeLayoutGroup::update();
}

// Looks at the selected item first, as text if it is a string and converted otherwise, and falls
// back to the input's raw text only when nothing is selected. Before initialize() the result is
// "".
std::string ManualConnectionView::hostText() const {
    if (!cmbIP) return "";
    const Value item = cmbIP->selectedItem();
    if (item.isString()) return item.asString();
    if (!item.isNull()) return item.toString();
    // Typed but not committed yet (the button was reached without leaving the field).
    return cmbIP->textInput() ? cmbIP->textInput()->text() : std::string();
}

bool ManualConnectionView::isHostAddress(const std::string& host) const {
    // The dotted quad first: the pattern then reads digits and dots only, never a text it
    // cannot read.
    return qorxScripts::managers::KorvelConnectionManager::isDottedQuad(host) && host.find('\0') == std::string::npos &&
           regExpIPTest.test(host);
}

// The order of the table decides which message the user sees. The tests for missing values come
// first, so an empty port is reported as required and not as out of range. The firewall name is
// not checked and may stay empty.
bool ManualConnectionView::validateForm() {
    const std::string host = hostText();
    struct Check {
        bool failed;
        std::string message;
    };
    // The firewall's exchange has a field of this size for each: the connection manager refuses
    // a longer one, and the form says so before it hands the record over.
    constexpr auto fieldSize = qorxScripts::socket::KorvelSocket::FIELD_SIZE;
    // Every condition is evaluated while the table is built, before the loop picks the first
    // failure, so each one has to cope with empty input. The length limits count bytes, not
    // characters: "é" in UTF-8 takes two, and a text of exactly fieldSize bytes still passes.
    const Check checks[] = {
        {missing(host), "Host is a Required Field"},
        {missing(txtPort->text()), "Port is a Required Field"},
        {missing(txtUserName->text()), "User Name is a Required Field"},
        {missing(txtPassword->text()), "User Password is a Required Field"},
        {!isHostAddress(host), "Invalid IP address format. Please, check."},
        {!parsePort(txtPort->text()), "Port must be between 1 and 65535."},
        {txtUserName->text().size() > fieldSize,
         "User Name must be at most " + std::to_string(fieldSize) + " bytes long."},
        {txtPassword->text().size() > fieldSize,
         "User Password must be at most " + std::to_string(fieldSize) + " bytes long."},
    };
    for (const auto& check : checks) {
        if (!check.failed) continue;
        showError(check.message);
        return false;
    }
    return true;
}

void ManualConnectionView::onConnectRequest(Event&) {
    if (!validateForm()) return;
    const std::string host = hostText();
    // validateForm() has just parsed this same text, so the fallback of 0 merely unwraps the
    // optional.
    const std::int32_t port = parsePort(txtPort->text()).value_or(0);
    if (auto connections = connectionsManager->connectionAC()) {
        for (const auto& record : connections->source()) {
            // An entry matches only if both host and port are equal; the same host on another port
            // is a separate firewall. Comparing the hosts as text is enough because the pattern
            // allows no leading zeros, which leaves one spelling per address.
            if (!record || record->hostIP != host || record->hostPort != port) continue;
            // The answer comes back through a callback, by which time the form may be gone. The
            // weak pointer lets it go, while the captured record stays alive until the question is
            // answered.
            std::weak_ptr<ManualConnectionView> weak = sharedAs<ManualConnectionView>();
            Alert::ask<ReplaceAnswer>(REPLACE_TEXT, std::string("Note!"),
                                      {{ReplaceAnswer::Replace, "Replace"}, {ReplaceAnswer::Cancel, "Cancel"}},
                                      [weak, record](std::optional<ReplaceAnswer> answer) {
                                          if (auto self = weak.lock()) self->onReplaceAnswer(record, answer);
                                      });
            // Leaves at the first match: no new record is made, and whatever happens next is up to
            // onReplaceAnswer().
            return;
        }
    }
    auto record = std::make_shared<ConnectionVO>();
    record->hostIP = host;
    record->hostPort = port;
    record->userName = txtUserName->text();
    record->userPass = platform::runtime::Secret(txtPassword->text());
    record->unid = txtFirewallName->text();
    _newConnection = connectionsManager->connectNewFirewallItem(record);
    // Without a record from the manager the request ends here: nothing joins the list, the flag
    // stays as it was and no event is raised. newConnection() is then null as well.
    if (!_newConnection) return;
    if (auto connections = connectionsManager->connectionAC()) connections->add(_newConnection);
    // Set before the event is dispatched, so a listener that reads the flag already finds it true.
    qorxScripts::valueObjects::ConstantsKorvelVO::IS_OPENED_WITH_MANUAL_CONNECTIONS() = true;
    dispatchEvent(std::make_shared<Event>(EVENT_OPEN_FIREWALLS_LIST, true, true));
}

void ManualConnectionView::onHostKeyDown(platform::display::KeyboardEvent& key) {
    if ((key.keyCode != platform::display::Keyboard::ENTER && key.keyCode != platform::display::Keyboard::NUMPAD_ENTER))
        return;
    // Seen before the combo box takes the item and closes its list: an Enter that completes the
    // typed text with an address from the list (or picks one with the arrow keys) only takes it,
    // so the user sees the host before anything connects.
    hostEnterTakesItem_ = false;
    // With the list closed or no entry selected in it, there is nothing to take, so the flag stays
    // false and Enter goes on to connect.
    if (!cmbIP->isOpen() || !cmbIP->listView() || cmbIP->listView()->selectedIndex() < 0) return;
    const Value item = cmbIP->listView()->selectedItem();
    const std::string itemText = cmbIP->itemToText() ? cmbIP->itemToText()(item) : item.toString();
    hostEnterTakesItem_ = itemText != cmbIP->textInput()->text();
}

void ManualConnectionView::onEnterInField(Event& e) {
    // The flag concerns the host's input alone, so Enter in another field connects regardless of
    // it. It is cleared on use, so that it holds back one Enter only.
    if (e.target() == cmbIP->textInput().get() && hostEnterTakesItem_) {
        hostEnterTakesItem_ = false;
        return;
    }
    onConnectRequest(e);
}

void ManualConnectionView::onReplaceAnswer(const ConnectionVOPtr& existing, std::optional<ReplaceAnswer> answer) {
    // An absent answer compares unequal to Replace, so it changes nothing, just like Cancel.
    if (answer != ReplaceAnswer::Replace || !txtUserName) return;
    // The listed record is changed in place, so the list keeps its one entry for this host and
    // port. Neither address nor port needs copying, as both matched already.
    existing->userName = txtUserName->text();
    existing->userPass = platform::runtime::Secret(txtPassword->text());
    // A connection that is up or being set up still rests on the old credentials, so it is dropped
    // before the new connect is requested.
    if (existing->isConnected() || existing->isConnecting()) sharedKorvelBridge->disconnect({existing});
    sharedKorvelBridge->connect({existing}, nullptr, nullptr);
}

void ManualConnectionView::onIPListUpdated(Event&) { setInvalid(InvalidationFlag::Data); }

void ManualConnectionView::reset() {
    // The fields are all created in initialize(), so a missing combo box means that none of them
    // exists yet.
    if (!cmbIP) return;
    // Only the drop-down's list is detached; the manager's collection is untouched and is assigned
    // again at the next update() with invalid data.
    cmbIP->setDataProvider(nullptr);
    txtPort->setText("");
    txtUserName->setText("");
    txtPassword->setText("");
    txtFirewallName->setText("");
}

void ManualConnectionView::dispose() {
    // Undoes the constructor's registration with the same event, object and method, so that the
    // manager no longer calls a disposed form.
    if (connectionsManager)
        connectionsManager->removeEventListener(ConnectionsWatcher::EVENT_USED_IP_LIST_UPDATED, this,
                                                &ManualConnectionView::onIPListUpdated);
    NativeLayoutGroup::dispose();
}

}  // namespace views::components
