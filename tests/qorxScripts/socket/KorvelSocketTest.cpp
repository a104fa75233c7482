// The firewall socket's state machine against a scripted TLS peer on loopback: what it sends,
// what it announces and in which order, and what its timers do on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/NetErrors.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "qorxScripts/socket/HandshakePacer.hpp"
#include "qorxScripts/socket/KorvelSocket.hpp"
#include "qorxScripts/socket/Rmc1Frames.hpp"
#include "support/Observed.hpp"
#include "support/TempDir.hpp"
#include "support/VirtualTime.hpp"
#include "support/net/PumpUntil.hpp"
#include "support/net/TestPki.hpp"
#include "support/net/TlsTestServer.hpp"

namespace {

using korvel::testing::pumpFrames;
using korvel::testing::pumpUntil;
using korvel::testing::TempDir;
using korvel::testing::TestCertificate;
using korvel::testing::TestPki;
using korvel::testing::TlsTestServer;
using qorxScripts::socket::KorvelSocket;
using qorxScripts::valueObjects::NetworkSettingsVO;
namespace rmc1 = korvel::testing::rmc1;

// Every event of the socket's own, in order.
struct Events {
    // Event types in the order heard, with each AUTH_STATUS_CHANGE shortened to "+". A state
    // change that announces AUTH_OK and then the status change therefore reads "AUTH_OK", "+".
    std::vector<std::string> seen;
    void attach(KorvelSocket& s) {
        for (const auto* type :
             {&KorvelSocket::AUTH_CONNECTED, &KorvelSocket::AUTH_REQUEST1_SEND, &KorvelSocket::AUTH_VERIFY_REQUEST_SEND,
              &KorvelSocket::AUTH_OK, &KorvelSocket::AUTH_NETWORK_ERROR, &KorvelSocket::AUTH_REFUSED,
              &KorvelSocket::AUTH_USERCLOSED, &KorvelSocket::AUTH_STATUS_CHANGE, &KorvelSocket::AUTH_KEEPALIVE_OK,
              &KorvelSocket::AUTH_TRYING_RECONNECT}) {
            // The listener keeps a pointer to this object, so the Events must stay at one address
            // while an attached socket can still dispatch. The fixture's member does: SetUp
            // assigns into it and does not replace it, and the sockets are locals of the test
            // bodies.
            s.addEventListener(*type, [this](platform::runtime::Event& e) {
                seen.push_back(e.type() == KorvelSocket::AUTH_STATUS_CHANGE ? "+" : e.type());
            });
        }
    }
    // Hands over what was recorded and leaves the list empty, so that each later check sees only
    // the events since the last take().
    std::vector<std::string> take() { return std::exchange(seen, {}); }
    bool has(const std::string& type) const { return std::find(seen.begin(), seen.end(), type) != seen.end(); }
};

using Seq = std::vector<std::string>;

class KorvelSocketTest : public korvel::testing::VirtualTimeTest {
protected:
    // Each step needs the one before: the authority writes into the directory, the certificate is
    // issued by that authority, and the variable names the authority's file. The four objects
    // serve every test of the suite.
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        pki_ = new TestPki(dir_->path());
        cert_ = new TestCertificate(pki_->issue("fw", {"Korvel Test Firewall", {"127.0.0.1"}, {}}));
        // OpenSSL reads its default trust store from the file that SSL_CERT_FILE names, which
        // makes the test authority a trusted one for the client side.
        trust_ = new korvel::testing::ScopedEnv("SSL_CERT_FILE", pki_->ca().certFile.string());
    }
    // Runs in the reverse order of the set-up, so the variable stops pointing at the authority's
    // file before the directory goes.
    static void TearDownTestSuite() {
        delete trust_;
        delete cert_;
        delete pki_;
        delete dir_;
    }
    // Some table tests call this again for each row. That gives the row a new server whose
    // received bytes and connection count start at zero, a reset pacer and an empty event list, so
    // a row may compare with absolute numbers such as 500.
    void SetUp() override {
        VirtualTimeTest::SetUp();
        qorxScripts::socket::HandshakePacer::resetForTests();
        events = {};
        TlsTestServer::Options o;
        o.mode = TlsTestServer::Mode::Hold;
        o.certPem = cert_->certPem;
        o.keyPem = cert_->keyPem;
        server = std::make_unique<TlsTestServer>(o);
    }

