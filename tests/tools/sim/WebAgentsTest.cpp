/*
 * Feeds WebRequest values straight into WebAgents::handle, without a network, and checks the
 * status, headers and XML of the answers. Most tests build a Scenario from JSON, sign in with a
 * form post, and pass the cookie from that answer to the agents they ask. The recorder writes its
 * lines to a temporary directory, where the sign-in test reads them back. The last tests cover
 * Scenario alone: what it refuses, how it expands a range, and that the example file loads.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include <pugixml.hpp>

#include "sim/PasswordCipher.hpp"
#include "sim/WebAgents.hpp"
#include "support/TempDir.hpp"

namespace tools::sim {
namespace {

using nlohmann::json;

// Ends in a slash, because expected URLs are built by appending paths that have none in front.
const char* BASE = "https://127.0.0.1:8443/";

// The common scenario; tests that need another one change the returned JSON before it goes to
// Scenario::fromJson. The Main list names no accounts and is seen by both, while Extra is for
// alice alone. The second firewall's password holds characters that XML has to escape.
json scenarioJson() {
    return json::parse(R"({
      "firewalls": [
        {"id": "fw1", "address": "127.0.0.2", "accounts": [{"user": "alice", "password": "fwpass"}]},
        {"id": "fw2", "address": "127.0.0.3", "port": 4100, "accounts": [{"user": "ops", "password": "p&<x>"}]}
      ],
      "accounts": [
        {"user": "alice@example.com", "password": "webpass",
         "firewalls": [{"firewall": "fw1", "desc": "Office", "room": "R1"}],
         "services": [{"description": "Mail", "ip": "203.0.113.7", "host": "mail.example", "port": 443}]},
        {"user": "lists@example.com", "password": "listpass"}
      ],
      "lists": [
        {"type": "Main", "date": "03-15-2024", "firewalls": ["fw1", {"firewall": "fw2", "desc": "A & B"}]},
        {"type": "Extra", "date": "01-02-2023", "accounts": ["alice@example.com"], "firewalls": ["fw2"]}
      ]
    })");
}

class WebAgentsTest : public ::testing::Test {
protected:
    // The map gives each firewall id the address and port that the answers must show. For fw1 the
    // 4001 appears only here, as the scenario sets no port for it.
    WebAgentsTest()
        : scenario_(Scenario::fromJson(scenarioJson())),
          recorder_(dir_ / "record.jsonl"),
          agents_(scenario_, BASE, {{"fw1", {"127.0.0.2", 4001}}, {"fw2", {"127.0.0.3", 4100}}}, recorder_) {}

    WebResponse get(const std::string& path, const std::string& query = "", const std::string& cookie = "") {
        WebRequest r{"GET", path, query, {}, "", "127.0.0.1"};
        // An empty cookie sends no header at all, which differs from sending an empty one.
        if (!cookie.empty()) r.headers.emplace_back("Cookie", cookie);
        return agents_.handle(r);
    }
    WebResponse signIn(const std::string& user, const std::string& password,
                       const std::string& redirect = "Flex.nsf/XMLAuthenticationTest?app=Korvel") {
        WebRequest r{"POST",
                     "/names.nsf",
                     "login",
                     {{"Content-Type", "application/x-www-form-urlencoded"}},
                     "username=" + user + "&redirectto=" + redirect + "&password=" + password,
                     "127.0.0.1"};
        return agents_.handle(r);
    }
    // The session cookie of a successful sign-in, as a browser would send it back.
    std::string cookieOf(const WebResponse& r) {
        for (const auto& [k, v] : r.headers) {
            // Keeps the part before the first semicolon, so "a=b; Path=/" gives "a=b". Without a
            // semicolon find() returns npos and the whole value is kept.
            if (k == "Set-Cookie") return v.substr(0, v.find(';'));
        }
        return {};
    }
    static std::string header(const WebResponse& r, const std::string& name) {
        // The name is compared with its exact case and the first match wins; a missing header
        // gives an empty string.
        for (const auto& [k, v] : r.headers) {
            if (k == name) return v;
        }
        return {};
    }
    // The returned node only points into doc, so the caller provides the document and has to keep
    // it alive while using the node.
    static pugi::xml_node root(pugi::xml_document& doc, const WebResponse& r) {
        EXPECT_TRUE(doc.load_string(r.body.c_str())) << r.body;
        return doc.child("root");
    }
    std::vector<json> record() {
        // The file holds one JSON object per line and is read anew on each call.
        std::vector<json> out;
        std::ifstream in(dir_ / "record.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
        return out;
    }

    // The order of these members matters: they are built from top to bottom, the recorder needs
    // the directory, and the agents need the scenario and the recorder. Destruction runs the other
    // way, so the directory goes last.
    korvel::testing::TempDir dir_;
    Scenario scenario_;
    Recorder recorder_;
    WebAgents agents_;
};

TEST_F(WebAgentsTest, SignInSetsASessionAndRedirectsToTheTest) {
    const auto r = signIn("alice%40example.com", "webpass");
    EXPECT_EQ(r.status, 302);
    EXPECT_EQ(header(r, "Location"), std::string(BASE) + "Flex.nsf/XMLAuthenticationTest?app=Korvel");
    const std::string cookie = cookieOf(r);
    ASSERT_FALSE(cookie.empty());

    pugi::xml_document doc;
    // Follows the redirect by hand: the target is requested with the cookie that the sign-in has
    // just set.
    auto answer = root(doc, get("/Flex.nsf/XMLAuthenticationTest", "app=Korvel", cookie));
    EXPECT_STREQ(answer.child_value("status"), "authenticated");
    EXPECT_STREQ(answer.child_value("username"), "CN=alice@example.com/O=contactid-nab");

    const auto lines = record();
    // An assertion rather than an expectation, because lines[0] is read right after it.
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0]["form"], json::parse(R"([["username","alice@example.com"],["redirectto",
        "Flex.nsf/XMLAuthenticationTest?app=Korvel"],["password","***"]])"));
    EXPECT_EQ(lines[0]["credentialsMatch"], true);
    // The password must not appear anywhere in a record, whatever the field.
    for (const auto& l : lines) EXPECT_EQ(l.dump().find("webpass"), std::string::npos);
}

TEST_F(WebAgentsTest, RefusedSignInAndMissingSessionAnswerAsTheServerDoes) {
    const auto refused = signIn("alice%40example.com", "nope");
    // A refused sign-in is not an HTTP error: it is a 200 with an HTML page, so a client can tell
    // it only by the body.
    EXPECT_EQ(refused.status, 200);
    EXPECT_NE(refused.body.find("<html>"), std::string::npos);
    pugi::xml_document html;
    EXPECT_FALSE(html.load_string(refused.body.c_str()));  // the client's XML read must fail

    for (const char* path : {"/Flex.nsf/XMLAuthenticationTest", "/Flex.nsf/XMLKorvelConfig_v2",
                             "/Flex.nsf/XMLKorvelGetAppletConfig_v2_0", "/Flex.nsf/XMLKorvelZELQList"}) {
        pugi::xml_document doc;
        // A session id that was never issued must be refused by each of these agents, with an XML
        // answer and not the HTML page.
        auto answer = root(doc, get(path, "OpenAgent", "KorvelSession=forged"));
        EXPECT_STREQ(answer.child_value("status"), "session-not-authenticated") << path;
    }
}

TEST_F(WebAgentsTest, RedirectsStayOnThisServer) {
    struct Case {
        const char* redirectto;
        std::string location;
    };
    const std::string test = std::string(BASE) + "Flex.nsf/XMLAuthenticationTest";
    // A foreign host, a scheme-relative URL that a browser would take to another host, a rooted
    // path, a full URL of this server and an empty value all have to end at the same address under
    // BASE.
    const Case cases[] = {
        {"https://evil.example/x", test},
        {"//evil.example/x", test},
        {"/Flex.nsf/XMLAuthenticationTest", test},
        {"https://127.0.0.1:8443/Flex.nsf/XMLAuthenticationTest", test},
        {"", test},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(header(signIn("alice%40example.com", "webpass", c.redirectto), "Location"), c.location)
            << c.redirectto;
    }
}

TEST_F(WebAgentsTest, ListLoginConfigurationAndReleasesSinceADate) {
    const std::string cookie = cookieOf(signIn("alice%40example.com", "webpass"));
    pugi::xml_document config;
    auto c = root(config, get("/Flex.nsf/XMLKorvelConfig_v2", "OpenAgent&version=3.0.0", cookie));
    // The configuration tells the client where to ask for lists. The address already carries a
    // query, so the date can follow as a further parameter, as in the requests below.
    const std::string agentUrl = c.child("agent").child_value("agent_url");
    EXPECT_EQ(agentUrl, std::string(BASE) + "Flex.nsf/XMLKorvelZELQList?OpenAgent");

    struct Case {
        std::string since;
        std::vector<std::string> titles;
    };
    // The dates must be compared as dates: as text "12-31-2023" sorts after "03-15-2024", and the
    // second case would lose the Main list. The third case shows that a list released on the given
    // day is left out.
    const Case cases[] = {
        {"", {"Main-03-15-2024", "Extra-01-02-2023"}},
        {"12-31-2023", {"Main-03-15-2024"}},
        {"03-15-2024", {}},  // only lists released after the date
    };
    for (const auto& k : cases) {
        pugi::xml_document doc;
        auto list = root(doc, get("/Flex.nsf/XMLKorvelZELQList", "OpenAgent&LastUpdated=" + k.since, cookie));
        std::vector<std::string> titles;
        for (auto rel : list.child("releaselist").children("release")) {
            titles.push_back(std::string(rel.attribute("type").value()) + "-" + rel.attribute("date").value());
        }
        EXPECT_EQ(titles, k.titles) << k.since;
    }

    // The other account does not see the list released only to alice.
    const std::string other = cookieOf(signIn("lists%40example.com", "listpass"));
    pugi::xml_document doc;
    auto list = root(doc, get("/Flex.nsf/XMLKorvelZELQList", "OpenAgent&LastUpdated=", other));
    // The range of children is counted by walking it; one release is left, the list that names no
    // accounts.
    EXPECT_EQ(std::distance(list.child("releaselist").children("release").begin(),
                            list.child("releaselist").children("release").end()),
              1);
}

// The embedded list file of the first release the account sees, as the answer's XML read gives it.
std::string embeddedList(json scenario, const std::string& since) {
    // Every call builds its own agents and signs in again, so each scenario variant starts fresh.
    // With an empty date the first release is the scenario's first list; a later date can drop
    // releases from the answer.
    korvel::testing::TempDir dir;
    const Scenario s = Scenario::fromJson(scenario);
    Recorder recorder(dir / "record.jsonl");
    WebAgents agents(s, BASE, {{"fw1", {"127.0.0.2", 4001}}, {"fw2", {"127.0.0.3", 4100}}}, recorder);
    WebResponse signedIn = agents.handle(
        {"POST", "/names.nsf", "login", {}, "username=alice%40example.com&password=webpass", "127.0.0.1"});
    std::string cookie;
    for (const auto& [k, v] : signedIn.headers) {
        if (k == "Set-Cookie") cookie = v.substr(0, v.find(';'));
    }
    WebResponse answer = agents.handle({"GET",
                                        "/Flex.nsf/XMLKorvelZELQList",
                                        "OpenAgent&LastUpdated=" + since,
                                        {{"Cookie", cookie}},
                                        "",
                                        "127.0.0.1"});
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(answer.body.c_str())) << answer.body;
    // Reading the element's text undoes one level of escaping, so what is returned is the content
    // as the answer's reader sees it. If an element on the way is missing, the result is an empty
    // string.
    return doc.child("root").child("releaselist").child("release").child_value("zelq");
}

std::string withAngleEntities(const std::string& text) {
    std::string out;
    // Leaves & alone, so entities already in the text stay as they are: "<a>&amp;" becomes
    // "&lt;a&gt;&amp;".
    for (char c : text) out += c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;") : std::string(1, c);
    return out;
}

TEST(WebAgentsListEscaping, OnceByDefaultAndTwiceOnRequest) {
    // Title and bind address carry every character that markup escapes.
    json scenario = scenarioJson();
    // Replaces both common lists with this one, which makes it the first release whatever the
    // date.
    scenario["lists"] = json::parse(R"([{"type": "Ops", "date": "05-01-2024", "title": "Ops <east> & west",
        "firewalls": [{"firewall": "fw2", "bindWith": "<any> & <all>", "desc": "A & B"}]}])");

    const std::string once = embeddedList(scenario, "");
    pugi::xml_document zelq;
    ASSERT_TRUE(zelq.load_string(once.c_str())) << "escaped once, the list file reads as it stands: " << once;
    EXPECT_STREQ(zelq.child("root").child("config").attribute("fileListName").value(), "Ops <east> & west");
    auto item = zelq.child("root").child("connections").child("item");
    EXPECT_STREQ(item.attribute("bindWith").value(), "<any> & <all>");
    EXPECT_STREQ(item.child_value("desc"), "A & B");
    // The user name goes into the decryption together with the stored text, so both have to come
    // through the escaping unchanged.
    EXPECT_EQ(PasswordCipher::decrypt(item.child_value("user"), item.child_value("pass")), "p&<x>");

    scenario["listEscaping"] = "twice";
    const std::string twice = embeddedList(scenario, "");
    // Both strings have already lost the outer level by being read from the answer; what remains
    // different is the angle brackets alone.
    EXPECT_EQ(twice, withAngleEntities(once)) << "the twice form writes the angle brackets as entities first";
    // With no literal angle bracket left, the parser finds no element and cannot report success.
    EXPECT_NE(pugi::xml_document().load_string(twice.c_str()).status, pugi::status_ok)
        << "escaped twice, the text as it stands is no list file";

    // An unknown value has to stop the scenario from loading instead of falling back to the
    // default.
    scenario["listEscaping"] = "thrice";
    EXPECT_THROW(Scenario::fromJson(scenario), ScenarioError);
}

TEST(WebAgentsListEscaping, TwiceUnescapesToTheListFileWithTheClientsTwoReplacements) {
    json scenario = scenarioJson();
    scenario["listEscaping"] = "twice";
    // The date leaves out the Extra list of 2023, so the release read here is Main.
    std::string text = embeddedList(scenario, "12-31-2023");
    // Only these two entities, then an XML parse.
    for (auto [from, to] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}}) {
        // Both entities are four characters long, hence the fixed 4. An ampersand written as &amp;
        // does not match either of them and is left to the XML parse, which is how "A &amp; B"
        // ends up as "A & B".
        for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, 4, to);
    }
    pugi::xml_document zelq;
    ASSERT_TRUE(zelq.load_string(text.c_str())) << text;
    // A list without a title is named after its type and date, with .zelq added.
    EXPECT_STREQ(zelq.child("root").child("config").attribute("fileListName").value(), "Main-03-15-2024.zelq");
    std::vector<pugi::xml_node> items;
    for (auto item : zelq.child("root").child("connections").children("item")) items.push_back(item);
    // Items keep the order in which the list names its firewalls, so fw1 comes first; the size is
    // asserted because the items are indexed below.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_STREQ(items[0].attribute("host").value(), "127.0.0.2");
    EXPECT_STREQ(items[0].attribute("port").value(), "4001");
    EXPECT_STREQ(items[1].child_value("desc"), "A & B");
    EXPECT_EQ(PasswordCipher::decrypt(items[0].child_value("user"), items[0].child_value("pass")), "fwpass");
    EXPECT_EQ(PasswordCipher::decrypt(items[1].child_value("user"), items[1].child_value("pass")), "p&<x>");
}

TEST_F(WebAgentsTest, OwnListCarriesFirewallsAndServices) {
    const std::string cookie = cookieOf(signIn("alice%40example.com", "webpass"));
    pugi::xml_document doc;
    auto config =
        root(doc, get("/Flex.nsf/XMLKorvelGetAppletConfig_v2_0", "OpenAgent", cookie)).child("korvelappletconfig");
    auto fw = config.child("firewalls").child("firewall");
    EXPECT_STREQ(fw.attribute("host").value(), "127.0.0.2");
    EXPECT_STREQ(fw.attribute("port").value(), "4001");
    // The id is the user of the firewall account, not the firewall's own id fw1.
    EXPECT_STREQ(fw.attribute("id").value(), "alice");
    EXPECT_STREQ(fw.attribute("desc").value(), "Office");
    // True when the attribute is absent, since the scenario sets no bindWith for this entry.
    EXPECT_TRUE(fw.attribute("bindWith").empty());
    EXPECT_STREQ(fw.child_value("room"), "R1");
    // The password is the one for the firewall, not the one alice signs in to the web with, and it
    // is encrypted under the firewall user's name.
    EXPECT_EQ(PasswordCipher::decrypt("alice", fw.attribute("password").value()), "fwpass");
    auto service = config.child("services").child("service");
    EXPECT_STREQ(service.attribute("ip").value(), "203.0.113.7");
    EXPECT_STREQ(service.attribute("port").value(), "443");
}

TEST(WebAgentsFaults, SessionExpiryFaultsAndChangingAddress) {
    korvel::testing::TempDir dir;
    json j = scenarioJson();
    // The sign-in does not use up this budget: the loop below gets two authenticated answers
    // before the third is refused.
    j["sessionExpiresAfterCalls"] = 2;
    // skip is the number of matching calls let through before the fault, and count is how many it
    // then hits. So of the six address calls the second gets the HTML error and the third the
    // malformed body. Paths are accepted with and without a leading slash.
    j["faults"] = json::parse(R"([
        {"path": "servlet/GetIPAddress", "kind": "html", "skip": 1, "count": 1, "status": 503},
        {"path": "servlet/GetIPAddress", "kind": "malformed", "skip": 2, "count": 1},
        {"path": "/qorx/Korvel3/updater.xml", "kind": "slow", "delayMs": 1500}
    ])");
    j["publicIp"] = json::parse(R"({"addresses": ["203.0.113.5", "203.0.113.9"], "callsPerAddress": 2})");
    j["update"] = json::parse(R"({"version": "3.1.0"})");
    const Scenario scenario = Scenario::fromJson(j);
    Recorder recorder(dir / "record.jsonl");
    WebAgents agents(scenario, BASE, {{"fw1", {"127.0.0.2", 4001}}, {"fw2", {"127.0.0.3", 4100}}}, recorder);
    // Unlike the fixture's get, this one sends the Cookie header even when it is empty.
    auto get = [&](const std::string& path, const std::string& cookie = "") {
        WebRequest r{"GET", path, "OpenAgent", {{"Cookie", cookie}}, "", "127.0.0.1"};
        return agents.handle(r);
    };
    WebRequest login{"POST", "/names.nsf", "login", {}, "username=alice%40example.com&password=webpass", "127.0.0.1"};
    std::string cookie;
    for (const auto& [k, v] : agents.handle(login).headers) {
        if (k == "Set-Cookie") cookie = v.substr(0, v.find(';'));
    }

    std::vector<std::string> statuses;
    for (int i = 0; i < 3; ++i) {
        pugi::xml_document doc;
        // The parse result is not checked; a body that cannot be read would show up as an empty
        // status in the comparison below.
        doc.load_string(get("/Flex.nsf/XMLKorvelConfig_v2", cookie).body.c_str());
        statuses.push_back(doc.child("root").child_value("status"));
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{"authenticated", "authenticated", "session-not-authenticated"}));

    std::vector<std::string> ips;
    for (int i = 0; i < 6; ++i) {
        const auto r = get("/servlet/GetIPAddress");
        pugi::xml_document doc;
        // Index 1 is the call after the one skipped by the first fault, and index 2 comes after
        // the two skipped by the second.
        if (i == 1) {
            EXPECT_EQ(r.status, 503);
            EXPECT_NE(r.body.find("<html>"), std::string::npos);
        } else if (i == 2) {
            EXPECT_FALSE(doc.load_string(r.body.c_str())) << r.body;
        } else {
            ASSERT_TRUE(doc.load_string(r.body.c_str()));
            ips.push_back(doc.child("root").child_value("caller_address"));
        }
    }
    // With two calls per address, turns 0 and 1 give .5, turns 2 and 3 give .9, and turn 4 is back
    // at .5. The four good answers match turns 0, 2, 3 and 4, so just one of the two faulted calls
    // used up a turn.
    EXPECT_EQ(ips, (std::vector<std::string>{"203.0.113.5", "203.0.113.9", "203.0.113.9", "203.0.113.5"}));

    const auto update = get("/qorx/Korvel3/updater.xml");
    // The delay is carried as a number on the response, and the body is still the complete answer.
    EXPECT_EQ(update.delayMs, 1500);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(update.body.c_str()));
    auto pkg = doc.child("update").child("pkg");
    EXPECT_STREQ(pkg.child_value("version"), "3.1.0");
    const std::string url = pkg.child_value("url");
    // The package URL is made from BASE and the version, so it changes with the scenario's
    // version.
    EXPECT_EQ(url, std::string(BASE) + "qorx/Korvel3/Korvel-3.1.0.pkg");
    // The scenario gives no size, so this is the default length of the package body.
    EXPECT_EQ(get("/qorx/Korvel3/Korvel-3.1.0.pkg").body.size(), 4096u);
}

// A test moves the public address in the middle of a run by writing the agents' file; a line
// with blanks around the address still names it, and an empty or missing file gives the scenario
// its turn again (its own rotation kept counting meanwhile).
TEST(WebAgentsPublicAddress, TheFileOverridesTheScenarioWhileItHoldsAnAddress) {
    korvel::testing::TempDir dir;
    json j = scenarioJson();
    // With one call per address each request moves the rotation on, which makes every counted call
    // visible.
    j["publicIp"] = json::parse(R"({"addresses": ["203.0.113.5", "203.0.113.9"], "callsPerAddress": 1})");
    const Scenario scenario = Scenario::fromJson(j);
    Recorder recorder(dir / "record.jsonl");
    WebAgents agents(scenario, BASE, {{"fw1", {"127.0.0.2", 4001}}, {"fw2", {"127.0.0.3", 4100}}}, recorder);
    const auto file = dir / "public-ip";
    // The path is set while no file exists yet; the first step relies on that being allowed.
    agents.setPublicIpFile(file);
    auto answer = [&] {
        WebRequest r{"GET", "/servlet/GetIPAddress", "", {}, "", "127.0.0.1"};
        pugi::xml_document doc;
        doc.load_string(agents.handle(r).body.c_str());
        return std::string(doc.child("root").child_value("caller_address"));
    };
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next request reads it.
    auto write = [&](const std::string& text) { std::ofstream(file, std::ios::trunc) << text; };

    struct Step {
        const char* story;
        std::optional<std::string> fileText;  // absent: no file
        const char* expected;
    };
    // The steps build on each other and must keep their order. The rotation counts all five calls:
    // call 0 gives .5, calls 1 and 2 are covered by the file, call 3 gives .9 and call 4 is back
    // at .5.
    const Step steps[] = {
        {"no file: the scenario's first address", std::nullopt, "203.0.113.5"},
        {"the file's address", "198.51.100.20\n", "198.51.100.20"},
        {"blanks and a CR around it are not part of it", "  198.51.100.21 \r\nsecond line\n", "198.51.100.21"},
        {"an empty file is no address: the scenario's turn (its calls went on counting)", "", "203.0.113.9"},
        {"the file removed: the scenario's rotation", std::nullopt, "203.0.113.5"},
    };
    for (const auto& step : steps) {
        // Removing a file that does not exist is no error, so the first step can take this branch
        // too.
        if (step.fileText) write(*step.fileText);
        else std::filesystem::remove(file);
        EXPECT_EQ(answer(), step.expected) << step.story;
    }
}

// A scenario's own answer replaces the agent for the faulted calls, without running it: the
// session's call budget stays whole.
TEST(WebAgentsFaults, AnswerFaultStandsInForTheAgent) {
    korvel::testing::TempDir dir;
    json j = scenarioJson();
    // A budget of one makes the check sharp: if the faulted call used it, the second request would
    // find the session expired.
    j["sessionExpiresAfterCalls"] = 1;
    j["faults"] = json::parse(R"([{"path": "Flex.nsf/XMLKorvelConfig_v2", "kind": "answer", "count": 1,
                                   "body": "<root><errorMessage>Agent disabled</errorMessage></root>"}])");
    const Scenario scenario = Scenario::fromJson(j);
    Recorder recorder(dir / "record.jsonl");
    WebAgents agents(scenario, BASE, {{"fw1", {"127.0.0.2", 4001}}, {"fw2", {"127.0.0.3", 4100}}}, recorder);
    WebRequest login{"POST", "/names.nsf", "login", {}, "username=alice%40example.com&password=webpass", "127.0.0.1"};
    std::string cookie;
    for (const auto& [k, v] : agents.handle(login).headers) {
        if (k == "Set-Cookie") cookie = v.substr(0, v.find(';'));
    }
    WebRequest config{"GET", "/Flex.nsf/XMLKorvelConfig_v2", "OpenAgent", {{"Cookie", cookie}}, "", "127.0.0.1"};
    // The body has to come back exactly as the scenario wrote it.
    EXPECT_EQ(agents.handle(config).body, "<root><errorMessage>Agent disabled</errorMessage></root>");
    pugi::xml_document doc;
    doc.load_string(agents.handle(config).body.c_str());
    EXPECT_STREQ(doc.child("root").child_value("status"), "authenticated") << "the faulted call used no session call";
}

TEST(ScenarioLoading, RefusesWhatCannotBeRun) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each entry breaks one rule, and its message part is matched as a substring, so the wording
    // around it may change. Where a field is missing, the message names its place in the JSON, as
    // in accounts[0].password.
    const Case cases[] = {
        {R"({"firewalls": [{"id": "a", "address": "127.0.0.2", "mode": "sometimes"}]})", "unknown firewall mode"},
        {R"({"firewalls": [{"id": "a", "address": "localhost"}]})", "not a dotted IPv4"},
        {R"({"firewalls": [{"id": "a", "address": "127.0.0.2"}, {"id": "a", "address": "127.0.0.3"}]})", "used twice"},
        {R"({"lists": [{"date": "2024-03-15"}]})", "MM-DD-YYYY"},
        {R"({"lists": [{"date": "03-15-2024", "firewalls": ["ghost"]}]})", "no firewall 'ghost'"},
        {R"({"accounts": [{"user": "a"}]})", "accounts[0].password: missing"},
        {R"({"update": {"fileName": "../x"}})", "plain file name"},
        {R"({"faults": [{"path": "x", "kind": "late"}]})", "unknown fault"},
    };
    for (const auto& c : cases) {
        try {
            Scenario::fromJson(json::parse(c.json));
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const ScenarioError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ScenarioLoading, RangeMakesManyFirewallsOnDistinctAddresses) {
    // Counting starts at .250, so indexes 0 to 4 take .250 to .254, and index 5 moves on to .1 of
    // the next block.
    const Scenario s = Scenario::fromJson(json::parse(R"({"firewallRange": {"count": 300,
        "firstAddress": "127.0.1.250", "mode": "refuse", "accounts": [{"user": "u", "password": "p"}]}})"));
    ASSERT_EQ(s.firewalls.size(), 300u);
    EXPECT_EQ(s.firewalls[0].address, "127.0.1.250");
    EXPECT_EQ(s.firewalls[5].address, "127.0.2.1");  // .255 and .0 are skipped
    // The ids count from one, so index 299 is fw300.
    EXPECT_EQ(s.firewalls[299].id, "fw300");
    EXPECT_EQ(s.firewalls[299].mode, FirewallMode::Refuse);
    // The accounts and the mode are given once for the range, and the last firewall has to carry
    // them as well.
    EXPECT_EQ(s.firewalls[299].accounts.size(), 1u);
}

}  // namespace
}  // namespace tools::sim

namespace tools::sim {
namespace {

TEST(ScenarioLoading, TheExampleScenarioRuns) {
    // The build has to define the directory macro. The counts below are tied to example.json, so
    // adding an account or a firewall there means changing them here.
    const Scenario s = Scenario::load(std::string(KORVEL_SIM_SCENARIOS_DIR) + "/example.json");
    EXPECT_EQ(s.accounts.size(), 2u);
    EXPECT_EQ(s.firewalls.size(), 5u);
    EXPECT_EQ(s.firewall("impostor")->mode, FirewallMode::WrongCertificate);
}

}  // namespace
}  // namespace tools::sim
