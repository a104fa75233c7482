/*
 * Runs secure and plain sockets against servers in the same process and checks the events, bytes,
 * certificates and descriptors that result. The fixture makes one certificate authority for the
 * suite and points SSL_CERT_FILE at it, so a socket trusts the test servers unless a test names
 * other roots. A typical test starts a server, attaches a Recorder before connecting, then pumps
 * frames until the wanted event or byte count appears. Handshakes go on in TLS threads while
 * events reach listeners through frames, so some tests wait without frames to tell the two apart.
 */
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/NetErrors.hpp"
#include "platform/net/NetEvents.hpp"
#include "platform/net/SecureSocket.hpp"
#include "platform/net/Socket.hpp"
#include "platform/net/TlsHandshaker.hpp"
#include "platform/net/TrustStore.hpp"
#include "platform/runtime/ByteArray.hpp"
#include "platform/runtime/Secret.hpp"
#include "platform/runtime/SecretAllocator.hpp"
#include "support/HeapSecret.hpp"
#include "support/TempDir.hpp"
#include "support/net/CertificateNameCases.hpp"
#include "support/net/NetTest.hpp"
#include "support/net/PumpUntil.hpp"
#include "support/net/TestPki.hpp"
#include "support/net/TlsTestServer.hpp"

namespace {

using namespace platform::net;
using korvel::testing::CertCase;
using korvel::testing::CertificateNames;
using korvel::testing::pumpFrames;
using korvel::testing::pumpUntil;
using korvel::testing::TempDir;
using korvel::testing::TestCertificate;
using korvel::testing::TestPki;
using korvel::testing::TlsTestServer;

// A certificate's DER encoding from its PEM form; empty when it does not read.
std::vector<std::uint8_t> derOf(const std::string& pem) {
    // Each step runs only if the one before gave a result, and every path reaches the same frees
    // below, which accept null. The memory BIO reads straight from the string's own bytes, so the
    // text has to outlive it.
    std::vector<std::uint8_t> out;
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509* cert = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
    unsigned char* der = nullptr;
    // With a null output pointer OpenSSL allocates the buffer itself and returns its length. The
    // buffer is then the caller's to free, which is why it is copied into the vector first.
    const int length = cert ? i2d_X509(cert, &der) : -1;
    if (length > 0) out.assign(der, der + length);
    OPENSSL_free(der);
    X509_free(cert);
    BIO_free(bio);
    return out;
}

// Records the socket's events in order, with their texts and data sizes.
struct Recorder {
    // Event type names in order of arrival, repeats included, so a test can compare the whole
    // history and not just the presence of one event.
    std::vector<std::string> events;
    std::string lastError;
    // A running sum over the data events, not the amount still unread; reading from the socket
    // does not lower it.
    std::uint64_t dataBytes = 0;

    // The listeners hold this recorder's address, so it must not be moved or copied to another
    // place once attached. Attaching comes before the connect where a test needs every event,
    // since an error can be reported within the connect call itself.
    void attach(Socket& s) {
        for (const auto& type : {Socket::CONNECT, Socket::CLOSE}) {
            s.addEventListener(type, [this](platform::runtime::Event& e) { events.push_back(e.type()); });
        }
        s.addEventListener(Socket::IO_ERROR, [this](platform::runtime::Event& e) {
            events.push_back(e.type());
            // An event of another class still counts in the history; only its text is left out,
            // and the last text stays as it was.
            if (auto* err = dynamic_cast<ErrorEvent*>(&e)) lastError = err->text();
        });
        s.addEventListener(Socket::SOCKET_DATA, [this](platform::runtime::Event& e) {
            events.push_back(e.type());
            // Each event's count is added up, so a reply split over several events gives the same
            // total as one that came whole: 2 and 3 bytes make 5, as 5 at once does.
            if (auto* p = dynamic_cast<ProgressEvent*>(&e)) dataBytes += p->bytesLoaded();
        });
    }
    bool has(const std::string& type) const { return std::find(events.begin(), events.end(), type) != events.end(); }
    // True for either way a connection can finish. Waits include it so that a failed connection
    // ends the wait at once, with the error text at hand, and does not run to the time limit.
    bool ended() const { return has(Socket::CLOSE) || has(Socket::IO_ERROR); }
};

// Holds what is costly to make and the same for all tests: the directory, the authority, the
// server certificate and the environment setting. Tests share these and leave them unchanged; one
// that needs other roots sets its own scoped value over this one.
class SecureSocketTest : public korvel::testing::NetTest {
protected:
    // The order follows what each step needs: the authority is made in the directory, the
    // certificate is issued by the authority, and the environment variable names the authority's
    // file, which must exist by then.
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        pki_ = new TestPki(dir_->path());
        ipCert_ = new TestCertificate(pki_->issue("ip", CertificateNames{"Korvel Test Server", {"127.0.0.1"}, {}}));
        env_ = new korvel::testing::ScopedEnv("SSL_CERT_FILE", pki_->ca().certFile.string());
    }
    // Undone in reverse, so the environment stops naming the authority's file before the directory
    // that holds it goes.
    static void TearDownTestSuite() {
        delete env_;
        delete ipCert_;
        delete pki_;
        delete dir_;
    }

