// The command framework end to end against the local stand-in of the service: sign-in, credential
// test, generic requests and their fault paths, session expiry and replay, cancel, logout and the
// time-out, each request ending in exactly one callback with the busy overlay gone.
#include <gtest/gtest.h>

#include "shared/qorxScripts/FrameworkFixture.hpp"
#include "shared/qorxScripts/commands/PreLogoutCoreCommand.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

namespace korvel::testing {
namespace {

using Event = sq::events::FrontlineGenericDataEvent;
using nlohmann::json;
using sq::controllers::LoginManager;
using sq::locators::CoreModelLocator;
using sq::valueObjects::ConstantsCoreVO;

// Paths below the simulator's base URL. The tests use them both to aim a fault at a request and to
// look up which requests arrived.
const std::string AUTH_TEST = "Flex.nsf/XMLAuthenticationTest";
const std::string OWN_LIST = "Flex.nsf/XMLKorvelGetAppletConfig_v2_0";
// The alert shared by the sign-in failures that carry no more specific reason.
const std::string FAILED = "Error!: Authentication failed.\nPlease correct your email address or password.";

class FrameworkAgainstSim : public FrameworkTest {};

TEST_F(FrameworkAgainstSim, SignInRecordsTheContactAndTakesTheOverlayAway) {
    startSim();
    signInAndWait();
    auto contact = CoreModelLocator::getInstance()->currentContact;
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->emailPrimary(), USER);
    // Asserted before reveal(), because the password may be absent.
    ASSERT_TRUE(contact->userPassword());
    EXPECT_EQ(contact->userPassword()->reveal(), PASSWORD);
    EXPECT_EQ(overlays->journal(), (std::vector<std::string>{"show 30s", "remove"})) << "no Cancel on a sign-in";
    EXPECT_EQ(sq::controllers::GenericCoreControls::busyState(), nullptr);
    EXPECT_TRUE(connections->lastAuthenticationByMe);
    EXPECT_EQ(CoreModelLocator::getInstance()->lastRunningService, nullptr)
        << "a sign-in is no running generic request";

    // The sign-in is one POST to names.nsf; the authentication test is named in it as the redirect
    // target.
    const auto posts = httpRecords("names.nsf");
    ASSERT_EQ(posts.size(), 1u);
    // Pairs in an array, because a JSON object would not keep the order of the fields. The record
    // holds "***" in place of the password.
    EXPECT_EQ(posts[0]["form"], json::parse(R"([["username","alice@example.com"],
        ["redirectto","Flex.nsf/XMLAuthenticationTest"],["password","***"]])"))
        << "the fields in this order, nothing else";
    EXPECT_TRUE(alerts.shown().empty());
    expectPasswordNowhere();
}

TEST_F(FrameworkAgainstSim, EveryFailedSignInEndsInTheErrorCallbackWithTheOverlayGone) {
    // One failing sign-in: a description for the trace, the answer to give and the alert the user
    // must see.
    struct Row {
        std::string story;
        std::optional<std::string> answer;  // the authentication test's answer; none: wrong password
        std::string alert;
    };
    const std::vector<Row> rows = {
        {"a status other than authenticated",
         "<root><status>session-not-authenticated</status><username>Anonymous</username></root>", FAILED},
        {"authenticated for nobody", "<root><status>authenticated</status><username>Anonymous</username></root>",
         FAILED},
        {"a well-formed page without root", "<html><body><form/></body></html>", FAILED},
        {"the server's error", "<root><ErrorMessage>Account locked</ErrorMessage></root>",
         "Error! (Server): Account locked"},
        {"the server's error in lower case only",
         "<root><errorMessage>Try later</errorMessage><status>authenticated</status></root>",
         "Error! (Server): Try later"},
        {"a user outside the directory",
         "<root><status>authenticated</status><username>CN=Eve/O=elsewhere</username></root>",
         "Error!: Invalid Domino Domain. Please authenticate with your my.korvel.example credentials."},
        {"a wrong password: the sign-in page, not XML", std::nullopt, FAILED},
    };
    // Each fault skips as many authentication tests as there are rows before it and then replaces
    // a single one, so row i meets its own answer: the fourth row has skip 3. The wrong-password
    // row adds no fault and stands last, so it does not shift the numbering of the others.
    json faults = json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].answer) {
            faults.push_back(
                {{"path", AUTH_TEST}, {"kind", "answer"}, {"skip", i}, {"count", 1}, {"body", *rows[i].answer}});
        }
    }
    startSim({{"faults", faults}});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.story);
        // Empties what has been shown so far, so that the comparison below sees this row's alert
        // alone.
        alerts.take();
        auto attempt = row.answer ? signIn() : signIn(USER, "not the password");
        ASSERT_TRUE(pumpUntil([&] { return !attempt->events.empty(); }));
        // Leaves time for a second callback to turn up before the exact comparison; without it, a
        // double report could go unnoticed.
        linger();
        EXPECT_EQ(attempt->events, std::vector<std::string>{LoginManager::EVENT_AUTHENTICATION_FAILED}) << "once";
        EXPECT_EQ(sq::controllers::GenericCoreControls::busyState(), nullptr);
        // The journal grows over all rows, so just its last entry is looked at.
        EXPECT_EQ(overlays->journal().back(), "remove");
        EXPECT_EQ(alerts.take(), std::vector<std::string>{row.alert});
        EXPECT_EQ(CoreModelLocator::getInstance()->currentContact, nullptr) << "nobody is signed in";
    }
    expectPasswordNowhere();
}

