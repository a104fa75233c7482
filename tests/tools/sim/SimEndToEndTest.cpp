// The sim as a client meets it: korvel-sim started by the test helper, the web agents over HTTPS
// with libcurl, the firewalls over TLS with a plain OpenSSL client.

#include <gtest/gtest.h>

#include <curl/curl.h>
#include <signal.h>

#include <fstream>
#include <memory>
#include <numeric>
#include <thread>

#include <fmt/format.h>
#include <openssl/x509_vfy.h>
#include <pugixml.hpp>

#include "TlsTestClient.hpp"
#include "sim/PasswordCipher.hpp"
#include "sim/Rmc1Frame.hpp"
#include "sim/testing/SimProcess.hpp"

namespace tools::sim {
namespace {

using nlohmann::json;
using testing::SimProcess;
using testing::TlsTestClient;

// For a redirected call the status and length are those of the last response. A length of -1 is
// what libcurl reports when the server gave none.
struct HttpResult {
    long status = 0;
    std::string body;
    curl_off_t contentLength = -1;
};

// One libcurl handle with its own cookie jar, verifying the sim's certificate as any client must.
class Http {
public:
    // Keeps a reference to the sim, which must outlive this object. The options set here hold for
    // every later call on the handle; perform sets the ones that change.
    explicit Http(const SimProcess& sim) : sim_(sim), curl_(curl_easy_init()) {
        curl_easy_setopt(curl_, CURLOPT_CAINFO, sim.caBundle().c_str());
        curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl_, CURLOPT_COOKIEFILE, "");
        curl_easy_setopt(curl_, CURLOPT_NOPROXY, "*");  // a proxy of the environment must not carry loopback calls
        // A sign-in answers with a redirect to the page named in the form, so a single post
        // returns that page's body.
        curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Http::collect);
    }
    ~Http() { curl_easy_cleanup(curl_); }

    HttpResult get(const std::string& path, const std::vector<std::string>& headers = {}) {
        // Switches the handle back to GET, as an earlier post on it would otherwise stay in force.
        curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
        return perform(path, headers);
    }
    HttpResult post(const std::string& path, const std::string& form) {
        // libcurl keeps this pointer without copying the text. The form stays alive because the
        // caller's string lasts until perform returns. Setting it also turns the request into a
        // POST.
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, form.c_str());
        return perform(path, {});
    }
    std::string escape(const std::string& text) {
        // The returned buffer belongs to libcurl, so it is copied and then given back with
        // curl_free.
        char* e = curl_easy_escape(curl_, text.c_str(), int(text.size()));
        std::string out(e);
        curl_free(e);
        return out;
    }

private:
    // Called once for each piece of the body that arrives, so it appends. Returning any number
    // other than the bytes received would make libcurl abort the transfer.
    static size_t collect(char* data, size_t size, size_t n, void* out) {
        static_cast<std::string*>(out)->append(data, size * n);
        return size * n;
    }
    // Joins the path to the base URL with no separator, so callers pass paths without a leading
    // slash and can strip the base from an absolute URL to reuse the rest. An HTTP error status is
    // still a completed transfer; only a failed transfer fails the expectation.
    HttpResult perform(const std::string& path, const std::vector<std::string>& headers) {
        HttpResult r;
        const std::string url = sim_.baseUrl() + path;
        curl_slist* list = nullptr;
        for (const auto& h : headers) list = curl_slist_append(list, h.c_str());
        // Set on each call, with null when there are no headers, so the handle never uses a list
        // freed by an earlier call. The list itself must live until the transfer ends.
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, list);
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &r.body);
        const CURLcode rc = curl_easy_perform(curl_);
        curl_slist_free_all(list);
        EXPECT_EQ(rc, CURLE_OK) << curl_easy_strerror(rc) << " for " << url;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &r.status);
        curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &r.contentLength);
        return r;
    }
    const SimProcess& sim_;
    CURL* curl_;
};