    // Fixed intervals and a poll on every frame, so that the stories read plainly.
    static NetworkSettingsVO quick(int keepAliveMs = 30000, int reconnectMs = 20000) {
        NetworkSettingsVO s;
        s.frameSkipInit = 1;
        s.frameSkipConnected = 1;
        // The randomize flags must be on for the given values to count: without them the socket
        // falls back to its fixed defaults, as IntervalsFromTheSettings shows. With min equal to
        // max the random choice has one possible result.
        s.randomizeSocketKeepAliveTimer = true;
        s.socketKeepAliveTimerMin = s.socketKeepAliveTimerMax = keepAliveMs;
        s.randomizeSocketReconnectTimer = true;
        s.socketReconnectTimerMin = s.socketReconnectTimerMax = reconnectMs;
        return s;
    }

    // Builds a socket aimed at the current server and records its events, but does not connect;
    // auth() starts that. Sockets made in one test all write to the same event list.
    std::shared_ptr<KorvelSocket> socket(std::optional<NetworkSettingsVO> settings = quick()) {
        auto s = std::make_shared<KorvelSocket>("127.0.0.1", server->port(), std::string("10.1.2.3"), settings);
        events.attach(*s);
        return s;
    }

    // Runs frames until the server holds n bytes in total. The count runs over all connections
    // since the server was made, so a test with earlier traffic adds its own starting count to n.
    bool receivedAtLeast(std::size_t n) {
        return pumpUntil([&] { return server->received().size() >= n; });
    }
    // Goes to every connected client, not to one chosen socket; the test of the reply share relies
    // on a single call answering three sockets.
    void send(const rmc1::Bytes& b) { server->sendToClients(rmc1::text(b)); }

    // Connected, authenticated and verified: the socket is authorised.
    void authorise(KorvelSocket& s) {
        // A failed ASSERT in here leaves only this helper, not the test that called it, so the
        // test's next checks still run and may fail as a consequence.
        s.auth(std::string("alice"), platform::runtime::Secret("pw"));
        // Taken before any frame is pumped for this connect. Each request is 500 bytes, so the
        // authentication request brings the total to before + 500 and the verify request to before
        // + 1000.
        const std::size_t before = server->received().size();
        ASSERT_TRUE(receivedAtLeast(before + 500)) << "no authentication request";
        send(rmc1::authReply(0));
        ASSERT_TRUE(receivedAtLeast(before + 1000)) << "no verify request";
        send(rmc1::verifyReply(0));
        ASSERT_TRUE(pumpUntil([&] { return s.getState() == KorvelSocket::State::Authorised; }));
    }

    Events events;
    std::unique_ptr<TlsTestServer> server;
    static TempDir* dir_;
    static TestPki* pki_;
    static TestCertificate* cert_;
    static korvel::testing::ScopedEnv* trust_;
};
TempDir* KorvelSocketTest::dir_ = nullptr;
TestPki* KorvelSocketTest::pki_ = nullptr;
TestCertificate* KorvelSocketTest::cert_ = nullptr;
korvel::testing::ScopedEnv* KorvelSocketTest::trust_ = nullptr;

// Follows one complete authorisation and checks it from three sides: the events, the traced state
// numbers and the bytes on the wire.
TEST_F(KorvelSocketTest, AuthorisedInOrderWithTheExactRequestBytes) {
    auto s = socket();
    EXPECT_EQ(s->getStatus(), "not authed");
    // Has to exist before authorise() so that the lines traced during the state changes are
    // captured.
    korvel::testing::TraceLines traces;
    authorise(*s);
    // Four state changes, each announced by its own event first and by the general status change
    // directly after it.
    EXPECT_EQ(events.take(),
              (Seq{"AUTH_CONNECTED", "+", "AUTH_REQUEST1_SEND", "+", "AUTH_VERIFY_REQUEST_SEND", "+", "AUTH_OK", "+"}));
    Seq entered;
    for (const auto& line : traces.lines())
        if (line.starts_with("Present state: ")) entered.push_back(line);
    EXPECT_EQ(entered, (Seq{"Present state: 1", "Present state: 2", "Present state: 3", "Present state: 4"}))
        << "the trace names the states by the numbers the logs have always shown";
    const std::string wire = server->received();
    ASSERT_EQ(wire.size(), 1000u);
    // The expected bytes come from the socket's own encoder, so these two checks fix which
    // requests go out, in which order and with which fields: 400 first, then 401, both with the
    // same name, password and client address.
    EXPECT_EQ(wire.substr(0, 500),
              rmc1::text(KorvelSocket::encodeRequest(400, "alice", "pw", std::string("10.1.2.3")).bytes()));
    EXPECT_EQ(wire.substr(500),
              rmc1::text(KorvelSocket::encodeRequest(401, "alice", "pw", std::string("10.1.2.3")).bytes()));
    EXPECT_EQ(s->getStatus(), "AUTH_OK");
    EXPECT_TRUE(s->lastError.empty());
}