    // Starts a server with the given certificate and leaves its other options, such as the
    // versions and the extra chain, at their defaults. Tests that need those fill in the options
    // themselves. The reply matters to the mode that sends one and closes.
    static std::unique_ptr<TlsTestServer> server(const TestCertificate& cert, TlsTestServer::Mode mode,
                                                 const std::string& address = "127.0.0.1", std::string reply = {}) {
        TlsTestServer::Options o;
        o.address = address;
        o.mode = mode;
        o.certPem = cert.certPem;
        o.keyPem = cert.keyPem;
        o.reply = std::move(reply);
        return std::make_unique<TlsTestServer>(o);
    }

    // A plain TCP peer on loopback, closed when the test ends.
    struct PlainPeer {
        // A negative value means no descriptor is held, for this one and the peer alike, so
        // destruction works after a set-up that stopped halfway.
        int listener = -1;
        int peer = -1;
        void closePeer() {
            if (peer >= 0) ::close(peer);
            // Forgetting the number makes a second call harmless. Without it the destructor would
            // close the same number again, which by then may belong to another descriptor.
            peer = -1;
        }
        ~PlainPeer() {
            closePeer();
            if (listener >= 0) ::close(listener);
        }
    };
    // Connects the plain socket to a new peer and waits for its "connect".
    static void connectPlain(Socket& socket, Recorder& rec, PlainPeer& out) {
        // The assertions here return from this helper only, not from the test, so a caller has to
        // check HasFatalFailure() before going on.
        out.listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and the kernel picks a free one at the bind; getsockname then
        // tells which, for the connect below.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(out.listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(::listen(out.listener, 4), 0);
        socklen_t len = sizeof addr;
        ::getsockname(out.listener, reinterpret_cast<sockaddr*>(&addr), &len);
        rec.attach(socket);
        socket.connect("127.0.0.1", ntohs(addr.sin_port));
        // This blocks without running frames, so it relies on the connect call above having
        // already started the TCP connection. The "connect" event still needs the frames pumped
        // below.
        out.peer = ::accept(out.listener, nullptr, nullptr);
        ASSERT_GE(out.peer, 0);
        ASSERT_TRUE(pumpUntil([&] { return rec.has(Socket::CONNECT); }));
    }

    static TempDir* dir_;
    static TestPki* pki_;
    static TestCertificate* ipCert_;
    static korvel::testing::ScopedEnv* env_;
};
TempDir* SecureSocketTest::dir_ = nullptr;
TestPki* SecureSocketTest::pki_ = nullptr;
TestCertificate* SecureSocketTest::ipCert_ = nullptr;
korvel::testing::ScopedEnv* SecureSocketTest::env_ = nullptr;

TEST_F(SecureSocketTest, IpAddressNameIsTrustedAndEchoReadsAreBigEndianAndSigned) {
    auto srv = server(*ipCert_, TlsTestServer::Mode::Echo);
    auto socket = std::make_shared<SecureSocket>();
    Recorder rec;
    rec.attach(*socket);
    socket->connect("127.0.0.1", srv->port());
    // No frame has run since the connect, so no outcome has been taken in yet, however quick the
    // handshake was.
    EXPECT_EQ(socket->serverCertificateStatus(), CertificateStatus::Unknown);
    ASSERT_TRUE(pumpUntil([&] { return rec.has(Socket::CONNECT) || rec.ended(); }));
    ASSERT_EQ(rec.events, std::vector<std::string>{"connect"}) << rec.lastError;
    EXPECT_TRUE(socket->connected());
    EXPECT_EQ(socket->serverCertificateStatus(), CertificateStatus::Trusted);
    EXPECT_EQ(toText(socket->serverCertificateStatus()), "trusted");
    ASSERT_TRUE(socket->serverCertificate().has_value());

    // The values are chosen so that sign and width show: 4 bytes for the int, 2 for the short, 1
    // for the byte and 2 for the text make the 9 waited for below. The short 0xFFFE comes back as
    // -2 and the byte 0x80 as -128, since the reads extend the sign.
    socket->writeInt(-2);
    socket->writeShort(0xFFFE);
    socket->writeByte(0x80);
    socket->writeUTFBytes("ok");
    socket->flush();
    ASSERT_TRUE(pumpUntil([&] { return socket->bytesAvailable() >= 9; }));
    EXPECT_EQ(socket->readInt(), -2);
    EXPECT_EQ(socket->readShort(), -2);
    EXPECT_EQ(socket->readByte(), -128);
    EXPECT_EQ(socket->readUTFBytes(2), "ok");
    EXPECT_EQ(socket->bytesAvailable(), 0u);

    // More than one read chunk in one go.
    platform::runtime::ByteArray big;
    // The values run from 0 to 127 and start over, so bytes lost or put out of order in the middle
    // would show in the comparison, which a constant fill would hide.
    for (int i = 0; i < 10000; ++i) big.writeByte(i & 0x7F);
    socket->writeBytes(big);
    socket->flush();
    ASSERT_TRUE(pumpUntil([&] { return socket->bytesAvailable() >= 10000; }));
    platform::runtime::ByteArray back;
    socket->readBytes(back, 0, 10000);
    EXPECT_EQ(back.bytes(), big.bytes());

    socket->close();
    EXPECT_FALSE(socket->connected());
    // Closing is not repeatable: the first call ends the connection, and the second finds none and
    // throws.
    EXPECT_THROW(socket->close(), IOError);
}