TEST_F(FrameworkAgainstSim, CredentialTestRecordsTheDirectoryUserOrRenewsTheContactForNobody) {
    startSim();
    signInAndWait();
    // Runs one credential test to its end and returns the callbacks it made. An absent message is
    // logged as "null", so a plain "success:" means an empty text was passed.
    auto test = [&] {
        // Shared with both callbacks by value, so a late one still has a place to write to after
        // the lambda has returned.
        auto outcome = std::make_shared<Outcome>();
        std::make_shared<Event>(
            Event::USER_CREDENTIAL_TEST, sq::valueObjects::URLDescriptorVO::LOGIN_TEST(),
            [outcome](const auto& message, const auto&) {
                outcome->calls.push_back("success:" + message.value_or("null"));
            },
            [outcome](const auto& data, const auto&) { outcome->calls.push_back("error:" + data.value_or("null")); })
            ->dispatch();
        wait(outcome);
        return outcome->calls;
    };
    EXPECT_EQ(test(), std::vector<std::string>{"success:"}) << "the message is always empty";
    EXPECT_EQ(CoreModelLocator::getInstance()->currentContact->contactID(), "CN=alice@example.com/O=contactid-nab");

    // Without its cookies the client has no session, so the simulator answers the next test for
    // nobody.
    locator->httpService->clearCookies();
    EXPECT_EQ(test(), std::vector<std::string>{"success:"}) << "a test is no sign-in: nobody is still an answer";
    // Fetched anew, because the second test puts another record in the locator; the pointer must
    // not be kept from before.
    auto contact = CoreModelLocator::getInstance()->currentContact;
    EXPECT_FALSE(contact->contactID()) << "a new record";
    EXPECT_EQ(contact->emailPrimary(), USER) << "automatic re-authentication keeps the stored sign-in";
}