TEST_F(KorvelSocketTest, KeepAliveTicksAndItsAnswer) {
    auto s = socket();
    authorise(*s);
    events.take();
    advance(30000);
    // 1104 is the two 500-byte requests of the authorisation plus one keep-alive of 104 bytes.
    ASSERT_TRUE(receivedAtLeast(1104)) << "a keep-alive at the keep-alive interval";
    // A keep-alive is request 302 with empty name and password and no client address, which is why
    // it is so much shorter than the other requests.
    EXPECT_EQ(server->received().substr(1000),
              rmc1::text(KorvelSocket::encodeRequest(302, "", "", std::nullopt).bytes()));
    EXPECT_EQ(s->getStatus(), "AUTH_KEEPALIVE_SEND");
    send(rmc1::keepAliveAnswer());
    ASSERT_TRUE(pumpUntil([&] { return events.has("AUTH_KEEPALIVE_OK"); }));
    EXPECT_EQ(s->getStatus(), "AUTH_OK");
    // An hour of answered keep-alives leaves it authorised.
    for (int i = 0; i < 120; ++i) {
        const std::size_t before = server->received().size();
        advance(30000);
        ASSERT_TRUE(receivedAtLeast(before + 104)) << i;
        send(rmc1::keepAliveAnswer());
        ASSERT_TRUE(pumpUntil([&] { return s->getKeepAliveState() == KorvelSocket::KeepAliveState::Idle; })) << i;
    }
    EXPECT_EQ(s->getState(), KorvelSocket::State::Authorised);
}

TEST_F(KorvelSocketTest, ASilencedSocketSendsNothingMoreUntilItsStop) {
    struct Row {
        const char* story;
        double beforeSilence;  // after the authorisation
    };
    // Both times are milliseconds after the authorisation. At 1000 no keep-alive has gone out yet;
    // at 30500 one was sent at 30000 and its time-out is still to come at 40000.
    const std::vector<Row> rows{{"between keep-alives", 1000}, {"while a keep-alive awaits its answer", 30500}};
    for (const auto& row : rows) {
        auto s = socket();
        authorise(*s);
        advance(row.beforeSilence);
        pumpFrames(3);
        // The rows share one server, so the total grows from row to row and only the difference
        // from this point has a meaning.
        const std::size_t sent = server->received().size();
        s->silence();
        // 60 s spans two keep-alive intervals and, in the second row, the end of the pending
        // answer time-out, so a timer that survived silence() would show in one of the two checks
        // below.
        advance(60000);
        pumpFrames(3);
        EXPECT_EQ(server->received().size(), sent) << row.story << ": no keep-alive";
        EXPECT_EQ(s->getState(), KorvelSocket::State::Authorised) << row.story << ": no time-out either";
        s->stopByUserAction();
        EXPECT_EQ(s->getState(), KorvelSocket::State::UserClosed) << row.story;
        // Longer than the 20 s reconnect interval: the stop after a silence must not lead to a new
        // connection that sends requests.
        advance(30000);
        EXPECT_EQ(server->received().size(), sent) << row.story;
    }
}

TEST_F(KorvelSocketTest, UnansweredKeepAliveIsANetworkErrorAndTheSocketReconnects) {
    auto s = socket();
    authorise(*s);
    events.take();
    advance(30000);
    ASSERT_TRUE(receivedAtLeast(1104));
    // The keep-alive went out at 30000, so 9900 ms later its time-out is 100 ms away, and the next
    // step of 200 ms crosses it.
    advance(9900);
    EXPECT_EQ(s->getState(), KorvelSocket::State::Authorised) << "the answer may take up to ten seconds";
    advance(200);
    EXPECT_EQ(events.take(), (Seq{"AUTH_NETWORK_ERROR", "+"}));
    EXPECT_EQ(s->lastError, "network error");
    EXPECT_TRUE(pumpUntil([&] { return server->clientsOpen() == 0; }))
        << "the dead connection is closed, not left open";
    // The reconnect is due 20000 ms after the error. With the 100 ms already gone this step
    // reaches 19900, and the following 200 ms reach 20100.
    advance(19800);  // the error came 100 ms into the last step
    EXPECT_TRUE(events.take().empty()) << "nothing before the reconnect interval";
    advance(200);
    // 1000 bytes of authorisation, 104 of keep-alive and 500 for the new authentication request
    // make 1604.
    ASSERT_TRUE(receivedAtLeast(1604)) << "a new authentication request after the reconnect";
    // AUTH_TRYING_RECONNECT has no "+" after it: it is announced without a status change, and the
    // usual pairs begin with the new connection.
    EXPECT_EQ(events.take(), (Seq{"AUTH_TRYING_RECONNECT", "AUTH_CONNECTED", "+", "AUTH_REQUEST1_SEND", "+"}));
    EXPECT_EQ(server->connectionsAccepted(), 2);
}