// The certificate an idle connection does not keep a copy of is still the server's when asked for,
// while the connection is open and once it has ended, and is gone with the next connect.
TEST_F(SecureSocketTest, TheTrustedCertificateIsTheServersWhileConnectedAndAfterTheEnd) {
    const std::vector<std::uint8_t> expected = derOf(ipCert_->certPem);
    ASSERT_FALSE(expected.empty());
    auto srv = server(*ipCert_, TlsTestServer::Mode::Hold);
    // Both rounds are needed. Asking while open could itself be what makes the certificate
    // available later, so the second round asks for the first time only after the close.
    for (const bool askWhileOpen : {true, false}) {
        SecureSocket socket;
        Recorder rec;
        rec.attach(socket);
        socket.connect("127.0.0.1", srv->port());
        ASSERT_TRUE(pumpUntil([&] { return rec.has(Socket::CONNECT) || rec.ended(); }));
        ASSERT_TRUE(socket.connected()) << rec.lastError;
        if (askWhileOpen) {
            ASSERT_TRUE(socket.serverCertificate().has_value());
            EXPECT_EQ(*socket.serverCertificate(), expected);
        }
        socket.close();
        ASSERT_TRUE(socket.serverCertificate().has_value()) << "asked while open: " << askWhileOpen;
        EXPECT_EQ(*socket.serverCertificate(), expected) << "asked while open: " << askWhileOpen;
        // The same socket object is used again. No frame runs between this call and the check, so
        // a certificate found there could only be the earlier connection's.
        socket.connect("127.0.0.1", srv->port());
        EXPECT_FALSE(socket.serverCertificate().has_value()) << "a new connection has shown none yet";
    }
}

// A server that sends its authority after its own certificate, as servers mostly do: the
// connection lets go of the sent authority once verified, and goes on as before in both
// versions, through what the server sends after the handshake (its tickets in 1.3) and data
// both ways; the certificate is the server's own, while open and after the end. A lone
// connection leaves the tickets to its first read; connections whose handshakes end together
// take them on the TLS threads: both go on the same way.
TEST_F(SecureSocketTest, AServerThatSendsItsAuthorityTooIsTheSameConnection) {
    const std::vector<std::uint8_t> expected = derOf(ipCert_->certPem);
    ASSERT_FALSE(expected.empty());
    for (const auto versions : {TlsTestServer::Versions::Tls12Only, TlsTestServer::Versions::Tls13Only}) {
        for (const std::size_t together : {std::size_t{1}, std::size_t{8}}) {
            const std::string story =
                std::string(versions == TlsTestServer::Versions::Tls12Only ? "TLS 1.2" : "TLS 1.3") + ", " +
                std::to_string(together) + " connecting together";
            TlsTestServer::Options o;
            o.mode = TlsTestServer::Mode::Echo;
            o.versions = versions;
            o.certPem = ipCert_->certPem;
            o.keyPem = ipCert_->keyPem;
            // Makes the server send the authority's certificate after its own; the checks against
            // the expected bytes then also show that the socket does not give out the authority's
            // in its place.
            o.chainPem = pki_->ca().certPem;
            TlsTestServer srv(o);
            std::vector<std::unique_ptr<SecureSocket>> sockets;
            // Held by pointer because the vector grows after the listeners are attached: growth
            // moves the pointers, while each recorder stays at the address its listeners captured.
            std::vector<std::unique_ptr<Recorder>> recorders;
            for (std::size_t i = 0; i < together; ++i) {
                sockets.push_back(std::make_unique<SecureSocket>());
                recorders.push_back(std::make_unique<Recorder>());
                recorders.back()->attach(*sockets.back());
            }
            // All connects are issued before any frame is pumped, so that with eight sockets the
            // handshakes overlap.
            for (auto& socket : sockets) socket->connect("127.0.0.1", srv.port());
            // Every socket is connected and checked before any of them sends, so no data is read
            // while others are still waiting for their "connect".
            for (std::size_t i = 0; i < together; ++i) {
                SecureSocket& socket = *sockets[i];
                Recorder& rec = *recorders[i];
                ASSERT_TRUE(pumpUntil([&] { return rec.has(Socket::CONNECT) || rec.ended(); })) << story;
                ASSERT_TRUE(socket.connected()) << story << ": " << rec.lastError;
                EXPECT_EQ(socket.serverCertificateStatus(), CertificateStatus::Trusted) << story;
            }
            for (std::size_t i = 0; i < together; ++i) {
                SecureSocket& socket = *sockets[i];
                Recorder& rec = *recorders[i];
                // Two round trips, since the first read may also take in what the server sent
                // after its handshake. The second shows that the connection still works, and still
                // gives the same certificate, after that.
                for (const std::string text : {"first", "second"}) {
                    socket.writeUTFBytes(text);
                    socket.flush();
                    ASSERT_TRUE(pumpUntil([&] { return socket.bytesAvailable() >= text.size() || rec.ended(); }))
                        << story;
                    EXPECT_EQ(socket.readUTFBytes(static_cast<std::uint32_t>(text.size())), text) << story;
                    ASSERT_TRUE(socket.serverCertificate().has_value()) << story;
                    EXPECT_EQ(*socket.serverCertificate(), expected) << story;
                }
                socket.close();
                ASSERT_TRUE(socket.serverCertificate().has_value()) << story;
                EXPECT_EQ(*socket.serverCertificate(), expected) << story;
            }
            EXPECT_EQ(srv.lastVersion(), versions == TlsTestServer::Versions::Tls12Only ? "TLSv1.2" : "TLSv1.3");
        }
    }
}