// The returned node points into doc, so the caller keeps the document alive while using it. After
// a failed parse the node may be null; pugixml answers lookups on a null node with empty values,
// so later checks fail without a crash.
pugi::xml_node parse(pugi::xml_document& doc, const HttpResult& r) {
    EXPECT_TRUE(doc.load_string(r.body.c_str())) << r.body;
    return doc.first_child();
}

std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The three passwords differ, so a leak can be traced to its source, and a deciphered firewall
// password cannot be mistaken for the web one. Only alice has a firewall of her own; the other
// account just reads the shared list.
json webScenario() {
    return json::parse(R"({
      "firewalls": [{"id": "office", "address": "127.0.0.2", "accounts": [{"user": "alice", "password": "fw-secret"}]}],
      "accounts": [
        {"user": "alice@example.com", "password": "web-secret", "firewalls": [{"firewall": "office", "desc": "Office"}]},
        {"user": "lists@example.com", "password": "list-secret"}
      ],
      "lists": [{"type": "Main", "date": "03-15-2024", "firewalls": ["office"]}],
      "update": {"version": "3.1.0", "packageSize": 100000},
      "crashReport": {"errorMessage": "Report refused for testing"}
    })");
}

TEST(SimWebSide, SignInListDownloadAndOwnListOverHttps) {
    SimProcess sim(webScenario());
    Http http(sim);

    // The redirect target holds "?" and "&", which would split the form if it were not escaped.
    // The order of the fields matters too: the record is checked by position below.
    const std::string form = "username=" + http.escape("lists@example.com") + "&redirectto=" +
                             http.escape("Flex.nsf/XMLAuthenticationTest?app=Korvel&version=3.0.0") +
                             "&password=" + http.escape("list-secret");
    pugi::xml_document signIn;
    auto answer = parse(signIn, http.post("names.nsf?login", form));
    EXPECT_STREQ(answer.child_value("status"), "authenticated");

    pugi::xml_document config;
    const std::string agent =
        parse(config, http.get("Flex.nsf/XMLKorvelConfig_v2?OpenAgent&version=3.0.0")).child("agent").child_value("agent_url");
    // The prefix is cut off below to get a path, so the test must stop here if the agent's URL
    // does not begin with the sim's base.
    ASSERT_EQ(agent.rfind(sim.baseUrl(), 0), 0u) << agent;
    pugi::xml_document lists;
    auto release = parse(lists, http.get(agent.substr(sim.baseUrl().size()) + "&LastUpdated=01-01-2024"))
                       .child("releaselist")
                       .child("release");
    EXPECT_STREQ(release.attribute("date").value(), "03-15-2024");
    const std::string zelq = release.child_value("zelq");
    // The scenario sets no port for the firewall, so the test asks the running sim for it.
    EXPECT_NE(zelq.find(std::to_string(sim.firewall("office").port)), std::string::npos);

    // The user's own list needs the user's own session.
    const std::string own = "username=" + http.escape("alice@example.com") + "&redirectto=" +
                            http.escape("Flex.nsf/XMLAuthenticationTest") + "&password=" + http.escape("web-secret");
    // The same handle signs in again, so the calls that follow carry alice's session instead of
    // the first one.
    http.post("names.nsf?login", own);
    pugi::xml_document ownList;
    auto firewall = parse(ownList, http.get("Flex.nsf/XMLKorvelGetAppletConfig_v2_0?OpenAgent"))
                        .child("korvelappletconfig").child("firewalls").child("firewall");
    EXPECT_STREQ(firewall.attribute("host").value(), "127.0.0.2");
    // The key is the firewall account's user, "alice", and not the web account's address.
    EXPECT_EQ(PasswordCipher::decrypt("alice", firewall.attribute("password").value()), "fw-secret");

    const auto http_ = SimProcess::ofKind(sim.records(), "http");
    // Five calls are made above, and a followed redirect is recorded as a request of its own. That
    // is why index 1 is the page the first sign-in led to.
    ASSERT_GE(http_.size(), 6u);
    EXPECT_EQ(http_[0]["path"], "names.nsf");
    EXPECT_EQ(http_[0]["form"][0][0], "username");
    EXPECT_EQ(http_[0]["form"][1][0], "redirectto");
    EXPECT_EQ(http_[0]["form"][2], json::array({"password", "***"}));
    EXPECT_EQ(http_[1]["path"], "Flex.nsf/XMLAuthenticationTest");
    EXPECT_EQ(http_[1]["session"], "valid");
    // The search covers the raw file, so a password in a record of any kind or field would be
    // found.
    const std::string record = fileText(sim.recordFile());
    for (const char* secret : {"web-secret", "list-secret", "fw-secret"}) {
        EXPECT_EQ(record.find(secret), std::string::npos) << secret;
    }
}