TEST_F(FrameworkAgainstSim, GenericRequestsEndInOneCallbackWhateverTheReply) {
    struct Row {
        std::string story;
        json fault;
        std::string call;  // a prefix for the raw reply
        std::vector<std::string> alerts;
    };
    // The position of a row matters: it is also the number of the own-list request that the row's
    // fault is aimed at.
    const std::vector<Row> rows = {
        {"a plain answer", json(), "success:null", {}},
        {"lower-case error only",
         {{"kind", "answer"},
          {"body", "<root><status>authenticated</status><errorMessage>Quota</errorMessage></root>"}},
         "error:null",
         {"Error! (Server): Quota"}},
        {"the server's error",
         {{"kind", "answer"}, {"body", "<root><ErrorMessage>Denied</ErrorMessage></root>"}},
         "error:null",
         {"Error! (Server): Denied"}},
        {"a success message",
         {{"kind", "answer"}, {"body", "<root><successMessage>Saved</successMessage><message>m</message></root>"}},
         "success:m",
         {"Success!: Saved"}},
        {"no root: a page in place of an answer fails, with the raw reply",
         {{"kind", "answer"}, {"body", "<reply/>"}},
         "error:<reply/>",
         {}},
        {"insufficient rights",
         {{"kind", "answer"}, {"body", "<root><status>authenticated-with-insufficient-access</status></root>"}},
         "error:null",
         {"Error!: You do not have sufficient rights to performn this operation. If you feel this is in error please "
          "contact "
          "support@korvel.example"}},
        {"an HTTP error", {{"kind", "html"}, {"status", 500}}, "error:HTTP status error", {}},
        {"not XML", {{"kind", "malformed"}}, "error:<", {}},
    };
    json faults = json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A row without a fault still sends a request. The skip count is therefore the row's index
        // and not the number of faults so far: the first fault, in the second row, gets skip 1.
        if (rows[i].fault.is_null()) continue;
        json f = rows[i].fault;
        f["path"] = OWN_LIST;
        f["skip"] = i;
        f["count"] = 1;
        faults.push_back(f);
    }
    startSim({{"faults", faults}});
    signInAndWait();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.story);
        alerts.take();
        auto outcome = request(ownListUrl());
        // Checked before anything is pumped, so the record must be made while the request is being
        // dispatched.
        EXPECT_EQ(CoreModelLocator::getInstance()->lastRunningService != nullptr, true) << "recorded while it runs";
        wait(outcome);
        linger();
        // Asserted, since the first entry is read next. linger() before it gives a second callback
        // the chance to show.
        ASSERT_EQ(outcome->calls.size(), 1u);
        // Compares only as many characters as the row gives, so "error:<" accepts whatever raw
        // text follows for the reply that is not XML.
        EXPECT_EQ(outcome->calls[0].substr(0, row.call.size()), row.call);
        EXPECT_EQ(alerts.take(), row.alerts);
        EXPECT_EQ(CoreModelLocator::getInstance()->lastRunningService, nullptr) << "forgotten when it ends";
    }
    // Looks for the log entry that the row with the HTTP error 500 left behind.
    const auto lines = log->lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Call fail at: " + sim->baseUrl() + OWN_LIST + ", code:Server.Error.Status\nHTTP status error"),
              lines.end())
        << "the URL without its query";
    expectPasswordNowhere();
}

TEST_F(FrameworkAgainstSim, AnExpiredSessionSignsInAgainAndSendsTheRequestOnce) {
    // The session serves one call and then expires: the first request uses it up, and the second
    // one runs into the expiry.
    startSim({{"sessionExpiresAfterCalls", 1}});
    signInAndWait();
    auto first = request(ownListUrl());
    wait(first);
    EXPECT_EQ(first->calls, std::vector<std::string>{"success:null"});

    // This one is refused as expired, triggers a new sign-in and is sent again; its caller sees
    // just the final answer. That makes 1 + 1 = 2 sign-ins and 1 + 2 = 3 list requests.
    auto second = request(ownListUrl());
    wait(second);
    linger();
    EXPECT_EQ(second->calls, std::vector<std::string>{"success:null"}) << "answered after the new sign-in, once";
    ASSERT_EQ(second->replies.size(), 1u);
    // The reply handed over is the one to the repeated request, not the refusal before it.
    EXPECT_EQ(second->replies[0]->node("root").node("status").innerData(), "authenticated");
    EXPECT_EQ(httpRecords("names.nsf").size(), 2u);
    EXPECT_EQ(httpRecords(OWN_LIST).size(), 3u) << "ok, expired, sent again";
    // Two pairs in all for the sign-in, both requests and the new sign-in, so an expired request
    // does not put up an overlay for each of its steps.
    EXPECT_EQ(overlays->journal(), (std::vector<std::string>{"show 30s", "remove", "show 30s cancelable", "remove"}));
}

TEST_F(FrameworkAgainstSim, ARequestThatExpiresAgainAfterItsReplayEndsInItsErrorCallback) {
    // With zero calls allowed, the session from the new sign-in is expired at once as well, so the
    // replay meets the same refusal as the first attempt.
    startSim({{"sessionExpiresAfterCalls", 0}});
    signInAndWait();
    auto outcome = request(ownListUrl());
    wait(outcome);
    linger();
    EXPECT_EQ(outcome->calls, std::vector<std::string>{"error:null"});
    EXPECT_EQ(httpRecords("names.nsf").size(), 2u) << "one new sign-in, not a loop";
    EXPECT_EQ(httpRecords(OWN_LIST).size(), 2u) << "sent again once";
    EXPECT_EQ(sq::controllers::GenericCoreControls::busyState(), nullptr);
}