TEST_F(KorvelSocketTest, ShortKeepAliveIntervalStillFindsADeadPeer) {
    // A tick every 4 s must not push the 10 s answer time-out on and on.
    auto s = socket(quick(4000));
    authorise(*s);
    events.take();
    advance(4000);
    ASSERT_TRUE(receivedAtLeast(1104));
    // Ticks fall at 4000, 8000 and 12000 ms. The time-out runs from the first unanswered one and
    // ends at 14000; if each tick restarted it, the tick at 12000 would put it off to 22000.
    advance(8000);
    EXPECT_EQ(s->getState(), KorvelSocket::State::Authorised);
    // Brings the clock to 14100, just past the end of the time-out.
    advance(2100);
    EXPECT_EQ(s->getState(), KorvelSocket::State::NetworkError) << "ten seconds after the first unanswered keep-alive";
}

TEST_F(KorvelSocketTest, RefusalsStopTheSocketForGood) {
    struct Row {
        const char* story;
        std::int16_t status;
        // Empty where the authentication reply alone must decide, so that no verify request is
        // awaited or answered.
        std::optional<std::int32_t> verifyCode;
        std::size_t bytesSent;
    } rows[] = {
        {"status 1 refuses at once, no verify request", 1, std::nullopt, 500},
        {"the largest status refuses too", 32767, std::nullopt, 500},
        {"status -1 lets the verify request go; code 1 refuses", -1, 1, 1000},
        {"a negative verify code refuses", 0, -1, 1000},
    };
    for (const auto& row : rows) {
        SetUp();
        auto s = socket();
        s->auth(std::string("alice"), platform::runtime::Secret("pw"));
        ASSERT_TRUE(receivedAtLeast(500)) << row.story;
        send(rmc1::authReply(row.status));
        if (row.verifyCode) {
            ASSERT_TRUE(receivedAtLeast(1000)) << row.story;
            send(rmc1::verifyReply(*row.verifyCode));
        }
        ASSERT_TRUE(pumpUntil([&] { return s->getState() == KorvelSocket::State::Refused; })) << row.story;
        const auto seen = events.take();
        // Only the last pair is compared, because the events before it differ by row: the rows
        // with 1000 bytes also hold the verify request's pair.
        EXPECT_EQ(Seq(seen.end() - 2, seen.end()), (Seq{"AUTH_REFUSED", "+"})) << row.story;
        EXPECT_TRUE(s->isAuthRefused);
        EXPECT_EQ(s->lastError, "refused");
        // Three times the reconnect interval, enough for any reconnect left armed to show in the
        // events, the bytes or the connection count.
        advance(60000);
        EXPECT_TRUE(events.take().empty()) << row.story << ": no reconnect after a refusal";
        EXPECT_EQ(server->received().size(), row.bytesSent) << row.story;
        EXPECT_EQ(server->connectionsAccepted(), 1) << row.story;
    }
}

TEST_F(KorvelSocketTest, UserStopCancelsAPendingReconnect) {
    auto s = socket();
    authorise(*s);
    // The network error that follows arms the reconnect timer; the stop then has to find it
    // pending for this test to mean anything, so no time is advanced in between.
    server->closeClients();
    ASSERT_TRUE(pumpUntil([&] { return s->getState() == KorvelSocket::State::NetworkError; }))
        << "an orderly close by the firewall is heard";
    events.take();
    s->stopByUserAction();
    EXPECT_EQ(events.take(), (Seq{"AUTH_USERCLOSED", "+"}));
    EXPECT_EQ(s->getStatus(), "BAD state!");
    // Three reconnect intervals; a timer still armed would bring an AUTH_TRYING_RECONNECT and a
    // second connection.
    advance(60000);
    EXPECT_TRUE(events.take().empty()) << "the stop dropped the reconnect timer";
    EXPECT_EQ(server->connectionsAccepted(), 1);
}