TEST_F(SecureSocketTest, CertificateMustChainToTheRootsAndNameTheHost) {
    // A second authority with a directory of its own. It is not in the roots SSL_CERT_FILE names,
    // so what it issues must be refused even when the host name fits.
    TempDir strangerDir;
    TestPki stranger(strangerDir.path());
    const std::vector<CertCase> cases = korvel::testing::certificateNameCases();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        const std::string name = "case" + std::to_string(n++);
        TestCertificate cert = korvel::testing::certificateFor(c, *pki_, stranger, name);
        auto srv = server(cert, TlsTestServer::Mode::Echo, korvel::testing::serverAddressFor(c));
        SecureSocket socket;
        Recorder rec;
        rec.attach(socket);
        socket.connect(c.host, srv->port());
        ASSERT_TRUE(pumpUntil([&] { return rec.has(Socket::CONNECT) || rec.ended(); }));
        if (c.accepted) {
            EXPECT_EQ(rec.events, std::vector<std::string>{"connect"}) << rec.lastError;
            EXPECT_EQ(socket.serverCertificateStatus(), CertificateStatus::Trusted);
            // A connection may already have ended by itself, and close() throws on a socket that
            // is not open, hence the check.
            if (socket.isOpen()) socket.close();
        } else {
            // The history holds the error alone: a refused certificate must not be preceded by a
            // "connect", or a caller could start writing to a server that was not accepted.
            EXPECT_EQ(rec.events, std::vector<std::string>{"ioError"});
            EXPECT_EQ(rec.lastError, "Invalid certificate");
            EXPECT_EQ(socket.serverCertificateStatus(), CertificateStatus::Invalid);
            EXPECT_FALSE(socket.connected());
            EXPECT_FALSE(socket.isOpen());
        }
    }
}

TEST_F(SecureSocketTest, BothVersionsAreOfferedAndTheServerPicks) {
    // Each entry pairs what the server allows with what must come out of it. With both allowed the
    // result is 1.3, the higher one; the single-version entries show that the client can do
    // either.
    const std::vector<std::pair<TlsTestServer::Versions, std::string>> cases = {
        {TlsTestServer::Versions::Tls12AndTls13, "TLSv1.3"},
        {TlsTestServer::Versions::Tls13Only, "TLSv1.3"},
        {TlsTestServer::Versions::Tls12Only, "TLSv1.2"},
    };
    for (const auto& [versions, negotiated] : cases) {
        TlsTestServer::Options o;
        o.mode = TlsTestServer::Mode::Echo;
        o.versions = versions;
        o.certPem = ipCert_->certPem;
        o.keyPem = ipCert_->keyPem;
        TlsTestServer srv(o);
        SecureSocket socket;
        Recorder rec;
        rec.attach(socket);
        socket.connect("127.0.0.1", srv.port());
        ASSERT_TRUE(pumpUntil([&] { return rec.has(Socket::CONNECT) || rec.ended(); }));
        EXPECT_EQ(rec.events, std::vector<std::string>{"connect"}) << negotiated << ": " << rec.lastError;
        // The client is done before the server has read its last flight; the echo waits for both.
        socket.writeUTFBytes("ping");
        socket.flush();
        ASSERT_TRUE(pumpUntil([&] { return socket.bytesAvailable() >= 4; })) << negotiated;
        EXPECT_EQ(socket.readUTFBytes(4), "ping");
        // Asked only after the echo has come back, when the server has surely finished its side of
        // the handshake and knows the version.
        EXPECT_EQ(srv.lastVersion(), negotiated);
        socket.close();
    }
}