TEST_F(FrameworkAgainstSim, AFailedNewSignInFailsTheStoredRequest) {
    // Skipping one lets the authentication test of the first sign-in pass and turns down the
    // second, which belongs to the automatic sign-in after the expiry.
    startSim({{"sessionExpiresAfterCalls", 1},
              {"faults",
               {{{"path", AUTH_TEST},
                 {"kind", "answer"},
                 {"skip", 1},
                 {"count", 1},
                 {"body", "<root><status>session-not-authenticated</status><username>Anonymous</username></root>"}}}}});
    signInAndWait();
    // Uses up the single call the session allows, so the next request is the one that finds it
    // expired.
    wait(request(ownListUrl()));
    auto outcome = request(ownListUrl());
    wait(outcome);
    linger();
    EXPECT_EQ(outcome->calls, std::vector<std::string>{"error:null"});
    // One answered and one refused as expired; a replay would make it three.
    EXPECT_EQ(httpRecords(OWN_LIST).size(), 2u) << "not sent again";
    EXPECT_EQ(sq::controllers::GenericCoreControls::busyState(), nullptr);
    EXPECT_EQ(alerts.take(), std::vector<std::string>{FAILED});
}

TEST_F(FrameworkAgainstSim, CancelEndsOnlyTheRequestItBelongsTo) {
    // Both requests are held for 1200 ms, so that both are still running when the cancel comes.
    startSim({{"faults", {{{"path", OWN_LIST}, {"kind", "slow"}, {"delayMs", 1200}, {"count", 2}}}}});
    signInAndWait();
    auto first = request(ownListUrl());
    // Started last, which makes it the one the cancel takes.
    auto second = request(ownListUrl());
    std::make_shared<Event>(Event::CANCEL_POST_EVENT)->dispatch();
    // Nothing is pumped between the dispatch and this check, so the error callback has to run
    // within the dispatch itself.
    EXPECT_EQ(second->calls, std::vector<std::string>{"error:Service cancelled."}) << "the running one, at once";
    EXPECT_TRUE(first->calls.empty());
    wait(first);
    linger();
    EXPECT_EQ(first->calls, std::vector<std::string>{"success:null"}) << "the other one goes on";
    EXPECT_EQ(second->calls.size(), 1u);
    // Searches from the closing bracket on, so whatever the console puts before it in the entry
    // does not matter.
    EXPECT_NE(sq::ui::errorConsole::ErrorConsole::log().find("]  Call fail at: " + sim->baseUrl() + OWN_LIST +
                                                             ", code:User cancelled\nService cancelled.\n"),
              std::string::npos);
    std::make_shared<Event>(Event::CANCEL_POST_EVENT)->dispatch();
    EXPECT_EQ(first->calls.size(), 1u) << "a cancel after the end finds nothing";
}

TEST_F(FrameworkAgainstSim, CancellingTheNewSignInFailsTheStoredRequestAndSendsNothingMore) {
    // The first sign-in passes at normal speed and the second is held for 3000 ms, which leaves
    // time to cancel in the middle of it.
    startSim({{"sessionExpiresAfterCalls", 1},
              {"faults", {{{"path", "names.nsf"}, {"kind", "slow"}, {"delayMs", 3000}, {"skip", 1}, {"count", 1}}}}});
    signInAndWait();
    wait(request(ownListUrl()));
    auto outcome = request(ownListUrl());
    // Waits until the simulator has recorded the second sign-in, so the cancel hits a request
    // already sent and not one still to come.
    ASSERT_TRUE(pumpUntil([&] { return httpRecords("names.nsf").size() == 2; })) << "the new sign-in is on its way";
    auto overlay = overlays->current();
    ASSERT_NE(overlay, nullptr);
    // Goes through the overlay's own button, whereas the other cancel tests dispatch the event
    // themselves.
    ASSERT_TRUE(overlay->pressCancel());
    EXPECT_EQ(outcome->calls, std::vector<std::string>{"error:Service cancelled."});
    EXPECT_EQ(sq::controllers::GenericCoreControls::busyState(), nullptr);
    linger();
    EXPECT_EQ(outcome->calls.size(), 1u);
    // One answered and one refused as expired, both from before the cancel.
    EXPECT_EQ(httpRecords(OWN_LIST).size(), 2u) << "nothing sent again";
    EXPECT_TRUE(alerts.shown().empty()) << "the user's own cancel needs no alert";
}