TEST_F(KorvelSocketTest, UnansweredRequestsEndInTheNetworkErrorPath) {
    struct Row {
        const char* story;
        bool answerAuthentication;
    } rows[] = {
        {"no answer to the authentication request", false},
        {"no answer to the verify request", true},
    };
    for (const auto& row : rows) {
        SetUp();
        auto s = socket();
        s->auth(std::string("alice"), platform::runtime::Secret("pw"));
        ASSERT_TRUE(receivedAtLeast(500)) << row.story;
        if (row.answerAuthentication) {
            send(rmc1::authReply(0));
            ASSERT_TRUE(receivedAtLeast(1000)) << row.story;
        }
        // Drops the events of the connect, so the list after the time-out holds only what the
        // time-out announced.
        events.take();
        // The ten seconds run from the request that is waiting: from the authentication request in
        // the first row, from the verify request in the second. 9900 ms is just short of it and
        // 200 ms more is past it.
        advance(9900);
        EXPECT_EQ(s->getState(), row.answerAuthentication ? KorvelSocket::State::VerifyRequestSent
                                                          : KorvelSocket::State::AuthRequestSent)
            << row.story;
        advance(200);
        EXPECT_EQ(events.take(), (Seq{"AUTH_NETWORK_ERROR", "+"})) << row.story;
        advance(20000);
        // The clock makes the reconnect due, but the connection itself is made over a real
        // loopback socket, so frames are pumped until the server has accepted it.
        ASSERT_TRUE(pumpUntil([&] { return server->connectionsAccepted() == 2; })) << row.story << ": reconnected";
    }
}

TEST_F(KorvelSocketTest, RepliesInSmallPiecesAreReadWhole) {
    auto s = socket();
    s->auth(std::string("alice"), platform::runtime::Secret("pw"));
    ASSERT_TRUE(receivedAtLeast(500));
    const auto reply = rmc1::authReply(0);
    // Sends the reply in pieces of 97 bytes, the last one cut to what is left. Two frames between
    // the pieces let the socket poll with an incomplete reply in hand, which it has to keep and
    // add to.
    for (std::size_t at = 0; at < reply.size(); at += 97) {
        server->sendToClients(
            rmc1::text(rmc1::Bytes(reply.begin() + at, reply.begin() + std::min(at + 97, reply.size()))));
        pumpFrames(2);
    }
    ASSERT_TRUE(receivedAtLeast(1000));
    const auto verify = rmc1::verifyReply(0);
    server->sendToClients(rmc1::text(rmc1::Bytes(verify.begin(), verify.begin() + 50)));
    pumpFrames(3);
    EXPECT_EQ(s->getState(), KorvelSocket::State::VerifyRequestSent) << "half a verify reply decides nothing";
    server->sendToClients(rmc1::text(rmc1::Bytes(verify.begin() + 50, verify.end())));
    ASSERT_TRUE(pumpUntil([&] { return s->getState() == KorvelSocket::State::Authorised; }));
    // 500 bytes for each of the two requests: reading a reply over several polls must not send the
    // verify request again.
    EXPECT_EQ(server->received().size(), 1000u) << "exactly one verify request";
}

TEST_F(KorvelSocketTest, DefaultsWithoutSettings) {
    // Built directly and not through socket(), whose default would hand over the quick() settings.
    auto s = std::make_shared<KorvelSocket>("127.0.0.1", server->port(), std::string(), std::nullopt);
    EXPECT_EQ(s->keepAliveInterval(), 30000);
    EXPECT_EQ(s->reconnectInterval(), 20000);
    EXPECT_EQ(s->frameSkip, 10);
    EXPECT_FALSE(s->localIp()) << "an empty client address counts as none";
    s->auth(std::string("alice"), platform::runtime::Secret("pw"));
    ASSERT_TRUE(receivedAtLeast(500));
    send(rmc1::authReply(0));
    ASSERT_TRUE(receivedAtLeast(1000));
    send(rmc1::verifyReply(0));
    ASSERT_TRUE(pumpUntil([&] { return s->getState() == KorvelSocket::State::Authorised; }));
    // After the authorisation the skip equals the frame rate, which makes about one poll a second;
    // before it the skip is 10 frames.
    EXPECT_EQ(s->frameSkip, static_cast<int>(platform::runtime::FrameLoop::instance().frameRate()));
}

TEST_F(KorvelSocketTest, IntervalsFromTheSettings) {
    struct Row {
        const char* story;
        bool randomize;
        int min, max;
        int expected;
    } rows[] = {
        {"no randomizing: the fixed default", false, 5000, 9000, 30000},
        {"min equal to max", true, 5000, 5000, 5000},
        {"max below min gives min", true, 9000, 1000, 9000},
    };
    for (const auto& row : rows) {
        NetworkSettingsVO settings;
        settings.randomizeSocketKeepAliveTimer = row.randomize;
        settings.socketKeepAliveTimerMin = row.min;
        settings.socketKeepAliveTimerMax = row.max;
        // The port is never used: the intervals are chosen in the constructor and nothing here
        // calls auth().
        KorvelSocket s("127.0.0.1", 1, std::nullopt, settings);
        EXPECT_EQ(s.keepAliveInterval(), row.expected) << row.story;
        EXPECT_EQ(s.frameSkip, 0) << "a record without frameSkipInit polls every frame";
    }
    NetworkSettingsVO ranged;
    ranged.randomizeSocketReconnectTimer = true;
    ranged.socketReconnectTimerMin = 15000;
    ranged.socketReconnectTimerMax = 25000;
    // Each new socket draws its own interval, so 50 of them check the bounds many times; both ends
    // of the range are allowed.
    for (int i = 0; i < 50; ++i) {
        KorvelSocket s("127.0.0.1", 1, std::nullopt, ranged);
        EXPECT_GE(s.reconnectInterval(), 15000);
        EXPECT_LE(s.reconnectInterval(), 25000);
    }
}

