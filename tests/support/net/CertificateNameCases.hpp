#pragma once

// The certificates a peer may present and whether the program trusts each for the host it
// connects to. One table for every TLS path the program has (the firewall sockets and the HTTP
// layer), so that both are held to one rule.

#include <string>
#include <vector>

#include "support/net/TestPki.hpp"

namespace korvel::testing {

enum class Issuer { TrustedCa, Expired, SelfSigned, UntrustedCa };

struct CertCase {
    const char* story;
    std::string host;  // what the client connects to
    Issuer issuer;
    CertificateNames names;
    bool accepted;
};

inline std::vector<CertCase> certificateNameCases() {
    return {
        {"iPAddress of another address",
         "127.0.0.1",
         Issuer::TrustedCa,
         {"Korvel Test Server", {"127.0.0.2"}, {}},
         false},
        {"iPAddress on another loopback address",
         "127.0.0.2",
         Issuer::TrustedCa,
         {"Korvel Test Server", {"127.0.0.2"}, {}},
         true},
        {"SANs name another address, only the CN is the host",
         "127.0.0.1",
         Issuer::TrustedCa,
         {"127.0.0.1", {"127.0.0.2"}, {}},
         false},
        {"an address is never matched against the CN", "127.0.0.1", Issuer::TrustedCa, {"127.0.0.1", {}, {}}, false},
        {"an address is never matched against a dNSName",
         "127.0.0.1",
         Issuer::TrustedCa,
         {"Korvel Test Server", {}, {"127.0.0.1"}},
         false},
        {"dNSName of a name only",
         "127.0.0.1",
         Issuer::TrustedCa,
         {"Korvel Test Server", {}, {"firewall.example"}},
         false},
        {"self-signed for the right address",
         "127.0.0.1",
         Issuer::SelfSigned,
         {"Korvel Test Server", {"127.0.0.1"}, {}},
         false},
        {"expired, for the right address",
         "127.0.0.1",
         Issuer::Expired,
         {"Korvel Test Server", {"127.0.0.1"}, {}},
         false},
        {"issued by an authority that is not trusted",
         "127.0.0.1",
         Issuer::UntrustedCa,
         {"Korvel Test Server", {"127.0.0.1"}, {}},
         false},
        {"a host name matches its dNSName",
         "localhost",
         Issuer::TrustedCa,
         {"Korvel Test Server", {}, {"localhost"}},
         true},
        {"a host name matches the CN when there is no subjectAltName",
         "localhost",
         Issuer::TrustedCa,
         {"localhost", {}, {}},
         true},
        {"a host name ignores the CN beside a subjectAltName without dNSName",
         "localhost",
         Issuer::TrustedCa,
         {"localhost", {"127.0.0.1"}, {}},
         false},
        {"a host name ignores the CN beside other dNSNames",
         "localhost",
         Issuer::TrustedCa,
         {"localhost", {}, {"firewall.example"}},
         false},
    };
}

// The case's certificate, under a file name of its own: from `trusted`, the authority the
// program trusts, or from `stranger`, one it does not.
inline TestCertificate certificateFor(const CertCase& c, TestPki& trusted, TestPki& stranger, const std::string& name) {
    switch (c.issuer) {
        case Issuer::SelfSigned: return trusted.selfSigned(name, c.names);
        case Issuer::Expired: return trusted.issue(name, c.names, TestPki::Validity::Expired);
        case Issuer::UntrustedCa: return stranger.issue(name, c.names);
        case Issuer::TrustedCa: break;
    }
    return trusted.issue(name, c.names);
}

// The loopback address a server for the case listens on.
inline std::string serverAddressFor(const CertCase& c) { return c.host == "localhost" ? "127.0.0.1" : c.host; }

}  // namespace korvel::testing