TEST_F(FrameworkAgainstSim, CancelDuringAFirstSignInEndsItOnceWithTheOverlayGone) {
    // No skip here, so the very first sign-in is the one held up.
    startSim({{"faults", {{{"path", "names.nsf"}, {"kind", "slow"}, {"delayMs", 3000}, {"count", 1}}}}});
    // Only starts the sign-in; signInAndWait() would not return before the answer.
    auto attempt = signIn();
    ASSERT_TRUE(pumpUntil([&] { return httpRecords("names.nsf").size() == 1; })) << "the sign-in is on its way";
    ASSERT_NE(sq::controllers::GenericCoreControls::busyState(), nullptr);
    std::make_shared<Event>(Event::CANCEL_POST_EVENT)->dispatch();
    EXPECT_EQ(attempt->events, std::vector<std::string>{LoginManager::EVENT_AUTHENTICATION_FAILED})
        << "the cancel reaches the sign-in, not only a generic request";
    EXPECT_EQ(sq::controllers::GenericCoreControls::busyState(), nullptr) << "the overlay goes with it";
    // Pumps on after the cancel, so that anything still running could add a second event or record
    // a contact.
    linger();
    EXPECT_EQ(attempt->events.size(), 1u) << "the late answer runs nothing more";
    EXPECT_EQ(CoreModelLocator::getInstance()->currentContact, nullptr);
}

TEST_F(FrameworkAgainstSim, LogoutEndsTheSessionForTheNextPersonAtTheWorkstation) {
    // Holds the list request for three seconds, so that it is still running when the user logs
    // out.
    startSim({{"faults", {{{"path", OWN_LIST}, {"kind", "slow"}, {"delayMs", 3000}, {"count", 1}}}}});
    signInAndWait();
    // Both values are set by hand to something other than their state after logout; otherwise the
    // checks below would pass even if logout cleared nothing.
    ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() = true;
    ConstantsCoreVO::KORVEL_DATA_DICT() = std::make_shared<std::map<std::string, sq::valueObjects::ConnectionVOPtr>>();
    auto pending = request(ownListUrl());
    // The request must have reached the simulator before the logout, or the test would not cover
    // one under way.
    ASSERT_TRUE(pumpUntil([&] { return !httpRecords(OWN_LIST).empty(); }));

    std::make_shared<Event>(Event::USER_LOGOUT_KORVEL)->dispatch();
    EXPECT_EQ(pending->calls, std::vector<std::string>{"error:Service cancelled."})
        << "a running request ends with logout";
    EXPECT_EQ(connections->disposed, 1);
    EXPECT_FALSE(ConstantsCoreVO::IS_LOGGEDIN_SUCCESS());
    EXPECT_EQ(ConstantsCoreVO::KORVEL_DATA_DICT(), nullptr) << "the firewall records of the native view go too";
    EXPECT_EQ(shared::omniTracer::OmniTracer::getInstance()->debugOutput(), "");
    auto contact = CoreModelLocator::getInstance()->currentContact;
    // After logout there is a contact record, but an empty one, unlike after a failed sign-in,
    // where the pointer is null.
    ASSERT_NE(contact, nullptr);
    EXPECT_FALSE(contact->emailPrimary() || contact->userPassword());

    // Sent without a session. An expired session would normally bring a new sign-in, but logout
    // has removed the stored address and password it needs.
    auto after = request(ownListUrl());
    wait(after);
    linger();
    EXPECT_EQ(after->calls, std::vector<std::string>{"error:null"}) << "no session, no stored sign-in: failed, once";
    EXPECT_EQ(httpRecords(OWN_LIST).back()["session"], "none") << "the old session cookie is not sent";
    // Just the sign-in from the start of the test.
    EXPECT_EQ(httpRecords("names.nsf").size(), 1u) << "nothing is sent to sign in again";
    // The request that logout ended was not called back again in the meantime.
    EXPECT_EQ(pending->calls.size(), 1u);
    expectPasswordNowhere();
}

