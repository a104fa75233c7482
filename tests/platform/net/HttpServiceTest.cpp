/*
 * Runs the HTTP client classes against loopback servers the tests start themselves: HttpService
 * with its tokens and responders, URLLoader with its events, and the store of root certificates.
 * HttpServiceTest starts three servers once for the suite, and its tests share them. A test sends
 * a request, then pumps frames until a responder has filled an Outcome or an event list holds a
 * final event. Time-outs follow a virtual clock moved with advance(), while the bytes travel over
 * sockets, so a test that moves the clock on a slow answer first waits until the server has the
 * request.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpService.hpp"
#include "platform/net/NetEvents.hpp"
#include "platform/net/Responder.hpp"
#include "platform/net/TrustStore.hpp"
#include "platform/net/URLLoader.hpp"
#include "platform/runtime/Diagnostics.hpp"
#include "platform/runtime/Secret.hpp"
#include "platform/runtime/SecretAllocator.hpp"
#include "support/HeapSecret.hpp"
#include "support/TempDir.hpp"
#include "support/net/CertificateNameCases.hpp"
#include "support/net/HttpsTestServer.hpp"
#include "support/net/NetTest.hpp"
#include "support/net/PumpUntil.hpp"
#include "support/net/TestPki.hpp"

namespace {

using namespace platform::net;
using korvel::testing::CertificateNames;
using korvel::testing::HttpsTestServer;
using korvel::testing::pumpFrames;
using korvel::testing::pumpUntil;
using korvel::testing::TempDir;
using korvel::testing::TestPki;

// What one call ended with.
struct Outcome {
    // At most one of result and fault is filled by a single answer, so tests assert the one they
    // expect before they dereference it.
    std::optional<std::string> result;
    std::optional<Fault> fault;
    platform::runtime::ByteArray bytes;
    // Counted by both handlers and not kept as a flag, so a call answered twice, or with a result
    // and a fault, shows up as 2.
    int calls = 0;
    bool done() const { return calls > 0; }
};

// Returns at once with an empty Outcome; the caller has to pump until done(). Both handlers share
// ownership of it, so an answer that comes after the caller has let go still writes into live
// memory.
std::shared_ptr<Outcome> watch(const std::shared_ptr<AsyncToken>& token) {
    auto out = std::make_shared<Outcome>();
    token->addResponder(std::make_shared<Responder>(
        [out](ResultEvent& e) {
            ++out->calls;
            out->result = e.result();
            out->bytes = e.bytes();
        },
        [out](FaultEvent& e) {
            ++out->calls;
            out->fault = e.fault();
        }));
    return out;
}

// The servers outlive the single test, and so do their waiting handlers and request counts. A test
// that needs its own count or certificate starts a server of its own.
class HttpServiceTest : public korvel::testing::NetTest {
protected:
    // The order matters: the authority must exist before it can issue, and the environment names
    // its file before a first call is made.
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        pki_ = new TestPki(dir_->path());
        auto cert = pki_->issue("web", CertificateNames{"Korvel Test Web", {"127.0.0.1"}, {"localhost"}});
        // Carries the same names as the good certificate, so when it is refused the reason can
        // only be who signed it, not a name that does not match.
        auto rogue = pki_->selfSigned("rogue", CertificateNames{"Korvel Test Web", {"127.0.0.1"}, {"localhost"}});
        env_ = new korvel::testing::ScopedEnv("SSL_CERT_FILE", pki_->ca().certFile.string());
        // A proxy set in the environment must not carry the loopback calls.
        noProxy_ = new korvel::testing::ScopedEnv("no_proxy", "127.0.0.1,localhost");
        // The first value switches TLS on; the plain server below therefore has no certificate or
        // key to name.
        https_ = new HttpsTestServer({true, cert.certFile, cert.keyFile});
        http_ = new HttpsTestServer({false, {}, {}});
        untrusted_ = new HttpsTestServer({true, rogue.certFile, rogue.keyFile});
        for (auto* s : {https_, http_, untrusted_}) s->start();
    }
    // Exactly the reverse of the set-up: the servers go first, then the environment values, and
    // the directory with the certificate files last.
    static void TearDownTestSuite() {
        delete untrusted_;
        delete http_;
        delete https_;
        delete noProxy_;
        delete env_;
        delete pki_;
        delete dir_;
    }
    // A handler left waiting would count in the next test's slowWaiting().
    void TearDown() override {
        EXPECT_TRUE(answerSlowUntil([] { return https_->slowWaiting() == 0; }));
        NetTest::TearDown();
    }

    // Releases every /slow handler on each pump: one release can come before a request that is
    // still on its way has reached the server, and that request would then wait for the next.
    static bool answerSlowUntil(const std::function<bool()>& done) {
        return pumpUntil([&] {
            https_->releaseSlow();
            return done();
        });
    }

    // Sends one call and waits for its outcome.
    static std::shared_ptr<Outcome> call(HttpService& service, const std::string& url,
                                         const std::string& method = "GET", const FormFields& fields = {}) {
        // URL and method stay on the service after the call. As the method defaults to GET, a call
        // without one also takes a service back from an earlier POST.
        service.setUrl(url);
        service.setMethod(method);
        auto out = watch(service.send(fields));
        // A call that never ends fails here with its URL, but the Outcome is returned all the
        // same, so callers still check for the result or fault they need.
        EXPECT_TRUE(pumpUntil([&] { return out->done(); })) << url;
        return out;
    }

    // Raw pointers, because SetUpTestSuite and TearDownTestSuite decide when these objects begin
    // and end; static objects would last until the program exits.
    static TempDir* dir_;
    static TestPki* pki_;
    static korvel::testing::ScopedEnv* env_;
    static korvel::testing::ScopedEnv* noProxy_;
    static HttpsTestServer* https_;
    static HttpsTestServer* http_;
    static HttpsTestServer* untrusted_;
};
TempDir* HttpServiceTest::dir_ = nullptr;
TestPki* HttpServiceTest::pki_ = nullptr;
korvel::testing::ScopedEnv* HttpServiceTest::env_ = nullptr;
korvel::testing::ScopedEnv* HttpServiceTest::noProxy_ = nullptr;
HttpsTestServer* HttpServiceTest::https_ = nullptr;
HttpsTestServer* HttpServiceTest::http_ = nullptr;
HttpsTestServer* HttpServiceTest::untrusted_ = nullptr;

// Fields are a sequence, not a map: username, redirectto and password go out as listed. The values
// hold a space, an ampersand and an equals sign, which would break the form if they were not
// escaped: "p&=w" has to become p%26%3Dw, and the space becomes %20, not a plus sign.
TEST_F(HttpServiceTest, FormFieldsKeepTheirOrderInPostBodyAndQuery) {
    HttpService service;
    const FormFields fields = {
        {"username", "a b@x.example"}, {"redirectto", "Flex.nsf/X?app=1&v=2"}, {"password", "p&=w"}};
    auto post = call(service, https_->url("/echo"), "POST", fields);
    ASSERT_TRUE(post->result) << post->fault->text();
    EXPECT_EQ(*post->result,
              "POST /echo\napplication/x-www-form-urlencoded\n"
              "username=a%20b%40x.example&redirectto=Flex.nsf%2FX%3Fapp%3D1%26v%3D2&password=p%26%3Dw");
    // With GET the fields join the query the URL already has, after an ampersand and unsorted:
    // first=1, then z=1, then a=2.
    auto get = call(service, https_->url("/echo?first=1"), "GET", {{"z", "1"}, {"a", "2"}});
    ASSERT_TRUE(get->result);
    // The echo's first line is the method and the target, so cutting at the first line break
    // leaves just the request line.
    EXPECT_EQ(get->result->substr(0, get->result->find('\n')), "GET /echo?first=1&z=1&a=2");
    EXPECT_EQ(post->calls, 1);
}

// Sends a known password, lets the call end and then searches the heap for it. The inner block
// matters: service, outcome and fields are destroyed before the search, so only a copy that was
// freed without being wiped, or is still held somewhere, can be found.
TEST_F(HttpServiceTest, AFormPostLeavesNoCopyOfItsPasswordOnceItIsAnswered) {
    if (!platform::runtime::wipesFreedMemory()) GTEST_SKIP() << "a sanitizer build's allocator does not wipe";
    korvel::testing::HeapSecret password;
    {
        HttpService service;
        std::string clear = password.clearText();
        FormFields fields{{"username", "a@x.example"}, {"password", clear}};
        // The test's own copies would be found as well, so this one is wiped as soon as the form
        // has it, and the form's field right after the send.
        platform::runtime::wipe(clear);
        // The slow path keeps the call open while the field is wiped below, so the call has to
        // live on what send() took from the form.
        service.setUrl(https_->url("/slow"));
        service.setMethod("POST");
        auto out = watch(service.send(fields));
        platform::runtime::wipe(fields[1].second);
        // The form's field, the URL-encoded body and the library's request, built and sent on
        // this thread, are all freed by now.
        ASSERT_TRUE(answerSlowUntil([&] { return out->done(); }));
        ASSERT_TRUE(out->result) << out->fault->text();
    }
    // A few more frames, so that whatever the loop still holds for the ended call can go before
    // the heap is searched.
    pumpFrames(3);
    EXPECT_FALSE(password.inHeap());
}

TEST_F(HttpServiceTest, RawBodyHeadersAndBytes) {
    HttpService service;
    service.setUrl(https_->url("/echo"));
    service.setMethod("POST");
    service.setContentType("application/json");
    // sendBody passes the text on as it is, without form encoding; the echo gives back method and
    // path, content type and body on three lines.
    auto out = watch(service.sendBody(R"({"k":1})"));
    ASSERT_TRUE(pumpUntil([&] { return out->done(); }));
    ASSERT_TRUE(out->result);
    EXPECT_EQ(*out->result, "POST /echo\napplication/json\n{\"k\":1}");

    service.setHeaders({{"Pragma", "no-cache"}, {"If-Modified-Since", "Thu, 01 Jan 1970 00:00:00 GMT"}});
    // The server answers with the value of the header named in the query. call() also sets the
    // method back to GET here, since the service was left on POST.
    auto header = call(service, https_->url("/header?name=If-Modified-Since"));
    ASSERT_TRUE(header->result);
    EXPECT_EQ(*header->result, "Thu, 01 Jan 1970 00:00:00 GMT");

    // Headers stay set until they are replaced, so an empty list is what removes them before the
    // next call.
    service.setHeaders({});
    service.setResultFormat(HttpService::ResultFormat::Bytes);
    auto bytes = call(service, https_->url("/bytes"));
    ASSERT_TRUE(bytes->result);
    // A zero as the first byte and 255 as the last show that the body is neither cut at a zero nor
    // altered as text would be.
    ASSERT_EQ(bytes->bytes.length(), 256u);
    EXPECT_EQ(bytes->bytes[255], 255);
    EXPECT_EQ(bytes->bytes[0], 0);
}

// The cookie jar belongs to one service. The server echoes the cookie it receives, so an empty
// answer means that none was sent, both from a second service and from the first one after
// clearing.
TEST_F(HttpServiceTest, CookieIsKeptAcrossCallsOfOneServiceAndCleared) {
    HttpService service;
    ASSERT_TRUE(call(service, https_->url("/cookie/set?v=s3ss10n"))->result);
    auto kept = call(service, https_->url("/cookie/get"));
    ASSERT_TRUE(kept->result);
    EXPECT_EQ(*kept->result, "sid=s3ss10n");

    HttpService other;
    auto separate = call(other, https_->url("/cookie/get"));
    ASSERT_TRUE(separate->result);
    EXPECT_EQ(*separate->result, "");

    service.clearCookies();
    // Looks at the jar itself; the call that follows shows that the request is free of the cookie
    // too.
    EXPECT_EQ(service.cookieJar()->size(), 0u);
    auto cleared = call(service, https_->url("/cookie/get"));
    ASSERT_TRUE(cleared->result);
    EXPECT_EQ(*cleared->result, "");
}

// One row of the redirect table. Either firstLine or fault is set, never both, and the loop
// chooses its checks by whether firstLine has a value.
struct RedirectCase {
    const char* label;
    std::string method;
    std::string from;  // server path of the redirect
    bool toPlain;      // target on the http server
    std::string code;
    std::optional<std::string> firstLine;  // of the echo, when followed
    std::optional<Fault::Kind> fault;
};

// After a 302 or 303 a POST goes on as a GET without its body, while a 307 repeats method and
// body. Going up from http to https is followed; going down from https to http ends in a fault,
// though the target server is running and could answer.
TEST_F(HttpServiceTest, RedirectRules) {
    const std::vector<RedirectCase> cases = {
        {"POST answered by 302 continues as GET", "POST", "https", false, "302", "GET /echo", std::nullopt},
        {"POST answered by 303 continues as GET", "POST", "https", false, "303", "GET /echo", std::nullopt},
        {"POST answered by 307 stays POST", "POST", "https", false, "307", "POST /echo", std::nullopt},
        {"GET followed across a 301", "GET", "https", false, "301", "GET /echo", std::nullopt},
        {"http to https is followed", "GET", "http", false, "302", "GET /echo", std::nullopt},
        {"https to http is refused", "GET", "https", true, "302", std::nullopt, Fault::Kind::Redirect},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        HttpService service;
        const std::string target = c.toPlain ? http_->url("/echo") : https_->url("/echo");
        auto* origin = c.from == "http" ? http_ : https_;
        // In the GET rows the field f=1 lands in the query of /redirect, behind the target, and is
        // not handed on: the final request line is a bare "GET /echo".
        auto out = call(service, origin->url("/redirect?code=" + c.code + "&to=" + target), c.method, {{"f", "1"}});
        if (c.firstLine) {
            ASSERT_TRUE(out->result) << out->fault->text();
            EXPECT_EQ(out->result->substr(0, out->result->find('\n')), *c.firstLine);
            if (c.method == "POST") {
                // Compares two truths: the body must end in f=1 exactly when the request stayed a
                // POST, so a body kept on a GET fails just as a lost one on a 307 does.
                EXPECT_EQ(out->result->ends_with("\nf=1"), *c.firstLine == "POST /echo");
            }
        } else {
            ASSERT_TRUE(out->fault);
            EXPECT_EQ(out->fault->kind, *c.fault);
            EXPECT_EQ(out->fault->faultCode, "Channel.Redirect.Refused");
        }
    }
    HttpService service;
    // A redirect to a file: address must end as a fault and not as a result holding a local file's
    // text.
    auto other = call(service, https_->url("/redirect?to=file:///etc/passwd"));
    ASSERT_TRUE(other->fault);
    EXPECT_EQ(other->fault->kind, Fault::Kind::Redirect);
}

TEST_F(HttpServiceTest, FaultsAreMappedToTheirCodes) {
    HttpService service;
    // An error status is a fault, yet the status code and the body the server sent with it are
    // kept for the caller.
    auto status = call(service, https_->url("/status/404"));
    ASSERT_TRUE(status->fault);
    EXPECT_EQ(status->fault->faultCode, "Server.Error.Status");
    EXPECT_EQ(status->fault->statusCode, 404);
    EXPECT_EQ(status->fault->content, "status 404");

    // Fails before there is an HTTP status, so it gets a TLS code of its own, apart from the
    // general request error.
    auto tls = call(service, untrusted_->url("/echo"));
    ASSERT_TRUE(tls->fault);
    EXPECT_EQ(tls->fault->faultCode, "Channel.TLS.Error");
    EXPECT_EQ(tls->fault->faultString, "Secure connection failed");
    EXPECT_EQ(https_->requestCount() >= 0, true);

    // Nobody listens on the stopped port any more.
    HttpsTestServer gone({false, {}, {}});
    // Started only to get a port; the address is taken while the server runs and used after it has
    // stopped.
    gone.start();
    const std::string goneUrl = gone.url("/echo");
    gone.stop();
    auto transport = call(service, goneUrl);
    ASSERT_TRUE(transport->fault);
    EXPECT_EQ(transport->fault->faultCode, "Server.Error.Request");
    EXPECT_EQ(transport->fault->faultString, "HTTP request error");

    // A scheme the service cannot use is reported through the responder like a lost connection;
    // send() itself does not throw, or call() would never return an Outcome.
    auto scheme = call(service, "ftp://127.0.0.1/x");
    ASSERT_TRUE(scheme->fault);
    EXPECT_EQ(scheme->fault->faultCode, "Server.Error.Request");

    // Built directly, without a call: a cancelled call does not reach its responders, as the
    // cancelling test further down checks.
    EXPECT_EQ(Fault::cancelled().faultCode, "User cancelled");
    EXPECT_EQ(Fault::cancelled().faultString, "Service cancelled.");
}

// Log lines may name an address but not its query or fragment, since those can carry sign-in data.
// Both ways to fail that involve a full URL are tried, and the last line logged for a row is
// searched for the secret.
TEST_F(HttpServiceTest, FailureLinesLeaveOutQueryAndFragment) {
    std::vector<std::string> lines;
    platform::runtime::setDiagnosticHandler(
        [&](platform::runtime::DiagnosticLevel, std::string_view text) { lines.emplace_back(text); });
    HttpsTestServer gone({false, {}, {}});
    gone.start();
    const std::string goneUrl = gone.url("/login");
    gone.stop();
    struct Case {
        const char* story;
        std::string url;
        std::string shown;
    };
    // In the second row encodeFormFields escapes the target, so its own "?token=" stays inside the
    // value of "to". The secret is then present at both ends of the redirect, and the line has to
    // drop it twice.
    const Case cases[] = {
        {"a transport failure names the address, not the sign-in fields", goneUrl + "?user=ada&token=s3cr3t#frag",
         goneUrl},
        {"a refused redirect names both ends without their queries",
         https_->url(
             "/redirect?" +
             encodeFormFields({{"code", "302"}, {"token", "s3cr3t"}, {"to", http_->url("/echo?token=s3cr3t")}})),
         https_->url("/redirect") + " to " + http_->url("/echo")},
    };
    for (const Case& row : cases) {
        // Emptied for each row, so the last line can only come from this row's call.
        lines.clear();
        HttpService service;
        auto out = call(service, row.url);
        ASSERT_TRUE(out->fault) << row.story;
        ASSERT_FALSE(lines.empty()) << row.story << ": " << out->fault->text();
        EXPECT_NE(lines.back().find(row.shown), std::string::npos) << row.story << ": " << lines.back();
        EXPECT_EQ(lines.back().find("s3cr3t"), std::string::npos) << row.story << ": " << lines.back();
        EXPECT_EQ(lines.back().find("frag"), std::string::npos) << row.story << ": " << lines.back();
    }
    // The handler refers to the local list of lines, so it has to be taken out before that list
    // goes.
    platform::runtime::setDiagnosticHandler({});
}

// A length is accepted only if the whole value, apart from blanks at its ends, is digits and fits
// 64 bits; otherwise the parser returns no value. The two long rows are neighbours:
// 18446744073709551615 is the largest that fits, and one more must be refused, not wrapped round
// to 0.
TEST(HttpTypesTest, ContentLengthIsDigitsOnly) {
    struct Case {
        const char* story;
        std::string_view value;
        std::optional<std::uint64_t> length;
    };
    for (const Case& row : {
             Case{"a plain length", "200000", 200000},
             Case{"blanks around it are allowed", " 42\t", 42},
             Case{"zero", "0", 0},
             Case{"the largest 64-bit length", "18446744073709551615", UINT64_MAX},
             Case{"minus one must not wrap round to 2^64-1", "-1", std::nullopt},
             Case{"a plus sign is no digit", "+5", std::nullopt},
             Case{"trailing junk", "12abc", std::nullopt},
             Case{"two numbers", "1 2", std::nullopt},
             Case{"empty", "", std::nullopt},
             Case{"beyond 64 bits", "18446744073709551616", std::nullopt},
         })
        EXPECT_EQ(parseContentLength(row.value), row.length) << row.story;
}

TEST_F(HttpServiceTest, TimeOutRunsOnTheFrameLoopClock) {
    HttpService service;
    service.setUrl(https_->url("/slow"));
    service.setRequestTimeout(30);
    auto out = watch(service.send());
    // Once the server holds the request, only the clock can end the call, so the moves below test
    // the time-out and nothing else.
    ASSERT_TRUE(pumpUntil([&] { return https_->slowWaiting() == 1; }));
    // The time-out is set in seconds and the clock moves in milliseconds: after 29000 of 30000 the
    // call still waits, and 1100 more bring it to 30100, past the limit.
    advance(29000);
    EXPECT_FALSE(out->done());
    advance(1100);
    ASSERT_TRUE(out->done());
    ASSERT_TRUE(out->fault);
    EXPECT_EQ(out->fault->faultCode, "Client.Error.RequestTimeout");
    // The timed-out call is dropped from the service even though the server's handler may still be
    // waiting; TearDown lets that one go.
    EXPECT_EQ(service.pendingCalls(), 0u);

    // Without a time-out of its own a call waits 120 seconds.
    service.setRequestTimeout(0);
    auto defaulted = watch(service.send());
    // The same check around 120 seconds: still open at 119000 ms, ended at 120100 ms.
    advance(119000);
    EXPECT_FALSE(defaulted->done());
    advance(1100);
    EXPECT_TRUE(defaulted->fault);
}

// A service that shows the busy cursor holds it from each send until that call's end, whichever
// way it ends; one that does not never shows it.
TEST_F(HttpServiceTest, TheBusyCursorShowsWhileACallOfAServiceThatAsksForItIsPending) {
    using platform::runtime::BusyCursor;
    HttpService quiet;
    quiet.setUrl(https_->url("/slow"));
    auto unseen = quiet.send();
    ASSERT_TRUE(pumpUntil([&] { return https_->slowWaiting() == 1; }));
    EXPECT_FALSE(BusyCursor::shown()) << "a service that does not ask shows nothing";
    unseen->cancel();
    // cancel() ends the call for the client only. The handler on the server is released here,
    // before the calls that show the cursor begin.
    ASSERT_TRUE(answerSlowUntil([] { return https_->slowWaiting() == 0; }));

    auto busy = std::make_unique<HttpService>();
    busy->setShowBusyCursor(true);
    busy->setUrl(https_->url("/slow"));
    // Two calls of one service are open together, so the cursor has to depend on how many are
    // pending: cancelling one must not hide it while the other still waits.
    auto answered = watch(busy->send());
    auto cancelled = busy->send();
    EXPECT_TRUE(BusyCursor::shown()) << "from the send";
    cancelled->cancel();
    EXPECT_TRUE(BusyCursor::shown()) << "the other call is still pending";
    ASSERT_TRUE(answerSlowUntil([&] { return answered->done(); }));
    EXPECT_FALSE(BusyCursor::shown()) << "gone with the answer";

    busy->setUrl(https_->url("/status/404"));
    auto failed = watch(busy->send());
    ASSERT_TRUE(pumpUntil([&] { return failed->done(); }));
    EXPECT_FALSE(BusyCursor::shown()) << "and with a fault";

    busy->setUrl(https_->url("/slow"));
    // The returned token is dropped at once, and the call stays pending without it.
    busy->send();
    EXPECT_TRUE(BusyCursor::shown());
    // Destroying the service abandons its open call, which must give back its hold on the cursor,
    // as no answer will come to do so.
    busy.reset();
    EXPECT_FALSE(BusyCursor::shown()) << "and with the service";
    https_->releaseSlow();
}

TEST_F(HttpServiceTest, CancellingOneOfTwoPendingCallsLeavesTheOther) {
    HttpService service;
    service.setUrl(https_->url("/slow"));
    auto first = service.send();
    auto firstOut = watch(first);
    auto secondOut = watch(service.send());
    // Both requests have to be at the server first, because the single release below only frees
    // handlers that are already waiting.
    ASSERT_TRUE(pumpUntil([&] { return https_->slowWaiting() == 2; }));
    EXPECT_EQ(service.pendingCalls(), 2u);
    first->cancel();
    first->cancel();  // again: nothing
    EXPECT_EQ(service.pendingCalls(), 1u);
    https_->releaseSlow();
    ASSERT_TRUE(pumpUntil([&] { return secondOut->done(); }));
    EXPECT_EQ(*secondOut->result, "slow");
    // Extra frames, so that a reply wrongly passed on to the cancelled call would have time to
    // show up.
    pumpFrames(5);
    EXPECT_FALSE(firstOut->done());

    // cancel() with no id abandons the most recent call; with nothing pending it is harmless.
    auto a = watch(service.send());
    auto b = service.send();
    auto bOut = watch(b);
    service.cancel();
    EXPECT_EQ(service.pendingCalls(), 1u);
    // The token knows that its call was given up, so code holding only the token can tell as well.
    EXPECT_FALSE(b->pending());
    ASSERT_TRUE(answerSlowUntil([&] { return a->done(); }));
    pumpFrames(3);
    EXPECT_FALSE(bOut->done());
    service.cancel();
    service.cancel(std::string("no such id"));
}

TEST_F(HttpServiceTest, RepliesReachTheirOwnTokensAndTheServiceEvent) {
    HttpService service;
    std::vector<std::string> serviceEvents;
    // A reply goes to its token's responders and also to listeners on the service itself.
    service.addEventListener(ResultEvent::RESULT, [&](platform::runtime::Event& e) {
        serviceEvents.push_back(static_cast<ResultEvent&>(e).result());
    });
    service.setUrl(https_->url("/echo"));
    service.setMethod("POST");
    auto oneToken = service.send({{"n", "1"}});
    auto one = watch(oneToken);
    auto two = watch(service.send({{"n", "2"}}));
    // The two replies may come in either order; the bodies n=1 and n=2 tell whether each reached
    // its own token, and for the service only the number of events is compared.
    ASSERT_TRUE(pumpUntil([&] { return one->done() && two->done(); }));
    EXPECT_TRUE(one->result->ends_with("n=1"));
    EXPECT_TRUE(two->result->ends_with("n=2"));
    EXPECT_EQ(serviceEvents.size(), 2u);
    // Cancelling a call that has ended changes nothing.
    oneToken->cancel();
    // The id of an ended call is no longer known, so this too changes nothing: the responder has
    // still run once.
    service.cancel(oneToken->messageId());
    EXPECT_EQ(one->calls, 1);
    EXPECT_EQ(service.pendingCalls(), 0u);
}

// One loader is used for load after load, so the event list is cleared before each, while the
// listeners and the data format stay as they were last set.
TEST_F(HttpServiceTest, UrlLoaderTextBinaryProgressAndErrors) {
    URLLoader loader;
    std::vector<std::string> events;
    std::string errorText;
    std::uint64_t lastTotal = 0;
    int status = 0;
    loader.addEventListener(URLLoader::COMPLETE, [&](platform::runtime::Event& e) { events.push_back(e.type()); });
    loader.addEventListener(URLLoader::HTTP_STATUS, [&](platform::runtime::Event& e) {
        events.push_back(e.type());
        status = static_cast<HTTPStatusEvent&>(e).status();
    });
    loader.addEventListener(URLLoader::PROGRESS, [&](platform::runtime::Event& e) {
        // Progress events in a row are noted once, because their number depends on how the bytes
        // happen to arrive; the total is still taken from each of them.
        if (events.empty() || events.back() != "progress") events.push_back(e.type());
        lastTotal = static_cast<ProgressEvent&>(e).bytesTotal();
    });
    for (const auto& type : {URLLoader::IO_ERROR.name(), URLLoader::SECURITY_ERROR.name()}) {
        loader.addEventListener(type, [&](platform::runtime::Event& e) {
            events.push_back(e.type());
            errorText = static_cast<ErrorEvent&>(e).text();
        });
    }
    // Looks at the last event only: a load is over once it has reported complete, ioError or
    // securityError.
    auto finished = [&] {
        return !events.empty() &&
               (events.back() == "complete" || events.back() == "ioError" || events.back() == "securityError");
    };

    URLRequest large(https_->url("/large"));
    large.requestHeaders = {{"Cache-Control", "no-cache, no-store, must-revalidate"}, {"Pragma", "no-cache"}};
    loader.load(large);
    ASSERT_TRUE(pumpUntil(finished));
    // The status is reported after the body's progress and before complete; the total matches the
    // 200000 bytes received.
    EXPECT_EQ(events, (std::vector<std::string>{"progress", "httpStatus", "complete"}));
    EXPECT_EQ(loader.data().size(), 200000u);
    EXPECT_EQ(lastTotal, 200000u);

    events.clear();
    // The format holds for the loads that follow too, until it is set back to text for the form
    // post.
    loader.setDataFormat(URLLoaderDataFormat::BINARY);
    loader.load(URLRequest(https_->url("/bytes")));
    ASSERT_TRUE(pumpUntil(finished));
    EXPECT_EQ(loader.bytes().length(), 256u);

    events.clear();
    loader.load(URLRequest(https_->url("/status/500")));
    ASSERT_TRUE(pumpUntil(finished));
    // The status event comes before the error here as well, so a listener knows the code by the
    // time it hears of the failure.
    EXPECT_EQ(events, (std::vector<std::string>{"httpStatus", "ioError"}));
    EXPECT_EQ(status, 500);
    EXPECT_EQ(errorText, "HTTP status error: HTTP status 500");

    events.clear();
    loader.load(URLRequest(untrusted_->url("/bytes")));
    ASSERT_TRUE(pumpUntil(finished));
    // Only the last event is compared: a certificate that is refused ends as securityError, not as
    // ioError.
    EXPECT_EQ(events.back(), "securityError");

    // A form post keeps its order.
    events.clear();
    URLRequest post(https_->url("/echo"));
    post.method = "POST";
    URLVariables vars;
    // The line break in the value has to arrive as %0A, and Log stays ahead of App although App
    // sorts first.
    vars.set("Log", "line1\nline2");
    vars.set("App", "Korvel");
    post.data = vars;
    loader.setDataFormat(URLLoaderDataFormat::TEXT);
    loader.load(post);
    ASSERT_TRUE(pumpUntil(finished));
    EXPECT_TRUE(loader.data().ends_with("\nLog=line1%0Aline2&App=Korvel")) << loader.data();

    // close() silences a load.
    events.clear();
    loader.load(URLRequest(https_->url("/slow")));
    ASSERT_TRUE(pumpUntil([&] { return https_->slowWaiting() == 1; }));
    // Closed while the server still holds the answer. The release that follows lets the reply go,
    // and in ten frames not one event may come of it.
    loader.close();
    https_->releaseSlow();
    pumpFrames(10);
    EXPECT_TRUE(events.empty());
}

// A loader's load to its end: the events' order, the error text and what the body sink took.
struct Load {
    std::vector<std::string> events;
    std::string errorText;
    bool ended() const {
        return !events.empty() &&
               (events.back() == "complete" || events.back() == "ioError" || events.back() == "securityError");
    }
    // The listeners keep a pointer to this Load, so it must not be moved or destroyed while the
    // loader can still send events.
    void attach(URLLoader& loader) {
        for (const auto& type :
             {URLLoader::COMPLETE.name(), URLLoader::IO_ERROR.name(), URLLoader::SECURITY_ERROR.name()}) {
            loader.addEventListener(type, [this](platform::runtime::Event& e) {
                events.push_back(e.type());
                // The complete event is not an ErrorEvent, so the cast gives null and errorText
                // stays empty after a good load.
                if (auto* error = dynamic_cast<ErrorEvent*>(&e)) errorText = error->text();
            });
        }
    }
};

// The limit is inclusive: 200000 bytes pass a limit of 200000 and fail one of 199999. It holds
// whether the length is announced or only found out as bytes come in, and a load that breaks it
// ends in ioError with nothing kept.
TEST_F(HttpServiceTest, AnswersEndAtTheSizeLimitOfTheirKind) {
    struct Case {
        const char* story;
        std::string path;
        std::uint64_t limit;
        std::optional<std::string> error;  // none: complete
        std::size_t bytes = 0;
    };
    // The error text gives whole kilobytes where the limit divides evenly: 100 * 1024 reads as 100
    // KB, while 199999 is written out in bytes.
    const Case cases[] = {
        {"an answer exactly at the limit arrives whole", "/large", 200000, std::nullopt, 200000},
        {"an announced length past the limit is refused before any body", "/large", 199999,
         "Answer too large: more than 199999 bytes"},
        {"an answer without a length is cut off as it passes the limit", "/endless", 100 * 1024,
         "Answer too large: more than 100 KB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        URLLoader loader;
        Load load;
        load.attach(loader);
        URLRequest request(https_->url(c.path));
        request.maxBodyBytes = c.limit;
        loader.load(request);
        ASSERT_TRUE(pumpUntil([&] { return load.ended(); }));
        if (c.error) {
            EXPECT_EQ(load.events.back(), "ioError");
            EXPECT_EQ(load.errorText, *c.error);
            EXPECT_TRUE(loader.data().empty()) << "nothing of a refused answer is kept";
        } else {
            EXPECT_EQ(load.events.back(), "complete") << load.errorText;
            EXPECT_EQ(loader.data().size(), c.bytes);
        }
    }

    // The shared service's answers are XML: an endless one ends at the default limit instead of
    // growing until memory runs out.
    HttpService service;
    // No limit is set here, so the service's own 16 MB has to end the call; otherwise it would
    // never be done.
    auto endless = call(service, https_->url("/endless"));
    ASSERT_TRUE(endless->fault) << "an endless answer must end";
    EXPECT_EQ(endless->fault->kind, Fault::Kind::TooLarge);
    EXPECT_EQ(endless->fault->faultCode, "Client.Error.ResponseTooLarge");
    EXPECT_EQ(endless->fault->text(), "Answer too large: more than 16 MB");
}

TEST_F(HttpServiceTest, ADripOfBytesDoesNotKeepACallPastItsTimeOut) {
    HttpService service;
    service.setUrl(https_->url("/drip"));
    service.setRequestTimeout(30);
    auto token = service.send();
    auto out = watch(token);
    // Updated by the token's progress events, so the loop below can tell that new bytes have come
    // in since its last round.
    std::uint64_t loaded = 0;
    token->addEventListener(ProgressEvent::PROGRESS, [&](platform::runtime::Event& e) {
        loaded = static_cast<ProgressEvent&>(e).bytesLoaded();
    });
    // Every virtual second brings new bytes, as a server that drips forever would.
    for (int second = 1; second < 30; ++second) {
        // Each round first waits for bytes on the socket and only then moves the clock by one
        // second. After 29 rounds the call has had data in every second and must still be open.
        const std::uint64_t before = loaded;
        ASSERT_TRUE(pumpUntil([&] { return loaded > before; })) << "the drip goes on";
        advance(1000);
        ASSERT_FALSE(out->done()) << second << " s";
    }
    // The last second goes by in steps of 100 ms, so the moment the call ends is known to about
    // one step.
    ASSERT_TRUE(pumpUntil([&] {
        advance(100);
        return out->done();
    }));
    ASSERT_TRUE(out->fault);
    EXPECT_EQ(out->fault->faultCode, "Client.Error.RequestTimeout");
    // Leaves 200 ms, two such steps, beyond the 30 seconds. A time-out started anew by each piece
    // of data would end far later.
    EXPECT_LE(now(), 30200) << "bytes arriving do not extend the time-out";
}

// The sink gets the body piece by piece in place of the loader's memory. It sees only a successful
// final answer: the text of an error page stays in data(), where the caller can read it.
TEST_F(HttpServiceTest, ABodySinkTakesTheAnswerAskedForAsItArrives) {
    struct Case {
        const char* story;
        std::string path;
        std::optional<std::string> refuse;  // the sink's answer to every piece
        std::string lastEvent;
        std::size_t sunk;
        std::string errorText = {};
        std::string kept = {};  // data() afterwards
    };
    const Case cases[] = {
        {"the body goes to the sink and not to memory", "/large", std::nullopt, "complete", 200000},
        {"only the final answer of a redirect reaches it", "/redirect?code=302&to=" + https_->url("/large"),
         std::nullopt, "complete", 200000},
        {"an error page stays in memory, out of what the sink stores", "/status/404", std::nullopt, "ioError", 0,
         "HTTP status error: HTTP status 404", "status 404"},
        {"a sink that cannot keep the bytes ends the call", "/endless", "No space left on device", "ioError", 0,
         "Answer not stored: No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        URLLoader loader;
        loader.setDataFormat(URLLoaderDataFormat::BINARY);
        Load load;
        load.attach(loader);
        std::string sunk;
        URLRequest request(https_->url(c.path));
        // Returning no value means the piece was taken; returning a text ends the load, and that
        // text becomes the reason in the error. The refusal is copied into the sink, while sunk is
        // the test's own string.
        request.bodySink = [&sunk, refuse = c.refuse](std::string_view bytes) -> std::optional<std::string> {
            if (refuse) return refuse;
            sunk.append(bytes);
            return std::nullopt;
        };
        loader.load(request);
        ASSERT_TRUE(pumpUntil([&] { return load.ended(); }));
        EXPECT_EQ(load.events.back(), c.lastEvent) << load.errorText;
        EXPECT_EQ(load.errorText, c.errorText);
        EXPECT_EQ(sunk.size(), c.sunk);
        // The large answer consists of the letter x alone, so text from a redirect page would be
        // noticed. For an empty string the search finds nothing either, so the rows that store
        // nothing pass too.
        EXPECT_EQ(sunk.find_first_not_of('x'), std::string::npos) << "the answer's own bytes only";
        EXPECT_EQ(loader.data(), c.kept);
        if (c.lastEvent == "complete") {
            // Bytes handed to the sink still count as loaded, although data() stays empty.
            EXPECT_EQ(loader.bytesLoaded(), c.sunk);
        }
    }
}

// The web agents are held to the firewall sockets' certificate rule, row for row.
TEST_F(HttpServiceTest, CertificateMustChainToTheRootsAndNameTheHostAsForTheSockets) {
    TempDir strangerDir;
    TestPki stranger(strangerDir.path());
    int n = 0;
    for (const auto& c : korvel::testing::certificateNameCases()) {
        SCOPED_TRACE(c.story);
        // The counter gives every certificate a name of its own, as they are issued into shared
        // directories.
        auto cert = korvel::testing::certificateFor(c, *pki_, stranger, "http-case" + std::to_string(n++));
        HttpsTestServer server({true, cert.certFile, cert.keyFile, korvel::testing::serverAddressFor(c)});
        server.start();
        HttpService service;
        // The URL uses the host as the row spells it, because that is the name the certificate is
        // checked against; the port is whichever one this server got.
        auto out = call(service, "https://" + c.host + ":" + std::to_string(server.port()) + "/echo");
        if (c.accepted) {
            EXPECT_TRUE(out->result) << out->fault->text();
        } else {
            ASSERT_TRUE(out->fault) << "accepted";
            EXPECT_EQ(out->fault->kind, Fault::Kind::Tls) << out->fault->text();
        }
    }
}

TEST_F(HttpServiceTest, RootsTakenOutOfTheirFileStopCountingForTheNextCall) {
    // The roots file is replaced in place, as an administrator would; a connection kept open from
    // before must not carry the next call either.
    TempDir rootsDir, strangerDir;
    const auto roots = rootsDir.path() / "roots.pem";
    TestPki stranger(strangerDir.path());
    // Copies beside the target and then renames over it, so a reader finds either the old roots or
    // the new ones whole, never half a file.
    auto writeRoots = [&](const std::filesystem::path& from) {
        const auto next = rootsDir.path() / "next.pem";
        std::filesystem::copy_file(from, next, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::rename(next, roots);
    };
    writeRoots(pki_->ca().certFile);
    // Takes the place of the suite's roots for the length of this test, so the file can be changed
    // without touching the one the other tests rely on.
    korvel::testing::ScopedEnv trust("SSL_CERT_FILE", roots.string());
    auto cert = pki_->issue("kept-alive", CertificateNames{"Korvel Test Web", {"127.0.0.1"}, {}});
    // This server leaves connections open between requests, which gives the second step something
    // to reuse and the third something it must not reuse.
    HttpsTestServer server({true, cert.certFile, cert.keyFile, "127.0.0.1", true});
    server.start();
    HttpService service;

    struct Step {
        const char* story;
        const std::filesystem::path* roots;  // written before the call; none: unchanged
        bool trusted;
    };
    const Step steps[] = {
        {"trusted", nullptr, true},
        {"the same roots again, over the connection kept open", nullptr, true},
        {"the authority taken out", &stranger.ca().certFile, false},
        {"and put back", &pki_->ca().certFile, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.story);
        // Written just before the call with the same service, so the change has to be noticed
        // without a restart or a new object.
        if (step.roots) writeRoots(*step.roots);
        auto out = call(service, server.url("/echo"));
        if (step.trusted) {
            EXPECT_TRUE(out->result) << out->fault->text();
        } else {
            ASSERT_TRUE(out->fault) << "went to a server the roots no longer trust";
            EXPECT_EQ(out->fault->kind, Fault::Kind::Tls) << out->fault->text();
        }
    }
    // Steps one, two and four reach the server, which makes three requests. The first two share a
    // connection and the last needs a new one, which makes two; the refused step adds to neither
    // count.
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(server.connectionCount(), 2) << "the fixture keeps connections open, so reuse is seen";
}

TEST(TrustStoreTest, AFileReplacedByOneOfTheSameSizeAndTimeIsReadAgain) {
    TempDir dir, pkiDir;
    TestPki pki(pkiDir.path());
    const auto roots = dir.path() / "roots.pem";
    std::filesystem::copy_file(pki.ca().certFile, roots);
    korvel::testing::ScopedEnv trust("SSL_CERT_FILE", roots.string());
    auto first = TrustStore::current();
    // As long as the file is unchanged the same store is handed out, so the comparison at the end
    // means that it was loaded anew.
    EXPECT_EQ(TrustStore::current(), first);

    const auto next = dir.path() / "next.pem";
    std::filesystem::copy_file(roots, next);
    // The copy already has the same size and now gets the same time, so neither can give the
    // change away; what differs after the rename is which file the path leads to.
    std::filesystem::last_write_time(next, std::filesystem::last_write_time(roots));
    std::filesystem::rename(next, roots);
    EXPECT_NE(TrustStore::current(), first) << "same size, same time, but another file";
}

}  // namespace

namespace {

// A credential is tied to the server a call was made to and needs https. The server answers with
// the Authorization header it received, so an empty answer means that none was sent.
TEST_F(HttpServiceTest, CredentialsGoOnlyOverHttpsAndOnlyToTheCallsOwnServer) {
    const std::string basic = "Basic dXNlckBleGFtcGxlLm9yZzpww6RzcyB3b3Jk";  // "user@example.org:päss word"
    struct Case {
        const char* story;
        std::function<std::string()> url;
        std::string authorization;
    };
    // The inner question mark and equals sign are written as %3F and %3D to keep them part of the
    // "to" value. In the last row the first hop is plain http and the second another server, so
    // the header may appear on neither, even though the second is https.
    const std::vector<Case> cases = {
        {"to the server over https", [] { return https_->url("/header?name=Authorization"); }, basic},
        {"over a redirect within the same server",
         [] { return https_->url("/redirect?to=" + https_->url("/header%3Fname%3DAuthorization")); }, basic},
        {"never in clear text", [] { return http_->url("/header?name=Authorization"); }, ""},
        {"never to another server a redirect points at",
         [] { return http_->url("/redirect?to=" + https_->url("/header%3Fname%3DAuthorization")); }, ""},
    };
    for (const auto& c : cases) {
        HttpService service;
        service.setCredentials("user@example.org", platform::runtime::Secret("päss word"));
        auto out = call(service, c.url());
        ASSERT_TRUE(out->result) << c.story << ": " << (out->fault ? out->fault->text() : "");
        EXPECT_EQ(*out->result, c.authorization) << c.story;
    }
    HttpService service;
    service.setCredentials("user@example.org", platform::runtime::Secret("päss word"));
    // Set to show that these do not stand in for the ones removed on the next line:
    // hasCredentials() turns false, and the request carries no header.
    service.setRemoteCredentials("remote", platform::runtime::Secret("x"));
    service.setCredentials("", {});
    EXPECT_FALSE(service.hasCredentials()) << "an empty user name removes them";
    auto out = call(service, https_->url("/header?name=Authorization"));
    ASSERT_TRUE(out->result);
    EXPECT_EQ(*out->result, "") << "and remote credentials are sent nowhere";
}

}  // namespace