TEST(SimWebSide, PublicIpUpdateAndCrashReport) {
    SimProcess sim(webScenario());
    Http http(sim);

    pugi::xml_document ip;
    auto root = parse(ip, http.get("servlet/GetIPAddress?_=1702900000000&r=0.25",
                                   {"Cache-Control: no-cache, no-store, must-revalidate", "Pragma: no-cache"}));
    EXPECT_STREQ(root.child_value("caller_address"), "127.0.0.1");

    pugi::xml_document descriptor;
    const std::string url = parse(descriptor, http.get("qorx/Korvel3/updater.xml")).child("pkg").child_value("url");
    // The descriptor gives an absolute URL; without the base it is a path that get can take.
    const auto package = http.get(url.substr(sim.baseUrl().size()));
    EXPECT_EQ(package.status, 200);
    EXPECT_EQ(package.body.size(), 100000u);
    EXPECT_EQ(package.contentLength, 100000);  // so that a download can show its progress

    const auto report = http.post("CrashReports.nsf/CrashReportCreate?OpenAgent",
                                  "App=Korvel&AppVersion=3.0.0&OS=Linux%206.1.0&OSVersion=Linux%206.1.0&User=&Log=boom");
    EXPECT_EQ(json::parse(report.body)["errorMessage"], "Report refused for testing");

    // A crash log of any size is taken whole (libcurl asks "Expect: 100-continue" for it).
    const std::string log(300000, 'x');
    // The log is plain letters, so it needs no escaping and its recorded length must equal the
    // length sent.
    const auto big = http.post("CrashReports.nsf/CrashReportCreate?OpenAgent", "App=Korvel&Log=" + log);
    EXPECT_EQ(big.status, 200);

    const auto lines = SimProcess::ofKind(sim.records(), "http");
    // No call here is redirected, so the indexes follow the calls: 0 the address, 1 the
    // descriptor, 2 the package, 3 the short report, 4 the long one.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4]["form"][1][1].get<std::string>().size(), log.size());
    EXPECT_EQ(lines[0]["headers"]["Pragma"], "no-cache");
    EXPECT_EQ(lines[0]["query"][0], json::array({"_", "1702900000000"}));
    // The values are recorded decoded, in the order sent, and the empty User stays as a pair with
    // an empty value.
    EXPECT_EQ(lines[3]["form"], json::parse(R"([["App","Korvel"],["AppVersion","3.0.0"],["OS","Linux 6.1.0"],
        ["OSVersion","Linux 6.1.0"],["User",""],["Log","boom"]])"));
}