TEST_F(KorvelSocketTest, BadStatesAndLongTexts) {
    auto s = socket();
    // A keep-alive step outside state 4 stops the socket and arms the reconnect.
    s->auth(std::string("alice"), platform::runtime::Secret("pw"));
    ASSERT_TRUE(receivedAtLeast(500));
    events.take();
    // The socket still waits for the authentication reply, so this keep-alive step comes in the
    // wrong state.
    s->forceUpdate();
    EXPECT_EQ(s->getState(), KorvelSocket::State::AuthRequestSent) << "stopInternal changes no state";
    // Past the 20 s reconnect interval counted from forceUpdate(). The time-out of the unanswered
    // request could not explain the event: it would end at 10 s and its reconnect would come only
    // at 30 s.
    advance(20100);
    EXPECT_TRUE(events.has("AUTH_TRYING_RECONNECT"));

    auto other = socket();
    // The lengths are checked before anything starts: auth() throws in the caller and the socket
    // stays as it was, ready for another try.
    EXPECT_THROW(other->auth(std::string(129, 'u'), platform::runtime::Secret("pw")),
                 qorxScripts::socket::FieldTooLongError);
    EXPECT_THROW(other->auth(std::string("alice"), platform::runtime::Secret(std::string(200, 'p'))),
                 qorxScripts::socket::FieldTooLongError);
    EXPECT_EQ(other->getStatus(), "not authed") << "a refused text changes nothing";
    // 70000 is above 65535, the largest TCP port. The constructor accepts it and auth() is what
    // throws.
    auto badPort = std::make_shared<KorvelSocket>("127.0.0.1", 70000, std::nullopt, quick());
    EXPECT_THROW(badPort->auth(std::string("alice"), platform::runtime::Secret("pw")), platform::net::SecurityError);
}

TEST_F(KorvelSocketTest, NothingListeningIsANetworkError) {
    auto s = std::make_shared<KorvelSocket>("127.0.0.1", 1, std::nullopt, quick());
    events.attach(*s);
    s->auth(std::string("alice"), platform::runtime::Secret("pw"));
    ASSERT_TRUE(pumpUntil([&] { return s->getState() == KorvelSocket::State::NetworkError; }));
    // No AUTH_CONNECTED comes first, since the connect itself fails; the error is announced in the
    // same way as that of a lost connection.
    EXPECT_EQ(events.take(), (Seq{"AUTH_NETWORK_ERROR", "+"}));
}

}  // namespace