TEST_F(SecureSocketTest, SocketsShareOneSetUpUntilTheRootsChange) {
    // The roots are read once for every socket, not once per firewall; pointing SSL_CERT_FILE
    // at other roots makes a new set-up.
    auto first = TrustStore::current();
    // Compares the objects themselves, not their contents: a store read anew from the same file
    // would fail here.
    EXPECT_EQ(TrustStore::current(), first);
    EXPECT_TRUE(first->loaded());
    TempDir other;
    TestPki otherPki(other.path());
    {
        // Lives only in this block, so the other roots no longer apply when the missing file is
        // set below.
        korvel::testing::ScopedEnv roots("SSL_CERT_FILE", otherPki.ca().certFile.string());
        auto second = TrustStore::current();
        EXPECT_NE(second, first);
        EXPECT_EQ(second->path(), otherPki.ca().certFile.string());
    }
    // The directory exists but nothing writes this file in it, so the path is well formed and only
    // the reading fails. The result is still a store object, one that reports itself as not
    // loaded.
    korvel::testing::ScopedEnv missing("SSL_CERT_FILE", (other.path() / "none.pem").string());
    EXPECT_FALSE(TrustStore::current()->loaded()) << "an unreadable root file leaves the store empty";
}

TEST_F(SecureSocketTest, UntrustedWhenTheRootsAreAnotherAuthority) {
    TempDir other;
    TestPki otherPki(other.path());
    // Set before the connect, so that this connection is checked against the other authority. The
    // server's certificate is in order and names the right address; the issuer alone makes it
    // fail.
    korvel::testing::ScopedEnv roots("SSL_CERT_FILE", otherPki.ca().certFile.string());
    auto srv = server(*ipCert_, TlsTestServer::Mode::Echo);
    SecureSocket socket;
    Recorder rec;
    rec.attach(socket);
    socket.connect("127.0.0.1", srv->port());
    ASSERT_TRUE(pumpUntil([&] { return rec.ended(); }));
    EXPECT_EQ(rec.lastError, "Invalid certificate");
}

TEST_F(SecureSocketTest, HandshakeThatNeverEndsIsBoundedByTheConnectTimeout) {
    auto srv = server(*ipCert_, TlsTestServer::Mode::NoHandshake);
    SecureSocket socket;
    Recorder rec;
    rec.attach(socket);
    socket.connect("127.0.0.1", srv->port());
    // The TCP connection is made at this point, so what follows tests a handshake that gets no
    // answer, not a host that cannot be reached.
    ASSERT_TRUE(pumpUntil([&] { return srv->connectionsAccepted() == 1; }));
    pumpFrames(20);
    EXPECT_TRUE(rec.events.empty());
    // The two steps lie on either side of the limit: the first stops 100 ms short of the timeout
    // and must bring nothing, the second adds 200 ms and so passes it by 100. An error that is too
    // early or too late shows in one of them.
    advance(Socket::DEFAULT_TIMEOUT_MS - 100);
    EXPECT_TRUE(rec.events.empty());
    advance(200);
    EXPECT_EQ(rec.events, std::vector<std::string>{"ioError"});
    EXPECT_EQ(rec.lastError, "Connection failed");
    EXPECT_FALSE(socket.isOpen());
}

TEST_F(SecureSocketTest, SplitAndCoalescedRecordsReadWithoutLoss) {
    auto srv = server(*ipCert_, TlsTestServer::Mode::Hold);
    SecureSocket socket;
    Recorder rec;
    rec.attach(socket);
    socket.connect("127.0.0.1", srv->port());
    // The server's side has to be finished too, since the test sends from there next and the
    // client can be done first.
    ASSERT_TRUE(pumpUntil([&] { return rec.has(Socket::CONNECT) && srv->handshakesCompleted() == 1; }));

    // Half of a 32-bit field: the read fails and consumes nothing.
    srv->sendToClients(std::string("\x00\x00", 2));
    // The length is given to the string because its bytes are zeros; without it the text would end
    // at the first one and nothing would be sent.
    ASSERT_TRUE(pumpUntil([&] { return socket.bytesAvailable() == 2; }));
    EXPECT_THROW(socket.readInt(), platform::runtime::EOFError);
    EXPECT_EQ(socket.bytesAvailable(), 2u);
    platform::runtime::ByteArray sink;
    // Asks for 3 bytes with 2 there. As with the failed int, nothing may be taken, or the rest of
    // the field would no longer complete it.
    EXPECT_THROW(socket.readBytes(sink, 0, 3), platform::runtime::EOFError);
    EXPECT_EQ(socket.bytesAvailable(), 2u);
    srv->sendToClients(std::string("\x01\x2C", 2));
    ASSERT_TRUE(pumpUntil([&] { return socket.bytesAvailable() == 4; }));
    // The halves join to 00 00 01 2C, which is 256 + 44 = 300. Had either failed read consumed a
    // byte, the value would be lost.
    EXPECT_EQ(socket.readInt(), 300);

    // Two messages sent back to back arrive as one stream.
    srv->sendToClients(std::string("\xFF\xFF\xFF\xFF", 4));
    srv->sendToClients(std::string("\x00\x07tail", 6));
    // 4 bytes of the first message and 6 of the second. The reads below take them by field, with
    // no regard to where one message ended: FFFFFFFF is -1, 0007 is 7, and the text is the rest.
    ASSERT_TRUE(pumpUntil([&] { return socket.bytesAvailable() == 10; }));
    EXPECT_EQ(socket.readInt(), -1);
    EXPECT_EQ(socket.readShort(), 7);
    EXPECT_EQ(socket.readUTFBytes(4), "tail");

    // What the client writes reaches the server.
    socket.writeUTFBytes("RMC1");
    socket.flush();
    ASSERT_TRUE(pumpUntil([&] { return srv->received() == "RMC1"; }));
}

