#include "support/net/TestPki.hpp"

#include <arpa/inet.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <mbedtls/asn1write.h>
#include <mbedtls/bignum.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/ecp.h>
#include <mbedtls/entropy.h>
#include <mbedtls/oid.h>
#include <mbedtls/pk.h>
#include <mbedtls/x509_crt.h>

namespace korvel::testing {

namespace {

void check(int rc, const char* what) {
    if (rc < 0) throw std::runtime_error(std::string("test PKI: ") + what + " failed (" + std::to_string(rc) + ")");
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("test PKI: cannot write " + path.string());
}

// subjectAltName: SEQUENCE OF GeneralName, with iPAddress [7] and dNSName [2], written back to
// front as the ASN.1 writer does.
std::vector<unsigned char> encodeSubjectAltName(const CertificateNames& names) {
    std::vector<unsigned char> buffer(4096);
    unsigned char* start = buffer.data();
    unsigned char* p = start + buffer.size();
    int total = 0;
    auto add = [&](const unsigned char* data, std::size_t length, unsigned char tag) {
        int len = 0;
        check(len += mbedtls_asn1_write_raw_buffer(&p, start, data, length), "SAN write");
        check(len += mbedtls_asn1_write_len(&p, start, length), "SAN write");
        check(len += mbedtls_asn1_write_tag(&p, start, tag), "SAN write");
        total += len;
    };
    for (auto it = names.dnsNames.rbegin(); it != names.dnsNames.rend(); ++it) {
        add(reinterpret_cast<const unsigned char*>(it->data()), it->size(), MBEDTLS_ASN1_CONTEXT_SPECIFIC | 2);
    }
    for (auto it = names.ipAddresses.rbegin(); it != names.ipAddresses.rend(); ++it) {
        unsigned char ip[16];
        std::size_t length = 0;
        if (::inet_pton(AF_INET, it->c_str(), ip) == 1) {
            length = 4;
        } else if (::inet_pton(AF_INET6, it->c_str(), ip) == 1) {
            length = 16;
        } else {
            throw std::runtime_error("test PKI: not an IP address: " + *it);
        }
        add(ip, length, MBEDTLS_ASN1_CONTEXT_SPECIFIC | 7);
    }
    int len = total;
    check(len += mbedtls_asn1_write_len(&p, start, static_cast<std::size_t>(total)), "SAN write");
    check(len += mbedtls_asn1_write_tag(&p, start, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE), "SAN write");
    return std::vector<unsigned char>(p, p + len);
}

}  // namespace

struct TestPki::Impl {
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    mbedtls_pk_context caKey;
    mbedtls_pk_context sharedServerKey;
    bool shareServerKey = false;
    std::string caSubject = "CN=Korvel Test CA,O=Korvel Tests";
    int serial = 1;

    Impl() {
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&drbg);
        mbedtls_pk_init(&caKey);
        mbedtls_pk_init(&sharedServerKey);
        check(mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, nullptr, 0), "seed");
        makeKey(caKey);
    }
    ~Impl() {
        mbedtls_pk_free(&sharedServerKey);
        mbedtls_pk_free(&caKey);
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
    }

    void makeKey(mbedtls_pk_context& key) {
        check(mbedtls_pk_setup(&key, mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY)), "key set-up");
        check(mbedtls_ecp_gen_key(MBEDTLS_ECP_DP_SECP256R1, mbedtls_pk_ec(key), mbedtls_ctr_drbg_random, &drbg),
              "key generation");
    }

    std::string keyPem(mbedtls_pk_context& key) {
        std::vector<unsigned char> buf(4096);
        check(mbedtls_pk_write_key_pem(&key, buf.data(), buf.size()), "key PEM");
        return reinterpret_cast<const char*>(buf.data());
    }

    // issuerKey null: self-signed with the subject key.
    std::string certificate(mbedtls_pk_context& subjectKey, const std::string& subject, mbedtls_pk_context* issuerKey,
                            const std::string& issuer, bool isCa, const CertificateNames* names) {
        mbedtls_x509write_cert crt;
        mbedtls_x509write_crt_init(&crt);
        mbedtls_mpi serialNumber;
        mbedtls_mpi_init(&serialNumber);
        struct Cleanup {
            mbedtls_x509write_cert* c;
            mbedtls_mpi* m;
            ~Cleanup() {
                mbedtls_x509write_crt_free(c);
                mbedtls_mpi_free(m);
            }
        } cleanup{&crt, &serialNumber};
        mbedtls_x509write_crt_set_version(&crt, MBEDTLS_X509_CRT_VERSION_3);
        mbedtls_x509write_crt_set_md_alg(&crt, MBEDTLS_MD_SHA256);
        mbedtls_x509write_crt_set_subject_key(&crt, &subjectKey);
        mbedtls_x509write_crt_set_issuer_key(&crt, issuerKey ? issuerKey : &subjectKey);
        check(mbedtls_x509write_crt_set_subject_name(&crt, subject.c_str()), "subject");
        check(mbedtls_x509write_crt_set_issuer_name(&crt, issuer.c_str()), "issuer");
        check(mbedtls_mpi_lset(&serialNumber, serial++), "serial");
        check(mbedtls_x509write_crt_set_serial(&crt, &serialNumber), "serial");
        check(mbedtls_x509write_crt_set_validity(&crt, "20200101000000", "20491231235959"), "validity");
        check(mbedtls_x509write_crt_set_basic_constraints(&crt, isCa ? 1 : 0, -1), "basic constraints");
        check(mbedtls_x509write_crt_set_subject_key_identifier(&crt), "key identifier");
        check(mbedtls_x509write_crt_set_authority_key_identifier(&crt), "authority key identifier");
        check(mbedtls_x509write_crt_set_key_usage(
                  &crt, isCa ? (MBEDTLS_X509_KU_KEY_CERT_SIGN | MBEDTLS_X509_KU_CRL_SIGN)
                             : (MBEDTLS_X509_KU_DIGITAL_SIGNATURE | MBEDTLS_X509_KU_KEY_AGREEMENT)),
              "key usage");
        std::vector<unsigned char> san;
        if (names && (!names->ipAddresses.empty() || !names->dnsNames.empty())) {
            san = encodeSubjectAltName(*names);
            check(mbedtls_x509write_crt_set_extension(&crt, MBEDTLS_OID_SUBJECT_ALT_NAME,
                                                      MBEDTLS_OID_SIZE(MBEDTLS_OID_SUBJECT_ALT_NAME), 0, san.data(),
                                                      san.size()),
                  "subjectAltName");
        }
        std::vector<unsigned char> buf(8192);
        check(mbedtls_x509write_crt_pem(&crt, buf.data(), buf.size(), mbedtls_ctr_drbg_random, &drbg), "certificate PEM");
        return reinterpret_cast<const char*>(buf.data());
    }
};

