// A peer's certificate names and the host it is meant to name. The TLS library is not built with
// the sanitizers and gives a fuzzer little guidance in raw certificate bytes, so the input is the
// names themselves and the certificate is made for them by the test authority: the host up to
// the first line feed, then the CN, then one subjectAltName entry per line ("I" and an address
// for an iPAddress, any other line a dNSName). The project's rule must hold: an address matches
// an iPAddress entry of the same address only, a name a dNSName, and the CN only when the
// certificate has no subjectAltName at all.
#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "fuzz/FuzzScratch.hpp"
#include "platform/net/OpenSsl.hpp"
#include "support/net/TestPki.hpp"

namespace {

using korvel::testing::CertificateNames;
using korvel::testing::TestPki;

constexpr std::size_t MAX_ENTRIES = 8;

TestPki& pki() {
    static TestPki* made = [] {
        // Never destroyed: the files stay for a crash's reproduction.
        return new TestPki(korvel::fuzz::scratchFolder("korvel-fuzz-cert-names"), TestPki::ServerKeys::Shared);
    }();
    return *made;
}

struct X509Free {
    void operator()(X509* c) const { X509_free(c); }
};
using Certificate = std::unique_ptr<X509, X509Free>;

// Whether the leaf made for these names names the host; nullopt when the test authority cannot
// put the names into a certificate (a CN that is no UTF-8, an address entry that is no address).
std::optional<bool> names(const std::string& host, const CertificateNames& given) {
    korvel::testing::TestCertificate issued;
    try {
        issued = pki().issue("leaf", given);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(issued.certPem.data(), static_cast<int>(issued.certPem.size())), BIO_free);
    Certificate leaf(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!leaf) std::abort();
    return platform::net::openssl::leafNamesHost(leaf.get(), host);
}

// An address in the system's text form, as the rule reads the host.
std::optional<std::vector<unsigned char>> addressOf(const std::string& text) {
    unsigned char bytes[16];
    if (inet_pton(AF_INET, text.c_str(), bytes) == 1) return std::vector<unsigned char>(bytes, bytes + 4);
    if (inet_pton(AF_INET6, text.c_str(), bytes) == 1) return std::vector<unsigned char>(bytes, bytes + 16);
    return std::nullopt;
}

// The bytes an iPAddress entry made from this text holds.
std::vector<unsigned char> entryBytes(const std::string& text) {
    std::unique_ptr<ASN1_OCTET_STRING, decltype(&ASN1_OCTET_STRING_free)> bytes(a2i_IPADDRESS(text.c_str()),
                                                                                ASN1_OCTET_STRING_free);
    if (!bytes) std::abort();  // the certificate was made, so every entry was an address
    const unsigned char* at = ASN1_STRING_get0_data(bytes.get());
    return {at, at + ASN1_STRING_length(bytes.get())};
}

// A name of letters, digits, hyphens and dots that starts with no dot: one the library compares
// as it stands, case aside, with no wildcard or subdomain rule.
bool plain(std::string_view name) {
    return !name.empty() && name.front() != '.' && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '.';
    });
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= input.size() && lines.size() < 2 + MAX_ENTRIES;) {
        const auto end = std::min(input.find('\n', start), input.size());
        lines.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    if (lines.size() < 2) return 0;
    const std::string& host = lines[0];
    CertificateNames given;
    given.commonName = lines[1];
    for (std::size_t i = 2; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i][0] == 'I') given.ipAddresses.push_back(lines[i].substr(1));
        else given.dnsNames.push_back(lines[i]);
    }
    const auto matched = names(host, given);
    if (!matched) return 0;
    const bool hasAltName = !given.ipAddresses.empty() || !given.dnsNames.empty();

    if (const auto address = addressOf(host)) {
        // An address: its own iPAddress entry, nothing else.
        bool listed = false;
        for (const auto& entry : given.ipAddresses) listed = listed || entryBytes(entry) == *address;
        if (*matched != listed) std::abort();
        return 0;
    }
    if (hasAltName) {
        // The CN never counts beside a subjectAltName, not even one that is the host itself.
        auto withHostAsCn = given;
        withHostAsCn.commonName = host;
        if (const auto again = names(host, withHostAsCn); again && *again != *matched) std::abort();
    }
    if (const auto nul = host.find('\0'); nul != std::string::npos) {
        // A connection reads the host up to its first NUL: the rule may never take the whole
        // text for a name that the part before the NUL is not.
        if (*matched && !names(host.substr(0, nul), given).value_or(false)) std::abort();
        return 0;
    }
    // For plain names the whole rule can be stated: the same name, case aside, where it counts.
    const auto& counted = hasAltName ? given.dnsNames : std::vector<std::string>{given.commonName};
    const bool allPlain =
        plain(host) && std::all_of(counted.begin(), counted.end(), [](const auto& n) { return plain(n); });
    if (allPlain) {
        const bool same = std::any_of(counted.begin(), counted.end(), [&](const auto& n) { return sameName(n, host); });
        if (*matched != same) std::abort();
    }
    return 0;
}