TEST_F(SecureSocketTest, PeerThatRepliesAndClosesIsHeardAfterItsData) {
    auto srv = server(*ipCert_, TlsTestServer::Mode::ReplyThenClose, "127.0.0.1", "HELLO");
    SecureSocket socket;
    Recorder rec;
    rec.attach(socket);
    socket.connect("127.0.0.1", srv->port());
    ASSERT_TRUE(pumpUntil([&] { return rec.ended(); }));
    // Only the two ends of the history are fixed; how many data events lie between them depends on
    // how the bytes arrive, so their sum is checked instead.
    EXPECT_EQ(rec.events.front(), "connect");
    EXPECT_EQ(rec.events.back(), "close");
    EXPECT_TRUE(rec.has(Socket::SOCKET_DATA));
    EXPECT_EQ(rec.dataBytes, 5u);
    EXPECT_FALSE(socket.connected());
    // The data stays readable after the close.
    EXPECT_EQ(socket.readUTFBytes(5), "HELLO");
}

TEST_F(SecureSocketTest, PeerThatClosesOrResetsAfterTheHandshakeIsReportedAsClose) {
    for (auto mode : {TlsTestServer::Mode::CloseAfterHandshake, TlsTestServer::Mode::AbortAfterHandshake}) {
        auto srv = server(*ipCert_, mode);
        SecureSocket socket;
        Recorder rec;
        rec.attach(socket);
        socket.connect("127.0.0.1", srv->port());
        // Waits for the end and not for "connect", since with a reset the connection may fail
        // before it is ever reported.
        ASSERT_TRUE(pumpUntil([&] { return rec.ended(); }));
        // A reset that lands before the connection was reported is a failed connection.
        if (rec.has(Socket::CONNECT)) {
            EXPECT_EQ(rec.events, (std::vector<std::string>{"connect", "close"}));
        } else {
            EXPECT_EQ(rec.events, std::vector<std::string>{"ioError"});
        }
        EXPECT_FALSE(socket.isOpen());
    }
}

TEST_F(SecureSocketTest, CallerErrorsAndBadTargets) {
    SecureSocket socket;
    try {
        // Ports end at 65535. A wrong port is the caller's mistake and is thrown from the call,
        // while a host that cannot be reached is reported as an event.
        socket.connect("127.0.0.1", 70000);
        FAIL() << "no error";
    } catch (const SecurityError& e) {
        EXPECT_STREQ(e.what(), "Invalid socket port number specified.");
    }
    try {
        socket.close();
        FAIL() << "no error";
    } catch (const IOError& e) {
        EXPECT_STREQ(e.what(), "Operation attempted on invalid socket.");
    }
    EXPECT_THROW(socket.flush(), IOError);
    // A read with nothing buffered fails for want of data, not for want of a connection: the error
    // is EOFError, where flush() gives IOError. That is what lets data be read after a close.
    EXPECT_THROW(socket.readShort(), platform::runtime::EOFError);

    Recorder rec;
    rec.attach(socket);
    socket.connect("no-such-host.invalid", 443);
    // Checked with no frame pumped in between: an unresolvable name is reported before connect()
    // returns, so a listener must be attached by then. Names under .invalid are reserved and do
    // not resolve.
    EXPECT_EQ(rec.events, std::vector<std::string>{"ioError"});
    EXPECT_EQ(rec.lastError, "Invalid host");

    // A port nobody listens on.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(probe);
    // The recorder stays attached to the same socket, so the earlier "ioError" has to go for the
    // next comparison to hold only the new attempt.
    rec.events.clear();
    socket.connect("127.0.0.1", ntohs(addr.sin_port));
    ASSERT_TRUE(pumpUntil([&] { return rec.ended(); }));
    EXPECT_EQ(rec.events, std::vector<std::string>{"ioError"});
    EXPECT_EQ(rec.lastError, "Connection failed");
}

