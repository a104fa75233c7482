/*
 * Feeds encoded client requests straight into a FirewallSession, with no socket or TLS, and checks
 * the actions it hands back. The exchange helper plays a client that sends authentication, then
 * verification, then some keep-alives, and gathers every action along with the finished flag. Each
 * call builds a new session, but the sessions of one test share a recorder, so their lines pile up
 * in one file that the last test reads back. Modes thus show up as the number, kind, bytes and
 * delays of actions.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "sim/FirewallSession.hpp"
#include "support/TempDir.hpp"

namespace tools::sim {
namespace {

using Kind = FirewallAction::Kind;

// Reads a file of one JSON object per line, in writing order. A line that is not whole JSON makes
// parse throw, which fails the test; a file that cannot be opened gives an empty list.
std::vector<nlohmann::json> readRecord(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

class FirewallSessionTest : public ::testing::Test {
protected:
    FirewallSpec firewall(FirewallMode mode) {
        FirewallSpec s;
        s.id = "fw1";
        s.address = "127.0.0.2";
        s.mode = mode;
        s.accounts = {{"alice", "secret"}};
        return s;
    }
    // Sends the whole exchange as one client would and returns what the firewall did.
    struct Outcome {
        std::vector<FirewallAction> actions;
        bool finished = false;
    };
    // Verification goes out even after a refused authentication, and feeding goes on after the
    // session has finished. Tests can therefore see that a session gives nothing more once it has
    // closed or dropped.
    Outcome exchange(const FirewallSpec& s, const std::string& password, int keepAlives = 0) {
        FirewallSession session(s, recorder_, "127.0.0.2:4000", "127.0.0.1:5000");
        Outcome out;
        auto feed = [&](const Bytes& b) {
            auto a = session.onData(b.data(), b.size());
            out.actions.insert(out.actions.end(), a.begin(), a.end());
        };
        feed(encodeRequest(rmc1::COMMAND_AUTH, "alice", password));
        feed(encodeRequest(rmc1::COMMAND_VERIFY, "alice", password));
        for (int i = 0; i < keepAlives; ++i) feed(encodeRequest(rmc1::COMMAND_KEEP_ALIVE, "", ""));
        out.finished = session.finished();
        return out;
    }
    // Joins the bytes of the actions from index from up to, but not including, to. The caller must
    // check the number of actions first, as the indexes are not tested here.
    static Bytes sent(const std::vector<FirewallAction>& actions, std::size_t from, std::size_t to) {
        Bytes out;
        for (std::size_t i = from; i < to; ++i) out.insert(out.end(), actions[i].bytes.begin(), actions[i].bytes.end());
        return out;
    }

    // Must stay above recorder_: members are built in order of declaration and destroyed in
    // reverse, so the directory exists before the record is opened and outlives it.
    korvel::testing::TempDir dir_;
    Recorder recorder_{dir_ / "record.jsonl"};
};

TEST_F(FirewallSessionTest, AnswersFollowModeAndAccounts) {
    struct Case {
        const char* name;
        FirewallMode mode;
        const char* password;
        std::int16_t status;
        std::int32_t code;
    };
    // The refusing rows use the right password, so the refusal can come only from the mode. A
    // wrong certificate changes nothing here, because the session sees just the bytes inside the
    // connection.
    const Case cases[] = {
        {"accept, right password", FirewallMode::Accept, "secret", 0, 0},
        {"accept, wrong password", FirewallMode::Accept, "wrong", 1, 1},
        {"refuse", FirewallMode::Refuse, "secret", 1, 1},
        {"refuse at verify", FirewallMode::RefuseVerify, "secret", 0, 1},
        {"behind a wrong certificate", FirewallMode::WrongCertificate, "secret", 0, 0},
    };
    for (const auto& c : cases) {
        const auto out = exchange(firewall(c.mode), c.password);
        ASSERT_EQ(out.actions.size(), 2u) << c.name;
        EXPECT_EQ(authReplyStatus(out.actions[0].bytes), c.status) << c.name;
        EXPECT_EQ(verifyReplyCode(out.actions[1].bytes), c.code) << c.name;
        EXPECT_FALSE(out.finished) << c.name;
    }
}

TEST_F(FirewallSessionTest, ForcedStatusAndCodeOverrideTheAccounts) {
    auto s = firewall(FirewallMode::Accept);
    // Without these two values the wrong password would give 1 and 1, as in the table of the test
    // above.
    s.authStatus = -1;
    s.verifyCode = 32767;
    const auto out = exchange(s, "wrong");
    EXPECT_EQ(authReplyStatus(out.actions[0].bytes), -1);
    EXPECT_EQ(verifyReplyCode(out.actions[1].bytes), 32767);
}

TEST_F(FirewallSessionTest, SilentAndClosingFirewallsSendNothing) {
    const auto silent = exchange(firewall(FirewallMode::Silent), "secret", 2);
    EXPECT_TRUE(silent.actions.empty());
    EXPECT_FALSE(silent.finished);

    const auto closing = exchange(firewall(FirewallMode::CloseAfterRequest), "secret");
    // One action for two requests: the close answers the authentication, and the verification fed
    // after it yields nothing.
    ASSERT_EQ(closing.actions.size(), 1u);
    EXPECT_EQ(closing.actions[0].kind, Kind::Close);
    EXPECT_TRUE(closing.finished);
}

TEST_F(FirewallSessionTest, SplitRepliesAreTheSameBytesInSpacedChunks) {
    auto s = firewall(FirewallMode::Split);
    // The last chunk holds what is left: 500 = 7 * 64 + 52 and 108 = 64 + 44. The delay stands
    // before each chunk but the first of a reply, so it is 0 again at index 8, where the second
    // reply begins.
    s.chunkSize = 64;
    s.chunkDelayMs = 15;
    const auto out = exchange(s, "secret");
    // 500 bytes in 8 chunks, then 108 in 2.
    ASSERT_EQ(out.actions.size(), 10u);
    EXPECT_EQ(sent(out.actions, 0, 8), encodeAuthReply(0));
    EXPECT_EQ(sent(out.actions, 8, 10), encodeVerifyReply(0));
    EXPECT_EQ(out.actions[0].delayMs, 0);
    EXPECT_EQ(out.actions[1].delayMs, 15);
    EXPECT_EQ(out.actions[8].delayMs, 0);
}

TEST_F(FirewallSessionTest, DropsAfterTheGivenNumberOfKeepAlives) {
    for (int n : {0, 2}) {
        auto s = firewall(FirewallMode::DropAfterKeepAlives);
        s.keepAlives = n;
        const auto out = exchange(s, "secret", 5);
        // Two replies, n answers and the drop. With n = 0 the first keep-alive already drops,
        // giving 3 actions; with n = 2 the third does, giving 5, and the remaining two of the five
        // sent add nothing.
        ASSERT_EQ(out.actions.size(), std::size_t(2 + n + 1)) << n;
        for (int i = 0; i < n; ++i) EXPECT_EQ(out.actions[2 + i].bytes, encodeKeepAliveAnswer());
        EXPECT_EQ(out.actions.back().kind, Kind::Drop);
        EXPECT_TRUE(out.finished);
    }
}

TEST_F(FirewallSessionTest, RecordsEveryMessageWithoutThePassword) {
    exchange(firewall(FirewallMode::Accept), "secret", 1);
    FirewallSession garbage(firewall(FirewallMode::Accept), recorder_, "127.0.0.2:4000", "127.0.0.1:5001");
    // Five bytes are far fewer than a header, yet the session closes at once instead of waiting
    // for more.
    const Bytes junk{'G', 'E', 'T', ' ', '/'};
    const auto actions = garbage.onData(junk.data(), junk.size());
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, Kind::Close);

    const auto lines = readRecord(dir_ / "record.jsonl");
    // Three lines from the exchange and one from the junk. The file is read while the recorder is
    // still open, so each line has to reach the file as it is recorded.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["command"], 400);
    EXPECT_EQ(lines[0]["user"], "alice");
    EXPECT_EQ(lines[0]["password"], "***");
    EXPECT_EQ(lines[0]["credentialsMatch"], true);
    EXPECT_EQ(lines[0]["answer"]["status"], 0);
    EXPECT_EQ(lines[1]["command"], 401);
    EXPECT_EQ(lines[2]["command"], 302);
    EXPECT_EQ(lines[2]["answer"], "keep-alive");
    EXPECT_EQ(lines[3]["kind"], "rmc1-invalid");
    for (const auto& l : lines) EXPECT_EQ(l.dump().find("secret"), std::string::npos);
}

}  // namespace
}  // namespace tools::sim