TEST(SimWebSide, FaultsOnRequest) {
    json scenario = webScenario();
    // One call with the session succeeds and the next is told it is not authenticated. The page
    // reached by the sign-in redirect does not use up that call.
    scenario["sessionExpiresAfterCalls"] = 1;
    // Each rule fires once. The two on the same path share its calls: the first gets the malformed
    // answer, and skip lets the slow rule pass over that one and take the second.
    scenario["faults"] = json::parse(R"([
        {"path": "qorx/Korvel3/updater.xml", "kind": "html", "status": 500, "count": 1},
        {"path": "servlet/GetIPAddress", "kind": "malformed", "count": 1},
        {"path": "servlet/GetIPAddress", "kind": "slow", "delayMs": 200, "skip": 1, "count": 1}
    ])");
    SimProcess sim(scenario);
    Http http(sim);

    http.post("names.nsf?login", "username=alice%40example.com&redirectto=Flex.nsf/XMLAuthenticationTest"
                                 "&password=web-secret");
    std::vector<std::string> statuses;
    for (int i = 0; i < 2; ++i) {
        pugi::xml_document doc;
        statuses.push_back(parse(doc, http.get("Flex.nsf/XMLKorvelGetAppletConfig_v2_0?OpenAgent")).child_value("status"));
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{"authenticated", "session-not-authenticated"}));

    const auto error = http.get("qorx/Korvel3/updater.xml");
    EXPECT_EQ(error.status, 500);
    EXPECT_NE(error.body.find("<html>"), std::string::npos);
    EXPECT_EQ(http.get("qorx/Korvel3/updater.xml").status, 200);  // only the first one

    pugi::xml_document broken;
    // Loaded directly and not through parse, which would count the broken XML as a failure.
    EXPECT_FALSE(broken.load_string(http.get("servlet/GetIPAddress").body.c_str()));
    pugi::xml_document slow;
    EXPECT_STREQ(parse(slow, http.get("servlet/GetIPAddress")).child_value("caller_address"), "127.0.0.1");
    const auto lines = SimProcess::ofKind(sim.records(), "http");
    // Checks the delay noted in the record, not the time taken, so a slow machine cannot upset it.
    EXPECT_EQ(lines.back()["delayMs"], 200);
}

// ---- firewall side ----

json firewallScenario() {
    json fws = json::array();
    const char* modes[] = {"accept", "refuse", "refuse-verify", "silent", "close-after-request", "split",
                           "drop-after-keepalives", "wrong-certificate"};
    int n = 2;
    for (const char* mode : modes) {
        fws.push_back({{"id", mode}, {"address", fmt::format("127.0.0.{}", n++)}, {"mode", mode},
                       {"keepAlives", 2}, {"chunkSize", 64}, {"chunkDelayMs", 30},
                       {"accounts", json::array({{{"user", "alice"}, {"password", "fw-secret"}}})}});
    }
    return json{{"firewalls", fws}};
}

// The tests share one sim, started before the first and stopped after the last. Its record keeps
// growing meanwhile, so tests that use the same firewall id also see each other's messages.
class SimFirewallSide : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sim_ = std::make_unique<SimProcess>(firewallScenario()); }
    static void TearDownTestSuite() { sim_.reset(); }

    // Uses EXPECT because ASSERT can only return from a void function. A client is therefore
    // returned even when its handshake failed.
    std::unique_ptr<TlsTestClient> connect(const std::string& id) {
        const auto& ep = sim_->firewall(id);
        auto c = std::make_unique<TlsTestClient>(sim_->caBundle().string(), ep.address, ep.port);
        EXPECT_TRUE(c->handshake()) << id;
        return c;
    }
    static Bytes request(std::int16_t command, const std::string& password = "fw-secret") {
        return encodeRequest(command, "alice", password, std::array<std::uint8_t, 4>{10, 1, 2, 3});
    }
    // Waits until the firewall has recorded `count` messages from this test's connections.
    static std::vector<json> messages(const std::string& id, std::size_t count) {
        // The wait counts the messages of one firewall, since others may be recorded in between.
        // The records it returns are then filtered the same way, keeping their order; there may be
        // more than count.
        auto all = sim_->waitForRecords([&](const auto& r) {
            std::size_t n = 0;
            for (const auto& l : SimProcess::ofKind(r, "rmc1")) n += l["firewall"] == id;
            return n >= count;
        });
        std::vector<json> out;
        for (const auto& l : SimProcess::ofKind(all, "rmc1")) {
            if (l["firewall"] == id) out.push_back(l);
        }
        return out;
    }

    static std::unique_ptr<SimProcess> sim_;
};

// The static member needs this definition outside the class. It stays empty until SetUpTestSuite
// runs.
std::unique_ptr<SimProcess> SimFirewallSide::sim_;