TEST_F(SecureSocketTest, ReconnectFromAListenerStartsAFreshConnection) {
    auto srv = server(*ipCert_, TlsTestServer::Mode::ReplyThenClose, "127.0.0.1", "AB");
    auto socket = std::make_shared<SecureSocket>();
    int connects = 0;
    socket->addEventListener(Socket::CONNECT, [&](platform::runtime::Event&) {
        // Connects again from within the event of the connection being replaced. The count limits
        // this to the first time; otherwise each new "connect" would start another.
        if (++connects == 1) socket->connect("127.0.0.1", srv->port());
    });
    ASSERT_NO_THROW(socket->connect("127.0.0.1", srv->port()));
    ASSERT_TRUE(pumpUntil([&] { return connects == 2; }));
    // Exactly 2 bytes: "AB" from the second connection alone. Anything kept from the first would
    // add to the count.
    ASSERT_TRUE(pumpUntil([&] { return socket->bytesAvailable() == 2; }));
    EXPECT_EQ(socket->readUTFBytes(2), "AB");
}

namespace {
// Waits on the condition alone, running no frame: what happens then is the TLS threads' work.
bool waitFor(const std::function<bool()>& done, int boundMs = 10000) {
    // Real time, not the test's virtual clock, because the threads waited for run in real time and
    // the virtual clock stands still here.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The process's descriptors; `settled` first lets the TLS threads finish what they hold.
int openDescriptors(bool settled = true) {
    // Work still held by the threads can keep descriptors open, which would make the count vary
    // from run to run. The wait is bounded, so it does not hang.
    if (settled) TlsHandshaker::instance().waitUntilIdle(5000);
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n - 1;  // the listing's own
}
}  // namespace

// The handshake starts at the connect, on a TLS thread, over the socket's own descriptor: no poll
// is needed to start it, a connection holds one descriptor, and every one is given back when the
// sockets go, those still handshaking included.
TEST_F(SecureSocketTest, HandshakesStartAtTheConnectOnOneDescriptorEach) {
    auto srv = server(*ipCert_, TlsTestServer::Mode::Hold);
    auto silent = server(*ipCert_, TlsTestServer::Mode::NoHandshake, "127.0.0.2");
    {
        // The descriptors of the process's own that the first connection makes (the TLS
        // threads', the readiness set's) are no connection's.
        SecureSocket first;
        Recorder rec;
        rec.attach(first);
        first.connect("127.0.0.1", srv->port());
        ASSERT_TRUE(pumpUntil([&] { return rec.has(Socket::CONNECT); }));
    }
    // The server runs in this process, so its end of the connection is in the count as well. It
    // must be closed before the starting number is taken.
    ASSERT_TRUE(waitFor([&] { return srv->clientsOpen() == 0; }));
    const int before = openDescriptors();
    std::vector<std::unique_ptr<SecureSocket>> sockets;
    for (int i = 0; i < 4; ++i) {
        sockets.push_back(std::make_unique<SecureSocket>());
        sockets.back()->connect("127.0.0.1", srv->port());
    }
    // The first socket's handshake above and these four make 5.
    ASSERT_TRUE(waitFor([&] { return srv->handshakesCompleted() == 5; })) << "no frame ran, yet the handshakes ended";
    for (int i = 0; i < 2; ++i) {
        sockets.push_back(std::make_unique<SecureSocket>());
        sockets.back()->connect("127.0.0.2", silent->port());
    }
    ASSERT_TRUE(waitFor([&] { return silent->connectionsAccepted() == 2; }));
    // Twelve descriptors are new, 6 on the client side and 6 on the servers'; taking off the
    // servers' leaves 6. The count does not wait for idle threads, as the two handshakes with the
    // silent server have no end to wait for.
    EXPECT_EQ(openDescriptors(false) - before - srv->clientsOpen() - silent->clientsOpen(), 6)
        << "one descriptor per connection, handshaking or not";
    // Made at full size at once, so that no growth moves a recorder after its listeners are
    // attached. Attaching this late misses nothing: the handshakes are over, but no frame has yet
    // delivered a "connect". The two sockets of the silent server get none, as they will not
    // connect.
    std::vector<Recorder> recorders(4);
    for (int i = 0; i < 4; ++i) recorders[static_cast<std::size_t>(i)].attach(*sockets[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(pumpUntil([&] {
        return std::all_of(recorders.begin(), recorders.end(),
                           [](const Recorder& r) { return r.has(Socket::CONNECT); });
    }));
    // Destroys connected and still handshaking sockets together, with no close() first, so that
    // giving back the descriptors rests on destruction alone.
    sockets.clear();
    ASSERT_TRUE(waitFor([&] { return srv->clientsOpen() == 0 && silent->clientsOpen() == 0; }));
    EXPECT_EQ(openDescriptors(), before) << "nothing left open, the handshakes cut short included";
}

// A connected socket whose peer says nothing has nothing to poll: its frame polls make no system
// call. Bytes from the peer make it due again, and once they are read it is idle again.
TEST_F(SecureSocketTest, AnIdleConnectionHasNothingToPollUntilThePeerSends) {
    auto srv = server(*ipCert_, TlsTestServer::Mode::Hold);
    SecureSocket socket;
    Recorder rec;
    rec.attach(socket);
    socket.connect("127.0.0.1", srv->port());
    ASSERT_TRUE(pumpUntil([&] { return rec.has(Socket::CONNECT); }));
    // What the server sends after its handshake (session tickets) is read by the next polls.
    ASSERT_TRUE(pumpUntil([&] {
        // Runs a frame at each check, so that polls go on until nothing is left to read, whatever
        // pace the server's messages come at.
        platform::runtime::FrameLoop::instance().runFrame();
        return !socket.pollHasWork();
    }));
    // A TLS record carries at most 16384 bytes, so the 20000 take at least two. A socket that went
    // idle after the first would leave the rest unread and never reach the total.
    for (const std::string& text : {std::string("ping"), std::string(20000, 'x')}) {
        // The sum goes on across both rounds, so each one waits for its own starting value plus
        // its length.
        const auto bytes = rec.dataBytes;
        srv->sendToClients(text);
        ASSERT_TRUE(pumpUntil([&] { return rec.dataBytes == bytes + text.size(); })) << text.size() << " bytes";
        platform::runtime::FrameLoop::instance().runFrame();
        EXPECT_FALSE(socket.pollHasWork()) << "read to the end: idle again";
    }
    EXPECT_FALSE(rec.ended());
}

// Plain TCP: the reachability probes use the same interface.
TEST_F(SecureSocketTest, PlainSocketConnectsReadsAndHearsTheClose) {
    Socket socket;
    Recorder rec;
    PlainPeer peer;
    connectPlain(socket, rec, peer);
    // An assertion that failed in the helper ended only the helper; without this the test would go
    // on with a peer that may not exist.
    if (HasFatalFailure()) return;
    socket.writeShort(-3);
    socket.flush();
    char buf[2];
    ASSERT_EQ(::recv(peer.peer, buf, 2, MSG_WAITALL), 2);
    // -3 in 16 bits is FFFD, and the high byte goes first.
    EXPECT_EQ(std::string(buf, 2), std::string("\xFF\xFD", 2));
    ASSERT_EQ(::send(peer.peer, "\x80\x00\x00\x01", 4, 0), 4);
    // Closed straight after sending, so data and end can arrive together; the history must still
    // list "socketData" before "close".
    peer.closePeer();
    ASSERT_TRUE(pumpUntil([&] { return rec.ended(); }));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"connect", "socketData", "close"}));
    // The bytes 80 00 00 01 have the top bit set and read as the negative number -2147483647,
    // still available although the connection has closed.
    EXPECT_EQ(socket.readInt(), static_cast<std::int32_t>(0x80000001u));
}

