/*
 * Issues server certificates from one SimPki and checks them with mbedTLS: each has to verify
 * against that SimPki's CA under its own address and fail under a different one. The CA of a
 * second SimPki must not be accepted for them. Chain holds the parsed certificates and frees them
 * at the end of its scope.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <mbedtls/x509_crt.h>

#include "sim/SimPki.hpp"

namespace tools::sim {
namespace {

struct Chain {
    mbedtls_x509_crt crt;
    Chain() { mbedtls_x509_crt_init(&crt); }
    ~Chain() { mbedtls_x509_crt_free(&crt); }
    // mbedTLS takes PEM input only when the length counts the terminating zero, hence size() + 1
    // on c_str().
    void add(const std::string& pem) {
        ASSERT_EQ(mbedtls_x509_crt_parse(&crt, reinterpret_cast<const unsigned char*>(pem.c_str()), pem.size() + 1), 0);
    }
};

// The raw iPAddress entry of the subjectAltName extension, found by its DER bytes: the tag [7],
// length 4 and the address.
bool hasIpAddressSan(const mbedtls_x509_crt& crt, const unsigned char (&address)[4]) {
    const unsigned char needle[] = {0x87, 0x04, address[0], address[1], address[2], address[3]};
    const auto* begin = crt.v3_ext.p;
    const auto* end = begin + crt.v3_ext.len;
    return std::search(begin, end, std::begin(needle), std::end(needle)) != end;
}

TEST(SimPki, ServerCertificatesAreSignedForTheirAddress) {
    SimPki pki;
    Chain ca;
    ca.add(pki.caCertificatePem());

    const auto pems = pki.issueServerCertificates({"127.0.0.2", "127.0.0.3", "192.0.2.1"}, 3);
    ASSERT_EQ(pems.size(), 3u);
    struct Case {
        std::size_t index;
        const char* name;
        unsigned char ip[4];
    };
    const Case cases[] = {{0, "127.0.0.2", {127, 0, 0, 2}}, {1, "127.0.0.3", {127, 0, 0, 3}}, {2, "192.0.2.1", {192, 0, 2, 1}}};
    for (const auto& c : cases) {
        Chain server;
        server.add(pems[c.index]);
        std::uint32_t flags = 0;
        EXPECT_EQ(mbedtls_x509_crt_verify(&server.crt, &ca.crt, nullptr, c.name, &flags, nullptr, nullptr), 0) << c.name;
        // The same certificate under an address it was not issued for: the chain still holds, so
        // the name mismatch flag is what has to be set.
        EXPECT_EQ(mbedtls_x509_crt_verify(&server.crt, &ca.crt, nullptr, "127.0.0.9", &flags, nullptr, nullptr),
                  MBEDTLS_ERR_X509_CERT_VERIFY_FAILED);
        EXPECT_TRUE(flags & MBEDTLS_X509_BADCERT_CN_MISMATCH);
        EXPECT_TRUE(hasIpAddressSan(server.crt, c.ip)) << c.name;
    }
    // Another sim's CA does not vouch for these.
    SimPki other;
    Chain foreign;
    foreign.add(other.caCertificatePem());
    Chain server;
    server.add(pems[0]);
    std::uint32_t flags = 0;
    // The return value is left aside because the flag tells the cause; the address is the right
    // one for pems[0], so only the CA differs.
    mbedtls_x509_crt_verify(&server.crt, &foreign.crt, nullptr, "127.0.0.2", &flags, nullptr, nullptr);
    EXPECT_TRUE(flags & MBEDTLS_X509_BADCERT_NOT_TRUSTED);
    // The issuer takes dotted addresses, so a host name has to throw.
    EXPECT_THROW(pki.issueServerCertificate("localhost"), PkiError);
}

}  // namespace
}  // namespace tools::sim
