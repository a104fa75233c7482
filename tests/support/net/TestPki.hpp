#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace korvel::testing {

// A certificate and its private key, in PEM text and as files.
struct TestCertificate {
    std::string certPem;
    std::string keyPem;
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
};

// The names a test certificate carries.
struct CertificateNames {
    std::string commonName = "Korvel Test Server";
    std::vector<std::string> ipAddresses;  // iPAddress entries of subjectAltName (IPv4 or IPv6)
    std::vector<std::string> dnsNames;     // dNSName entries
};

// A certificate authority made at run time (EC P-256 keys) that issues server certificates into
// a folder, and makes self-signed ones that nothing trusts. Point SSL_CERT_FILE at ca().certFile
// (ScopedEnv) so that the program trusts the authority.
class TestPki {
public:
    // Whether each issued certificate gets a key of its own, or all share one server key. A
    // stand-in that serves a thousand firewalls shares one: key generation is most of the cost.
    enum class ServerKeys { PerCertificate, Shared };

    // Current: valid from 2020 to the end of 2049. Expired: its validity ended in 2021.
    enum class Validity { Current, Expired };

    explicit TestPki(std::filesystem::path folder, ServerKeys serverKeys = ServerKeys::PerCertificate);
    ~TestPki();
    TestPki(const TestPki&) = delete;
    TestPki& operator=(const TestPki&) = delete;

    const TestCertificate& ca() const { return ca_; }
    // file names are derived from the given name
    TestCertificate issue(const std::string& name, const CertificateNames& names, Validity validity = Validity::Current);
    TestCertificate selfSigned(const std::string& name, const CertificateNames& names);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::filesystem::path folder_;
    TestCertificate ca_;
};

// Sets an environment variable for the lifetime of the object and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

}  // namespace korvel::testing