TEST_F(SecureSocketTest, TheSendBufferKeepsNoPasswordOnceItIsSent) {
    if (!platform::runtime::wipesFreedMemory()) GTEST_SKIP() << "a sanitizer build's allocator does not wipe";
    Socket socket;
    Recorder rec;
    PlainPeer peer;
    connectPlain(socket, rec, peer);
    if (HasFatalFailure()) return;

    // As a firewall request goes: the password in a request, the socket's buffer kept for the next.
    korvel::testing::HeapSecret password;
    {
        // The block removes the test's own copies, the clear text and the request, by wiping each
        // one after use. Otherwise the search at the end could find one of those and say nothing
        // about the socket's buffer.
        std::string clear = password.clearText();
        platform::runtime::ByteArray request;
        request.writeUTFBytes(clear);
        platform::runtime::wipe(clear);
        socket.writeBytes(request);
        platform::runtime::wipe(request.bytes().data(), request.bytes().size());
    }
    socket.flush();
    char received[korvel::testing::HeapSecret::LENGTH];
    // Waits for the full length, so every byte has left the socket before the heap is searched; a
    // part not yet sent would rightly still be in the buffer.
    ASSERT_EQ(::recv(peer.peer, received, sizeof received, MSG_WAITALL), static_cast<ssize_t>(sizeof received));
    platform::runtime::wipe(received, sizeof received);
    // The socket must still be open here: the check concerns the buffer a live connection keeps,
    // not one freed along with it.
    EXPECT_TRUE(socket.connected());
    EXPECT_FALSE(password.inHeap()) << "what was sent does not stay in the buffer the socket keeps";
}

}  // namespace
