// The product's own TLS socket against the sim's firewalls: the certificates the sim makes are
// the ones the program trusts, and a wrong-address certificate is the one it refuses.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <pugixml.hpp>

#include "platform/net/HttpService.hpp"
#include "platform/net/NetEvents.hpp"
#include "platform/net/Responder.hpp"
#include "platform/net/SecureSocket.hpp"
#include "platform/runtime/ByteArray.hpp"
#include "sim/Rmc1Frame.hpp"
#include "sim/testing/SimProcess.hpp"
#include "support/VirtualTime.hpp"
#include "support/net/PumpUntil.hpp"
#include "support/net/TestPki.hpp"

namespace tools::sim {
namespace {

using platform::net::SecureSocket;
using platform::net::Socket;

class SimPlatformClient : public korvel::testing::VirtualTimeTest {};

TEST_F(SimPlatformClient, SecureSocketTrustsTheFirewallAndRefusesTheImpostor) {
    testing::SimProcess sim(nlohmann::json::parse(R"({"firewalls": [
        {"id": "office", "address": "127.0.0.2", "accounts": [{"user": "alice", "password": "fw-secret"}]},
        {"id": "impostor", "address": "127.0.0.3", "mode": "wrong-certificate"}]})"));
    // OpenSSL's default verify paths consult this variable, so it has to name the sim's CA bundle
    // before the first socket connects.
    korvel::testing::ScopedEnv trust("SSL_CERT_FILE", sim.caBundle().string());

    auto socket = std::make_shared<SecureSocket>();
    std::string error;
    bool connected = false;
    // The listeners only note the outcome in the locals they capture by reference; the pumpUntil
    // calls do the waiting.
    socket->addEventListener(Socket::CONNECT, [&](platform::runtime::Event&) { connected = true; });
    socket->addEventListener(Socket::IO_ERROR, [&](platform::runtime::Event& e) {
        // Listeners receive the base Event, so the error text is reachable only after the cast to
        // ErrorEvent.
        if (auto* err = dynamic_cast<platform::net::ErrorEvent*>(&e)) error = err->text();
    });
    socket->connect("127.0.0.2", sim.firewall("office").port);
    // Waiting for either outcome lets a failed connection end the wait at once and show its text
    // in the next assertion.
    ASSERT_TRUE(korvel::testing::pumpUntil([&] { return connected || !error.empty(); }));
    ASSERT_TRUE(connected) << error;
    EXPECT_EQ(socket->serverCertificateStatus(), platform::net::CertificateStatus::Trusted);

    const Bytes request = encodeRequest(rmc1::COMMAND_AUTH, "alice", "fw-secret");
    platform::runtime::ByteArray out;
    out.writeBytes(request.data(), request.size());
    socket->writeBytes(out);
    socket->flush();
    // The reads below expect the full reply, so wait until all of its bytes are buffered.
    ASSERT_TRUE(korvel::testing::pumpUntil([&] { return socket->bytesAvailable() >= rmc1::AUTH_REPLY_SIZE; }));
    // Read as the client reads the authentication reply: the status is the sixth field.
    EXPECT_EQ(socket->readInt(), std::int32_t(rmc1::MAGIC));
    // The four reads without a check step over fields by their width; changing one of their types
    // would shift the status read that follows.
    socket->readShort();
    socket->readInt();
    socket->readInt();
    socket->readInt();
    EXPECT_EQ(socket->readShort(), 0);
    socket->close();

    auto impostor = std::make_shared<SecureSocket>();
    std::string refused;
    impostor->addEventListener(Socket::IO_ERROR, [&](platform::runtime::Event& e) {
        if (auto* err = dynamic_cast<platform::net::ErrorEvent*>(&e)) refused = err->text();
    });
    // This socket has no CONNECT listener: if the certificate were accepted, refused would stay
    // empty and the wait would fail.
    impostor->connect("127.0.0.3", sim.firewall("impostor").port);
    ASSERT_TRUE(korvel::testing::pumpUntil([&] { return !refused.empty(); }));
    EXPECT_EQ(refused, Socket::TEXT_INVALID_CERTIFICATE);
    EXPECT_EQ(impostor->serverCertificateStatus(), platform::net::CertificateStatus::Invalid);
}

// Signs in and fetches the own list as the program's HTTP layer does: ordered form fields, the
// redirect followed, the session kept in the service's cookie jar.
TEST_F(SimPlatformClient, HttpServiceSignsInAndKeepsTheSession) {
    testing::SimProcess sim(nlohmann::json::parse(R"({
        "firewalls": [{"id": "office", "address": "127.0.0.2", "accounts": [{"user": "alice", "password": "p"}]}],
        "accounts": [{"user": "alice@example.com", "password": "web-secret", "firewalls": ["office"]}]})"));
    korvel::testing::ScopedEnv trust("SSL_CERT_FILE", sim.caBundle().string());
    // Keeps a proxy configured in the environment from being used for the loopback address of the
    // sim.
    korvel::testing::ScopedEnv noProxy("no_proxy", "127.0.0.1,localhost");

    platform::net::HttpService service;
    // Sends one request, pumps until it has a result or a fault, and returns the text of the
    // root's status element. The responder writes to locals by reference, so the call must not
    // return before one of them is set. Paths come without a leading slash because they are
    // appended to the base URL.
    auto call = [&](const std::string& path, const std::string& method, const platform::net::FormFields& fields) {
        std::optional<std::string> result, fault;
        service.setUrl(sim.baseUrl() + path);
        service.setMethod(method);
        service.send(fields)->addResponder(std::make_shared<platform::net::Responder>(
            [&](platform::net::ResultEvent& e) { result = e.result(); },
            [&](platform::net::FaultEvent& e) { fault = e.fault().text(); }));
        EXPECT_TRUE(korvel::testing::pumpUntil([&] { return result || fault; })) << path;
        // The streamed text is evaluated only when the expectation fails, so *fault is read only
        // when a fault is there.
        EXPECT_FALSE(fault) << *fault;
        pugi::xml_document doc;
        // After a fault this parses an empty string, and the missing root then yields an empty
        // status.
        doc.load_string(result.value_or("").c_str());
        return std::string(doc.child("root").child_value("status"));
    };
    // The status comes from the page the sign-in redirects to, so this covers the login, the
    // redirect and the cookie sent along with it.
    EXPECT_EQ(call("names.nsf?login", "POST",
                   {{"username", "alice@example.com"},
                    {"redirectto", "Flex.nsf/XMLAuthenticationTest?app=Korvel"},
                    {"password", "web-secret"}}),
              "authenticated");
    EXPECT_EQ(call("Flex.nsf/XMLKorvelGetAppletConfig_v2_0?OpenAgent", "GET", {}), "authenticated");
    // The next request repeats the URL that has just succeeded; with the jar emptied, the lost
    // session is the only difference.
    service.clearCookies();
    EXPECT_EQ(call("Flex.nsf/XMLKorvelGetAppletConfig_v2_0?OpenAgent", "GET", {}), "session-not-authenticated");

    // The first HTTP record is the sign-in itself. Its form is an array of pairs, so the
    // comparison also checks the field order, and the password shows up masked.
    const auto signIn = testing::SimProcess::ofKind(sim.records(), "http").front();
    EXPECT_EQ(signIn["form"], nlohmann::json::parse(R"([["username","alice@example.com"],
        ["redirectto","Flex.nsf/XMLAuthenticationTest?app=Korvel"],["password","***"]])"));
}

}  // namespace
}  // namespace tools::sim