namespace {
std::string subjectFor(const CertificateNames& names) { return "CN=" + names.commonName + ",O=Korvel Tests"; }
}  // namespace

TestPki::TestPki(std::filesystem::path folder, ServerKeys serverKeys)
    : impl_(std::make_unique<Impl>()), folder_(std::move(folder)) {
    if (serverKeys == ServerKeys::Shared) {
        impl_->shareServerKey = true;
        impl_->makeKey(impl_->sharedServerKey);
    }
    ca_.certPem = impl_->certificate(impl_->caKey, impl_->caSubject, nullptr, impl_->caSubject, true, nullptr);
    ca_.keyPem = impl_->keyPem(impl_->caKey);
    ca_.certFile = folder_ / "ca.pem";
    ca_.keyFile = folder_ / "ca.key";
    writeFile(ca_.certFile, ca_.certPem);
    writeFile(ca_.keyFile, ca_.keyPem);
}

TestPki::~TestPki() = default;

TestCertificate TestPki::issue(const std::string& name, const CertificateNames& names) {
    mbedtls_pk_context ownKey;
    mbedtls_pk_init(&ownKey);
    TestCertificate out;
    try {
        mbedtls_pk_context& key = impl_->shareServerKey ? impl_->sharedServerKey : ownKey;
        if (!impl_->shareServerKey) impl_->makeKey(key);
        out.certPem = impl_->certificate(key, subjectFor(names), &impl_->caKey, impl_->caSubject, false, &names);
        out.keyPem = impl_->keyPem(key);
    } catch (...) {
        mbedtls_pk_free(&ownKey);
        throw;
    }
    mbedtls_pk_free(&ownKey);
    out.certFile = folder_ / (name + ".pem");
    out.keyFile = folder_ / (name + ".key");
    writeFile(out.certFile, out.certPem);
    writeFile(out.keyFile, out.keyPem);
    return out;
}

TestCertificate TestPki::selfSigned(const std::string& name, const CertificateNames& names) {
    mbedtls_pk_context key;
    mbedtls_pk_init(&key);
    TestCertificate out;
    try {
        impl_->makeKey(key);
        const std::string subject = subjectFor(names);
        out.certPem = impl_->certificate(key, subject, nullptr, subject, false, &names);
        out.keyPem = impl_->keyPem(key);
    } catch (...) {
        mbedtls_pk_free(&key);
        throw;
    }
    mbedtls_pk_free(&key);
    out.certFile = folder_ / (name + ".pem");
    out.keyFile = folder_ / (name + ".key");
    writeFile(out.certFile, out.certPem);
    writeFile(out.keyFile, out.keyPem);
    return out;
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) {
        had_ = true;
        old_ = old;
    }
    ::setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (had_) {
        ::setenv(name_.c_str(), old_.c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

}  // namespace korvel::testing
