#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools::sim {

class PkiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A certificate authority made at start, and server certificates it signs for IPv4 addresses.
// Every server certificate carries the address as an iPAddress SAN (what HTTPS clients match), as a
// dNSName SAN and as the CN (what TLS stacks without iPAddress matching compare), and shares one
// server key: EC P-256 throughout, so that a thousand certificates take little time.
class SimPki {
public:
    SimPki();
    ~SimPki();
    SimPki(const SimPki&) = delete;
    SimPki& operator=(const SimPki&) = delete;

    const std::string& caCertificatePem() const { return caCertificatePem_; }
    const std::string& serverKeyPem() const { return serverKeyPem_; }

    std::string issueServerCertificate(const std::string& ipv4Address);
    // The same for many addresses, spread over `threads` workers; results in the given order.
    std::vector<std::string> issueServerCertificates(const std::vector<std::string>& ipv4Addresses,
                                                     unsigned threads);

    struct Signer;

private:
    std::string caCertificatePem_;
    std::string caKeyPem_;
    std::string serverKeyPem_;
    std::unique_ptr<Signer> signer_;
};

}  // namespace tools::sim