TEST_F(SimFirewallSide, AnsweringModesDecideAsTheirAccountsAndModeSay) {
    struct Case {
        const char* id;
        const char* password;
        std::int16_t status;
        std::optional<std::int32_t> code;  // no verify when the status refuses
    };
    const Case cases[] = {
        {"accept", "fw-secret", 0, 0},
        {"accept", "wrong", 1, std::nullopt},
        {"refuse", "fw-secret", 1, std::nullopt},
        {"refuse-verify", "fw-secret", 0, 1},
    };
    for (const auto& c : cases) {
        auto client = connect(c.id);
        client->write(request(rmc1::COMMAND_AUTH, c.password));
        const auto auth = client->read(rmc1::AUTH_REPLY_SIZE);
        // Stops on a short reply, because the status is decoded from its place in a full one.
        ASSERT_EQ(auth.bytes.size(), rmc1::AUTH_REPLY_SIZE) << c.id;
        EXPECT_EQ(authReplyStatus(auth.bytes), c.status) << c.id;
        if (!c.code) continue;
        client->write(request(rmc1::COMMAND_VERIFY, c.password));
        const auto verify = client->read(rmc1::VERIFY_REPLY_SIZE);
        ASSERT_EQ(verify.bytes.size(), rmc1::VERIFY_REPLY_SIZE) << c.id;
        EXPECT_EQ(verifyReplyCode(verify.bytes), *c.code) << c.id;
    }
    // The first row leaves two messages at this firewall, authentication and verification, and the
    // second row one, as it ends at the refusal.
    const auto recorded = messages("accept", 3);
    EXPECT_EQ(recorded[0]["clientAddress"], "10.1.2.3");
    EXPECT_EQ(recorded[0]["secondField"], "default");
    EXPECT_EQ(recorded[0]["password"], "***");
}

TEST_F(SimFirewallSide, KeepAlivesAreAnsweredUntilTheDropFirewallLetsGo) {
    auto client = connect("drop-after-keepalives");
    client->write(request(rmc1::COMMAND_AUTH));
    // Both replies must be read off before the keep-alives, or their bytes would be taken for the
    // first keep-alive answer.
    client->read(rmc1::AUTH_REPLY_SIZE);
    client->write(request(rmc1::COMMAND_VERIFY));
    client->read(rmc1::VERIFY_REPLY_SIZE);
    for (int i = 0; i < 2; ++i) {
        client->write(request(rmc1::COMMAND_KEEP_ALIVE));
        EXPECT_EQ(client->read(rmc1::HEADER_SIZE).bytes, encodeKeepAliveAnswer());
    }
    // The scenario allows two keep-alives, so the third is the one that ends the connection.
    client->write(request(rmc1::COMMAND_KEEP_ALIVE));
    const auto after = client->read(1);
    EXPECT_TRUE(after.bytes.empty());
    EXPECT_EQ(after.end, TlsTestClient::End::Eof);  // dropped, no TLS close
}

TEST_F(SimFirewallSide, SilentFirewallReadsButNeverAnswers) {
    auto client = connect("silent");
    client->write(request(rmc1::COMMAND_AUTH));
    client->write(request(rmc1::COMMAND_KEEP_ALIVE));
    // The firewall handles messages in order: once the second is recorded, an answer to the first
    // would already be on its way.
    const auto recorded = messages("silent", 2);
    EXPECT_EQ(recorded[0]["answer"], "none");
    const auto r = client->readNow();
    EXPECT_TRUE(r.bytes.empty());
    // Tells a connection that is open but quiet from one that has ended, which would also give no
    // bytes.
    EXPECT_EQ(r.end, TlsTestClient::End::None);
}

TEST_F(SimFirewallSide, ClosingFirewallEndsTheConnectionAfterTheRequest) {
    auto client = connect("close-after-request");
    client->write(request(rmc1::COMMAND_AUTH));
    const auto r = client->read(1);
    EXPECT_TRUE(r.bytes.empty());
    // An orderly TLS close, unlike the bare end of stream that the dropping firewall leaves.
    EXPECT_EQ(r.end, TlsTestClient::End::CloseNotify);
}