namespace {
// Waits on the condition alone, running no frame: what happens then is the TLS threads' work.
bool waitWithoutFrames(const std::function<bool()>& done) {
    // Real time, not the virtual clock, which stands still here as no frame runs. The ten seconds
    // only limit how long a failing test hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
}  // namespace

// The socket sleeps through the frames between its polls, yet polls on exactly every
// frameSkip-th frame: what it hears is taken only in those frames, before and after the
// authorisation changes frameSkip, and after a reconnect the count goes on from where it was.
TEST_F(KorvelSocketTest, PollsOnEveryFrameSkipthFrameOnly) {
    NetworkSettingsVO settings = quick();
    // Two different skips show which one is in force: polls come every 10 frames up to the
    // authorisation and every 4 frames after it.
    settings.frameSkipInit = 10;
    settings.frameSkipConnected = 4;
    auto s = socket(settings);
    // Pairs of event type and frame number; the fixture's own list does not keep the frame.
    std::vector<std::pair<std::string, std::uint64_t>> at;
    for (const auto* type : {&KorvelSocket::AUTH_CONNECTED, &KorvelSocket::AUTH_VERIFY_REQUEST_SEND,
                             &KorvelSocket::AUTH_OK, &KorvelSocket::AUTH_KEEPALIVE_OK}) {
        s->addEventListener(
            *type, [&at, this](platform::runtime::Event& e) { at.emplace_back(e.type(), loop().frameCount()); });
    }
    // Read just before auth(), so it is the frame from which the polls are counted. With start at
    // 7, events may come in frames 17, 27 or 57, but not in 20.
    const auto start = loop().frameCount();
    authorise(*s);
    ASSERT_EQ(at.size(), 3u);
    for (const auto& [type, frame] : at) EXPECT_EQ((frame - start) % 10, 0u) << type << " in frame " << frame;
    // The count for the new skip starts in the frame of AUTH_OK, so the keep-alive answers are
    // measured from there.
    const auto authorisedAt = at.back().second;
    for (int i = 0; i < 3; ++i) {
        const std::size_t before = server->received().size();
        advance(30000);
        ASSERT_TRUE(receivedAtLeast(before + 104)) << i;
        send(rmc1::keepAliveAnswer());
        ASSERT_TRUE(pumpUntil([&] { return s->getKeepAliveState() == KorvelSocket::KeepAliveState::Idle; })) << i;
        EXPECT_EQ((at.back().second - authorisedAt) % 4, 0u)
            << "keep-alive answer " << i << " in frame " << at.back().second;
    }
}

// A connect counts among the pacer's open handshakes only while its handshake runs on a TLS
// thread: it is let go of as the handshake ends, without waiting for a poll of the socket.
TEST_F(KorvelSocketTest, AConnectCountsAsAnOpenHandshakeOnlyWhileItRuns) {
    auto& pacer = qorxScripts::socket::HandshakePacer::instance();
    auto s = socket();
    s->auth(std::string("alice"), platform::runtime::Secret("pw"));
    // Both counts rise within auth() itself, before any frame has run.
    EXPECT_EQ(pacer.openHandshakes(), 1);
    EXPECT_EQ(pacer.descriptorsHeld(), 1);
    // Without frames the socket cannot poll, so if the open handshake count falls to 0 here, the
    // TLS side has let go of it by itself.
    ASSERT_TRUE(waitWithoutFrames([&] { return server->handshakesCompleted() == 1; }));
    ASSERT_TRUE(waitWithoutFrames([&] { return pacer.openHandshakes() == 0; })) << "no frame ran";
    // From here on frames are needed: the socket learns of the finished connect only when it
    // polls, and then sends its request. The descriptor stays held for as long as the connection
    // is open.
    ASSERT_TRUE(pumpUntil([&] { return s->getState() == KorvelSocket::State::AuthRequestSent; }));
    s->stopByUserAction();
    EXPECT_EQ(pacer.descriptorsHeld(), 0) << "the stop gives the descriptor back";
    EXPECT_EQ(pacer.openHandshakes(), 0);
}

// Sockets within what the open-file limit leaves them: the reserve for the program's own files.
TEST(HandshakePacerLimits, SocketsUnderAnOpenFileLimit) {
    struct Row {
        const char* story;
        long limit, inUse, held;
        int sockets;
    } rows[] = {
        {"a low limit keeps the minimum reserve", 256, 40, 0, 256 - 64 - 40},
        {"descriptors of sockets do not count as the program's", 256, 140, 100, 256 - 64 - 40},
        {"a high limit keeps a sixteenth", 20000, 50, 0, 20000 - 1250 - 50},
        {"no room left is none, never less", 100, 80, 0, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(qorxScripts::socket::HandshakePacer::socketsUnderLimit(row.limit, row.inUse, row.held), row.sockets)
            << row.story;
    }
}

namespace {
// A share of exactly `turns` replies a frame, whatever they take: the stories count turns.
qorxScripts::socket::HandshakePacer& exactReplyShare(int turns) {
    auto& pacer = qorxScripts::socket::HandshakePacer::instance();
    auto limits = pacer.limits();
    limits.minReplyTurnsPerFrame = turns;
    // With no time allowance, the minimum number of turns is also the most a frame gives, so the
    // result does not depend on the speed of the machine.
    limits.replyMillisPerFrame = 0;
    pacer.setLimits(limits);
    return pacer;
}
}  // namespace

// Connected sockets with a reply to read take turns within a frame's share: with a share of one
// turn a frame, three keep-alive answers that arrive together are read in three frames running,
// one a frame, and each socket gets its turn.
TEST_F(KorvelSocketTest, RepliesBeyondAFramesShareAreReadOnTheFramesAfter) {
    std::vector<std::shared_ptr<KorvelSocket>> sockets;
    for (int i = 0; i < 3; ++i) {
        sockets.push_back(socket());
        authorise(*sockets.back());
    }
    // Set only after all three are authorised, so the authorisations run under the pacer's usual
    // limits.
    auto& pacer = exactReplyShare(1);
    std::vector<std::pair<std::size_t, std::uint64_t>> answered;
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        sockets[i]->addEventListener(KorvelSocket::AUTH_KEEPALIVE_OK, [&answered, i, this](platform::runtime::Event&) {
            answered.emplace_back(i, loop().frameCount());
        });
    }
    const std::size_t before = server->received().size();
    advance(30000);
    ASSERT_TRUE(receivedAtLeast(before + 3 * 104)) << "three keep-alives";
    // Read before the send, so that the wait below can tell this write from earlier ones.
    const int written = server->sendsWritten();
    send(rmc1::keepAliveAnswer());
    // On loopback the answers are at every socket once the server has written them.
    ASSERT_TRUE(waitWithoutFrames([&] { return server->sendsWritten() > written; }));
    ASSERT_TRUE(pumpUntil([&] { return answered.size() == 3; }));
    std::vector<std::size_t> who;
    for (std::size_t i = 0; i < answered.size(); ++i) {
        who.push_back(answered[i].first);
        if (i > 0) {
            EXPECT_EQ(answered[i].second, answered[i - 1].second + 1) << "one answer a frame, none left out";
        }
    }
    // Which socket goes first is left open; sorted, the list shows only that each of the three had
    // one turn.
    std::sort(who.begin(), who.end());
    EXPECT_EQ(who, (std::vector<std::size_t>{0, 1, 2})) << "every socket read its answer";
    EXPECT_EQ(pacer.waitingReplies(), 0u);
    for (auto& s : sockets) EXPECT_EQ(s->getStatus(), "AUTH_OK");
}

namespace {
// Drives the pacer alone, without sockets or a server, as reply turns can be asked for by any
// owner with a LifeGuard.
class HandshakePacerReplyShare : public korvel::testing::VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        qorxScripts::socket::HandshakePacer::resetForTests();
    }
    // Advances the virtual clock by the length of one frame, for example 40 ms at 25 frames a
    // second.
    void frame() { advance(1000.0 / loop().frameRate()); }
};
}  // namespace

