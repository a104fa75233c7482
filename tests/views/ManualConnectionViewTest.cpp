/*
 * Exercises the manual connection form from filled fields to the record in the connection manager.
 * The fixture puts a form on the stage and listens for the event that opens the firewall list,
 * noting the state at that very moment; the tests then fill fields, press Connect or Enter and
 * compare alerts, records and the number of events. The manager is reached through getInstance()
 * and outlives a single form, so records from an earlier connect still count within the same test.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/display/Keyboard.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "views/ViewsFixture.hpp"
#include "views/components/ManualConnectionView.hpp"

namespace {

using platform::runtime::Event;
using platform::runtime::Value;
using qorxScripts::managers::KorvelConnectionManager;
using qorxScripts::valueObjects::ConstantsKorvelVO;
using views::components::ManualConnectionView;

class ManualConnectionViewTest : public korvel::testing::ViewsFixture {
protected:
    // Makes a fresh form each time and replaces the pointer to the previous one without taking
    // that one off the stage, so a test that calls this repeatedly has to remove the old form
    // itself.
    void show() {
        form = std::make_shared<ManualConnectionView>();
        form->setSize(800, 600);
        app->addChild(form);
        frame();
        // The flag and the list are sampled inside the listener because their order relative to
        // the event matters: a check made after connect() could not tell whether they were set
        // before or after it.
        form->addEventListener(ManualConnectionView::EVENT_OPEN_FIREWALLS_LIST, [this](Event&) {
            ++entries;
            flagAtEntry = ConstantsKorvelVO::IS_OPENED_WITH_MANUAL_CONNECTIONS();
            auto connections = KorvelConnectionManager::getInstance()->connectionAC();
            listedAtEntry = connections && form->newConnection() && connections->contains(form->newConnection());
        });
    }
    // Sets the fields directly, without typing, so values that the keyboard restrictions would
    // stop can still reach the validation. The firewall name is overwritten too, with an empty
    // text unless one is given.
    void fill(const std::string& host, const std::string& port, const std::string& user, const std::string& password,
              const std::string& name = "") {
        // An empty host leaves the current selection alone; a test that needs no host has to clear
        // the box first.
        if (!host.empty()) form->cmbIP->setSelectedItem(Value(host));
        form->txtPort->setText(port);
        form->txtUserName->setText(user);
        form->txtPassword->setText(password);
        form->txtFirewallName->setText(name);
    }
    void connect() {
        form->btnConnect->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
        frame();
    }
    // Counts the records in the manager, with a missing collection counting as zero.
    std::size_t listed() const {
        auto connections = KorvelConnectionManager::getInstance()->connectionAC();
        return connections ? connections->source().size() : 0;
    }

    std::shared_ptr<ManualConnectionView> form;
    // Adds up over all forms shown in a test, so tests set it back to zero before counting anew.
    int entries = 0;
    bool flagAtEntry = false;
    bool listedAtEntry = false;
};

TEST_F(ManualConnectionViewTest, TheFirstFailingFieldIsTheOneReported) {
    show();
    const std::string FULL_LOGIN(128, 'u'), LONG_LOGIN(129, 'u');
    // Two bytes a character: the limit counts bytes.
    const std::string FULL_PASSWORD = [] {
        // 64 characters of two bytes each fill the 128 bytes exactly. The long variant adds one
        // byte, giving 129 bytes in only 65 characters, which a limit counted in characters would
        // let through.
        std::string p;
        for (int i = 0; i < 64; ++i) p += "\u00e9";
        return p;
    }();
    const std::string LONG_PASSWORD = FULL_PASSWORD + "x";
    struct Case {
        const char* story;
        const char *host, *port, *user, *password;
        const char* alert;  // "" when the form is accepted
    };
    // The early cases fill the form one field further each time, which pins the order of the
    // checks: with everything empty, only the host is reported. The later ones keep the other
    // fields valid, so that the alert can come from the field under test alone.
    const Case cases[] = {
        {"an empty form names the host only", "", "", "", "", "Host is a Required Field"},
        {"a host without a port", "10.0.0.1", "", "", "", "Port is a Required Field"},
        {"a login of spaces counts as empty", "10.0.0.1", "40076", "   ", "pw", "User Name is a Required Field"},
        {"a password of spaces counts as empty", "10.0.0.1", "40076", "u", "  ", "User Password is a Required Field"},
        {"a leading zero", "010.0.0.1", "40076", "u", "pw", "Invalid IP address format. Please, check."},
        {"an octet above 255", "256.0.0.1", "40076", "u", "pw", "Invalid IP address format. Please, check."},
        {"three octets", "10.0.0", "40076", "u", "pw", "Invalid IP address format. Please, check."},
        // A host from the stored list of used addresses is not typed, so the field's character
        // restriction never saw it.
        {"a listed host that is no UTF-8", "10.0.0.\xff", "40076", "u", "pw",
         "Invalid IP address format. Please, check."},
        {"a listed host with a line end after it", "10.0.0.1\n", "40076", "u", "pw",
         "Invalid IP address format. Please, check."},
        // The connection manager refuses a login or password longer than the firewall's field.
        {"a login one byte longer than its field", "10.0.0.1", "40076", LONG_LOGIN.c_str(), "pw",
         "User Name must be at most 128 bytes long."},
        {"a password one byte longer than its field", "10.0.0.1", "40076", "u", LONG_PASSWORD.c_str(),
         "User Password must be at most 128 bytes long."},
        {"a login and a password that fill their fields", "10.0.0.1", "40076", FULL_LOGIN.c_str(),
         FULL_PASSWORD.c_str(), ""},
        {"port 0 is no port", "10.0.0.1", "0", "u", "pw", "Port must be between 1 and 65535."},
        {"one above the highest port", "10.0.0.1", "65536", "u", "pw", "Port must be between 1 and 65535."},
        {"a port that overflows any integer", "10.0.0.1", "99999999999999999999", "u", "pw",
         "Port must be between 1 and 65535."},
        {"the lowest port", "10.0.0.1", "1", "u", "pw", ""},
        {"the highest port", "10.0.0.1", "65535", "u", "pw", ""},
        {"a lone zero octet is an address", "0.0.0.0", "40076", "u", "pw", ""},
    };
    for (const auto& c : cases) {
        // One form serves all the cases, and fill() skips an empty host, so without this a host
        // from an earlier case would stay selected.
        form->cmbIP->setSelectedItem(Value());
        fill(c.host, c.port, c.user, c.password);
        const bool valid = form->validateForm();
        frame();
        const auto shown = alertTexts();
        // Tests the first character, so an empty text means the form is accepted. A refusal must
        // show exactly one alert, since the whole list is compared.
        if (*c.alert) {
            EXPECT_FALSE(valid) << c.story;
            EXPECT_EQ(shown, std::vector<std::string>{std::string("Error!: ") + c.alert}) << c.story;
        } else {
            EXPECT_TRUE(valid) << c.story;
            EXPECT_TRUE(shown.empty()) << c.story;
        }
        // Alerts left open would be counted again in the next case.
        closeAllAlerts();
        frame();
    }
}

TEST_F(ManualConnectionViewTest, ConnectHandsANewRecordToTheManagerAndAnnouncesItOnce) {
    show();
    fill("127.0.0.1", "65535", "alice", "fw-secret", "");
    connect();
    // The streamed front() is evaluated only when the assertion fails, which is when the list has
    // an element to show.
    ASSERT_TRUE(alertTexts().empty()) << alertTexts().front();
    auto record = form->newConnection();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->hostIP, std::optional<std::string>("127.0.0.1"));
    EXPECT_EQ(record->hostPort, 65535);
    EXPECT_EQ(record->userName, std::optional<std::string>("alice"));
    EXPECT_EQ(record->userPass.reveal(), "fw-secret");
    EXPECT_EQ(record->unid, std::optional<std::string>("")) << "an empty firewall name is accepted";
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(flagAtEntry) << "the list screen reads the flag when it opens";
    EXPECT_TRUE(listedAtEntry) << "the record is in the list before the list opens";
    EXPECT_EQ(form->txtUserName->text(), "alice") << "the fields are not cleared";
}

TEST_F(ManualConnectionViewTest, EnterInAFieldPressesConnect) {
    using platform::display::Keyboard;
    // An ASSERT in here returns from the lambda alone; the test goes on, and the checks after the
    // call still run.
    auto enterIn = [this](const std::shared_ptr<platform::ui::UIControl>& field) {
        auto focus = field->focusManager();
        ASSERT_TRUE(focus);
        focus->setFocus(field);
        // The key goes to the stage and not to the button, so the focused field decides where it
        // lands.
        stage->handleKeyDown(Keyboard::ENTER, 13, {});
        frame();
    };
    struct Case {
        const char* story;
        const char* field;
        bool filled;
        int entries;
        std::vector<std::string> alerts;
    };
    const std::vector<Case> cases{
        {"Enter in the password field of a filled form connects", "password", true, 1, {}},
        {"Enter in the host field, the address chosen", "host", true, 1, {}},
        {"Enter in the port field", "port", true, 1, {}},
        {"Enter in the firewall name, which is not required", "name", true, 1, {}},
        {"Enter in the login field", "login", true, 1, {}},
        {"an empty form is refused as Connect refuses it", "login", false, 0, {"Error!: Host is a Required Field"}},
    };
    // Each filled case takes its own port, 40100 to 40104. The records stay in the manager from
    // case to case, and a repeated host and port would bring up the replace question instead of
    // connecting.
    int port = 40100;
    for (const auto& c : cases) {
        show();
        if (c.filled) fill("127.0.0.1", std::to_string(port++), "alice", "pw");
        const std::map<std::string, std::shared_ptr<platform::ui::UIControl>> fields{{"host", form->cmbIP},
                                                                                     {"port", form->txtPort},
                                                                                     {"name", form->txtFirewallName},
                                                                                     {"login", form->txtUserName},
                                                                                     {"password", form->txtPassword}};
        // A name in the table that is not a key of this map throws here, so a misspelt case cannot
        // pass unnoticed.
        enterIn(fields.at(c.field));
        EXPECT_EQ(entries, c.entries) << c.story;
        EXPECT_EQ(alertTexts(), c.alerts) << c.story;
        closeAllAlerts();
        // The next round shows a new form, and the count has to start from zero for its expected
        // value to hold.
        app->removeChild(form);
        entries = 0;
    }
}

TEST_F(ManualConnectionViewTest, EnterThatCompletesTheHostFromTheListOnlyTakesTheAddress) {
    using platform::display::Keyboard;
    show();
    auto manager = KorvelConnectionManager::getInstance();
    manager->setUsedIPListsCollection(
        std::make_shared<KorvelConnectionManager::UsedIPs>(std::vector<std::string>{"10.2.3.4"}));
    // Setting the collection is followed by the event the form listens to, which is how the new
    // addresses reach its host box.
    manager->dispatchEvent(std::make_shared<Event>(KorvelConnectionManager::EVENT_USED_IP_LIST_UPDATED, true, true));
    frame();
    // The host is left out on purpose: it has to come from typing into the box below.
    fill("", "40076", "alice", "pw");
    auto focus = form->cmbIP->focusManager();
    ASSERT_TRUE(focus);
    focus->setFocus(form->cmbIP);
    form->cmbIP->textInput()->setText("");
    frame();
    stage->handleTextInput("10.2");
    frame();
    ASSERT_TRUE(form->cmbIP->isOpen()) << "typing offers the listed address";
    stage->handleKeyDown(Keyboard::ENTER, 13, {});
    frame();
    EXPECT_EQ(form->hostText(), "10.2.3.4") << "the first Enter takes the offered address";
    EXPECT_EQ(entries, 0) << "and connects nothing before the user has seen it";
    stage->handleKeyDown(Keyboard::ENTER, 13, {});
    frame();
    EXPECT_EQ(entries, 1) << "the next Enter connects";
    EXPECT_TRUE(alertTexts().empty());
}

TEST_F(ManualConnectionViewTest, AListedHostAndPortOfferToReplaceTheCredentials) {
    show();
    fill("127.0.0.1", "40076", "alice", "first", "fw-1");
    connect();
    ASSERT_EQ(listed(), 1u);
    // Kept so that later checks can tell a changed record from a new one; both answers are judged
    // on this same object.
    auto listedRecord = form->newConnection();
    entries = 0;

    // The same host and port with other credentials, and no firewall name. The empty name must not
    // reach the record, which is still called "fw-1" after the replacement.
    fill("127.0.0.1", "40076", "bob", "second");
    connect();
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Note!: " + ManualConnectionView::REPLACE_TEXT});
    EXPECT_EQ(listed(), 1u) << "no second record, whatever the answer";
    ASSERT_TRUE(answerAlert("Cancel"));
    EXPECT_EQ(listedRecord->userName, std::optional<std::string>("alice")) << "Cancel changes nothing";

    // Cancel left bob's values in the form, so pressing Connect again asks the same question
    // without filling anything.
    connect();
    ASSERT_TRUE(answerAlert("Replace"));
    EXPECT_EQ(listedRecord->userName, std::optional<std::string>("bob"));
    EXPECT_EQ(listedRecord->userPass.reveal(), "second");
    EXPECT_EQ(listedRecord->unid, std::optional<std::string>("fw-1")) << "the identity stays";
    EXPECT_EQ(form->newConnection(), listedRecord);
    EXPECT_EQ(entries, 0) << "replacing keeps the user on the form";

    // Only the port differs, 40077 instead of 40076, and that is enough to add a record without a
    // question and to announce it.
    fill("127.0.0.1", "40077", "bob", "second");
    connect();
    EXPECT_EQ(listed(), 2u) << "the same host on another port is another firewall";
    EXPECT_EQ(entries, 1);
}

TEST_F(ManualConnectionViewTest, TheHostListFollowsTheAuthorisedAddressesAndDisposeStopsListening) {
    show();
    auto manager = KorvelConnectionManager::getInstance();
    auto used = manager->usedIPListsCollection();
    ASSERT_TRUE(used);
    // Compares pointers: the box shows the manager's own collection and not a copy with equal
    // contents.
    EXPECT_EQ(form->cmbIP->dataProvider(), used);
    auto replacement = std::make_shared<KorvelConnectionManager::UsedIPs>(std::vector<std::string>{"10.1.1.1"});
    manager->setUsedIPListsCollection(replacement);
    manager->dispatchEvent(std::make_shared<Event>(KorvelConnectionManager::EVENT_USED_IP_LIST_UPDATED, true, true));
    frame();
    EXPECT_EQ(form->cmbIP->dataProvider(), replacement);

    form->dispose();
    // Holds because no one else listens for this event on the manager here; a listener left behind
    // would keep the manager calling into a disposed form.
    EXPECT_FALSE(manager->hasEventListener(KorvelConnectionManager::EVENT_USED_IP_LIST_UPDATED));
    // Called after dispose(), so the cleared host list and port also show that reset works on a
    // form that has stopped listening.
    form->reset();
    EXPECT_FALSE(form->cmbIP->dataProvider());
    EXPECT_EQ(form->txtPort->text(), "") << "reset empties the port too";
}

}  // namespace