TEST_F(SimFirewallSide, SplitFirewallAnswersInSeveralArrivals) {
    auto client = connect("split");
    client->write(request(rmc1::COMMAND_AUTH));
    const auto auth = client->read(rmc1::AUTH_REPLY_SIZE);
    EXPECT_EQ(auth.bytes, encodeAuthReply(0));
    // Only two reads are required, not eight, since chunks that arrive close together may be
    // merged on the way.
    EXPECT_GE(auth.reads, 2);  // 8 chunks, 30 ms apart
}

TEST_F(SimFirewallSide, WrongCertificateIsSignedByTheCaForAnotherAddress) {
    const auto& ep = sim_->firewall("wrong-certificate");
    // Built directly because connect expects the handshake to succeed, and here it must fail.
    TlsTestClient client(sim_->caBundle().string(), ep.address, ep.port);
    EXPECT_FALSE(client.handshake());
    // The chain is trusted; only the address is wrong.
    EXPECT_EQ(client.verifyResult(), X509_V_ERR_IP_ADDRESS_MISMATCH);
}

TEST_F(SimFirewallSide, ClientMessagesSplitAcrossWritesAreReassembled) {
    auto client = connect("accept");
    const Bytes auth = request(rmc1::COMMAND_AUTH);
    const Bytes verify = request(rmc1::COMMAND_VERIFY);
    const Bytes keepAlive = request(rmc1::COMMAND_KEEP_ALIVE);
    // Auth in three pieces cut inside the magic and at the header's end; verify 7 bytes at a time;
    // then a keep-alive whose header straddles two writes together with the next one.
    client->write(Bytes(auth.begin(), auth.begin() + 1));
    // The pieces are 1, 103 and 396 bytes, so the sim must hold a partial header and then a header
    // without its body.
    client->write(Bytes(auth.begin() + 1, auth.begin() + 104));
    client->write(Bytes(auth.begin() + 104, auth.end()));
    EXPECT_EQ(authReplyStatus(client->read(rmc1::AUTH_REPLY_SIZE).bytes), 0);
    for (std::size_t at = 0; at < verify.size(); at += 7) {
        // The last piece may be shorter than 7 bytes; min keeps its end inside the request.
        client->write(Bytes(verify.begin() + long(at), verify.begin() + long(std::min(at + 7, verify.size()))));
    }
    EXPECT_EQ(verifyReplyCode(client->read(rmc1::VERIFY_REPLY_SIZE).bytes), 0);
    Bytes two = keepAlive;
    two.insert(two.end(), keepAlive.begin(), keepAlive.end());
    client->write(Bytes(two.begin(), two.begin() + 50));
    // This write holds the end of the first keep-alive and the whole second one, so a single
    // arrival completes two frames and both need an answer.
    client->write(Bytes(two.begin() + 50, two.end()));
    EXPECT_EQ(client->read(2 * rmc1::HEADER_SIZE).bytes.size(), 2 * rmc1::HEADER_SIZE);
}

TEST_F(SimFirewallSide, BytesThatAreNoFrameCloseTheConnection) {
    auto client = connect("accept");
    client->write(Bytes{'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P'});
    const auto r = client->read(1);
    EXPECT_EQ(r.end, TlsTestClient::End::CloseNotify);
    // The record is written by another process, so the test waits for the line instead of reading
    // the file once. No other test of this suite sends bytes that are not a frame.
    const auto all = sim_->waitForRecords(
        [](const auto& lines) { return !SimProcess::ofKind(lines, "rmc1-invalid").empty(); });
    EXPECT_NE(SimProcess::ofKind(all, "rmc1-invalid")[0]["error"].get<std::string>().find("RMC1"), std::string::npos);
}