TEST_F(FrameworkAgainstSim, AnAnswerThatNeverComesEndsAtTheTimeOutOnTheVirtualClock) {
    // Ten minutes is far longer than either time-out, so no answer can arrive first. Each fault
    // applies once, which lets the second sign-in below succeed.
    startSim({{"faults",
               {{{"path", "names.nsf"}, {"kind", "slow"}, {"delayMs", 600000}, {"count", 1}},
                {{"path", OWN_LIST}, {"kind", "slow"}, {"delayMs", 600000}, {"count", 1}}}}});
    auto attempt = signIn();
    // The request travels in real time while the time-out runs on the virtual clock, so it has to
    // arrive before the clock is moved.
    ASSERT_TRUE(pumpUntil([&] { return httpRecords("names.nsf").size() == 1; }));
    // 119 seconds must change nothing and the next one must end it, which pins the limit at 120
    // seconds from both sides.
    advance(119000);
    EXPECT_TRUE(attempt->events.empty());
    EXPECT_NE(sq::controllers::GenericCoreControls::busyState(), nullptr);
    advance(1000);
    EXPECT_EQ(attempt->events, std::vector<std::string>{LoginManager::EVENT_AUTHENTICATION_FAILED}) << "at 120 seconds";
    EXPECT_EQ(sq::controllers::GenericCoreControls::busyState(), nullptr);
    EXPECT_EQ(alerts.take(), std::vector<std::string>{FAILED});

    signInAndWait();
    // The 30 is this request's own limit in seconds, bracketed in the same way: 29000 ms without a
    // callback, then the final 1000 ms.
    auto outcome = request(ownListUrl(), {30});
    ASSERT_TRUE(pumpUntil([&] { return httpRecords(OWN_LIST).size() == 1; }));
    advance(29000);
    EXPECT_TRUE(outcome->calls.empty());
    advance(1000);
    EXPECT_EQ(outcome->calls, std::vector<std::string>{"error:Request timed out"}) << "the request's own time-out";
}

TEST_F(FrameworkAgainstSim, TheServersLogoutResetsTheSessionConstantsOnlyWhenConfirmed) {
    startSim();
    // Sets two constants away from their reset values, runs the logout command and returns how
    // often its failure callback ran, so each call starts from the same state.
    auto logout = [&] {
        ConstantsCoreVO::IS_ACCOUNTS_PRESENT() = true;
        ConstantsCoreVO::SSHFORWD_PORT_MIN() = 10;
        auto failures = std::make_shared<int>(0);
        auto event = std::make_shared<Event>(Event::USER_LOGOUT, std::nullopt, nullptr,
                                             [failures](const auto&, const auto&) { ++*failures; });
        // Executes the command directly instead of dispatching the event.
        std::make_shared<sq::commands::PreLogoutCoreCommand>()->execute(event);
        // Right after the start, either the logout is under way with error messages hidden, or it
        // has already failed and said so. The call without an address takes the second path.
        EXPECT_TRUE(ConstantsCoreVO::SHALL_HIDE_ERROR_MESS() || *failures == 1);
        // Waits for the busy state to clear; the count returned next is final only after that.
        pumpUntil([&] { return sq::controllers::GenericCoreControls::busyState() == nullptr; });
        return *failures;
    };
    EXPECT_EQ(logout(), 1) << "without a logout address the request fails and says so";
    EXPECT_TRUE(ConstantsCoreVO::IS_ACCOUNTS_PRESENT()) << "a failed logout keeps every constant";
    EXPECT_FALSE(ConstantsCoreVO::SHALL_HIDE_ERROR_MESS());

    // Set only after the first call, which depends on there being no address yet. From here on the
    // logout has a simulator page that answers it.
    sq::valueObjects::URLDescriptorVO::LOGOUT_USER() = sim->baseUrl() + "servlet/GetIPAddress";
    EXPECT_EQ(logout(), 0);
    EXPECT_FALSE(ConstantsCoreVO::IS_ACCOUNTS_PRESENT());
    // The lambda had set 10, so -1 proves that the confirmed logout reset the value.
    EXPECT_EQ(ConstantsCoreVO::SSHFORWD_PORT_MIN(), -1);
    EXPECT_EQ(sq::controllers::GenericCoreControls::busyState(), nullptr);
}

}  // namespace
}  // namespace korvel::testing