// Turns beyond a frame's share wait in the order asked and are served ahead of any asked later,
// at least the share's minimum a frame: a requester that asks every frame never keeps a waiting
// turn from its frame, and a turn whose owner died is passed over without using the share.
TEST_F(HandshakePacerReplyShare, LeftOverTurnsComeOnTheNextFramesInOrderAndNoneStarves) {
    auto& pacer = exactReplyShare(2);
    std::vector<std::pair<std::string, std::uint64_t>> served;
    platform::runtime::LifeGuard owner;
    const auto ask = [&](const std::string& name, const platform::runtime::LifeGuard& life) {
        // Returns true if the turn was given at once and false if it was queued. The name is
        // captured by value because a queued callback runs after this call has returned.
        return pacer.requestReplyTurn(life, [&served, name, this] { served.emplace_back(name, loop().frameCount()); });
    };
    // Starts from a fresh frame, so the whole share of two turns is still there for "a" and "b".
    frame();
    const auto first = loop().frameCount();
    std::vector<bool> atOnce;
    for (const char* name : {"a", "b", "c", "d"}) atOnce.push_back(ask(name, owner));
    EXPECT_EQ(atOnce, (std::vector<bool>{true, true, false, false})) << "the frame's share, then the queue";
    platform::runtime::LifeGuard gone;
    ask("dead", gone);
    ask("e", owner);
    // Ends the owner while its turn is queued between "d" and "e"; the callback of "dead" must
    // then never run.
    gone.end();
    // A greedy requester asks for two turns in every later frame, before the queue is served.
    int greedy = 0;
    auto token = loop().addEventListener(platform::runtime::Event::ENTER_FRAME, [&](platform::runtime::Event&) {
        for (int i = 0; i < 2; ++i) ask("g" + std::to_string(greedy++), owner);
    });
    // The four frames add g0 to g7, two each, while two turns a frame are served, so the queue
    // stays at the same length apart from the dead entry.
    for (int i = 0; i < 4; ++i) frame();
    loop().removeEventListener(token);
    // With the requester gone, the remaining turns g5, g6 and g7 drain in two frames; the other
    // two frames show that nothing more is served.
    for (int i = 0; i < 4; ++i) frame();
    // In frame first + 2 the dead turn is passed over and costs nothing, so "e" and "g0" share
    // that frame. All later pairs are shifted by one for the same reason, which leaves "g7" alone
    // at the end.
    const std::vector<std::pair<std::string, std::uint64_t>> expected{
        {"a", first},      {"b", first},      {"c", first + 1},  {"d", first + 1},  {"e", first + 2},
        {"g0", first + 2}, {"g1", first + 3}, {"g2", first + 3}, {"g3", first + 4}, {"g4", first + 4},
        {"g5", first + 5}, {"g6", first + 5}, {"g7", first + 6}};
    EXPECT_EQ(served, expected);
    EXPECT_EQ(pacer.waitingReplies(), 0u);
    EXPECT_TRUE(ask("later", owner)) << "an empty queue and a fresh frame: at once";
}