TEST(SimScale, ThousandFirewallsFromOneProcess) {
    SimProcess sim(json::parse(R"({"firewallRange": {"count": 1000, "firstAddress": "127.0.10.1",
        "accounts": [{"user": "alice", "password": "fw-secret"}]}})"));
    ASSERT_EQ(sim.firewalls().size(), 1000u);
    std::vector<SimProcess::Endpoint> endpoints;
    // Copied into a vector so that the threads can pick firewalls by index.
    for (const auto& [id, ep] : sim.firewalls()) endpoints.push_back(ep);

    // Several clients at once, each keeping every connection it made open, so that the sim holds
    // all thousand at the end. Handshakes cost the client as much as the sim; threads share that.
    constexpr std::size_t THREADS = 8;
    // Each thread writes only to its own slot here and in accepted, and both vectors have their
    // full size before the first thread starts, so no lock is needed.
    std::vector<std::vector<std::unique_ptr<TlsTestClient>>> clients(THREADS);
    std::vector<std::size_t> accepted(THREADS, 0);
    std::vector<std::thread> workers;
    const Bytes auth = encodeRequest(rmc1::COMMAND_AUTH, "alice", "fw-secret");
    for (std::size_t t = 0; t < THREADS; ++t) {
        // t is captured by value, as the loop changes it while the threads run.
        workers.emplace_back([&, t] {
            // Thread t takes t, t + 8, t + 16 and so on: 125 firewalls each, with none taken
            // twice.
            for (std::size_t i = t; i < endpoints.size(); i += THREADS) {
                auto c = std::make_unique<TlsTestClient>(sim.caBundle().string(), endpoints[i].address, endpoints[i].port);
                // A failed handshake is not reported here; it leaves the sum below 1000, which the
                // expectation after the join catches.
                if (!c->handshake()) continue;
                c->write(auth);
                const auto reply = c->read(rmc1::AUTH_REPLY_SIZE);
                accepted[t] += reply.bytes.size() == rmc1::AUTH_REPLY_SIZE && authReplyStatus(reply.bytes) == 0;
                // Moved into storage that lasts until the test ends; destroying the client here
                // would close its connection.
                clients[t].push_back(std::move(c));
            }
        });
    }
    // The counts and clients may be read only after every thread has ended.
    for (auto& w : workers) w.join();
    EXPECT_EQ(std::accumulate(accepted.begin(), accepted.end(), std::size_t{0}), 1000u);

    // All of them are still open: a keep-alive on the first and the last is answered.
    for (auto* c : {clients.front().front().get(), clients.back().back().get()}) {
        c->write(encodeRequest(rmc1::COMMAND_KEEP_ALIVE, "", ""));
        EXPECT_EQ(c->read(rmc1::HEADER_SIZE).bytes, encodeKeepAliveAnswer());
    }
    const auto lines = sim.records();
    // One authentication for each of the 1000 firewalls and the two keep-alives above. The record
    // is read without a wait, which relies on a message being recorded by the time its answer
    // arrives.
    EXPECT_EQ(SimProcess::ofKind(lines, "rmc1").size(), 1002u);
    std::size_t closed = 0;
    for (const auto& l : SimProcess::ofKind(lines, "tls")) closed += l["event"] == "closed";
    EXPECT_EQ(closed, 0u);
}

TEST(SimProcessHelper, EndsCleanlyOnSigtermAndExplainsABadScenario) {
    // An empty scenario is valid: the sim starts with nothing configured.
    SimProcess sim(json::object());
    EXPECT_EQ(sim.stop(), 0);
    // The line about the signal has to be the last one, so nothing may be recorded after it.
    const auto last = sim.records().back();
    EXPECT_EQ(last["kind"], "sim");
    EXPECT_EQ(last["signal"], SIGTERM);

    // Caught by hand and not with EXPECT_THROW, so that the text can be checked: the error must
    // carry the sim's reason and the mode it refused. If the constructor returns, ADD_FAILURE
    // reports it.
    try {
        SimProcess bad(json::parse(R"({"firewalls": [{"id": "x", "address": "127.0.0.2", "mode": "maybe"}]})"));
        ADD_FAILURE() << "a bad scenario started";
    } catch (const testing::SimProcessError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown firewall mode 'maybe'"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace tools::sim
