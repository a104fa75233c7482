/*
 * Makes throwaway certificates with OpenSSL for TLS tests, and sets environment variables for the
 * length of a scope. The TestPki constructor builds a P-256 authority that signs itself; issue()
 * signs server certificates with its key, while selfSigned() leaves it out. Both go through
 * Impl::certificate, then turn certificate and key into PEM text that is returned and also written
 * to the folder. check() and fail() turn OpenSSL errors into exceptions that carry the library's
 * own text.
 */
#include "support/net/TestPki.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace korvel::testing {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

[[noreturn]] void fail(const char* what) {
    char text[256] = "no detail";
    // The oldest queued error is reported, and the rest are cleared so that a later failure does
    // not show them as its own.
    if (const unsigned long code = ERR_get_error()) ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    throw std::runtime_error(std::string("test PKI: ") + what + " failed (" + text + ")");
}

void check(int rc, const char* what) {
    if (rc <= 0) fail(what);
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("test PKI: cannot write " + path.string());
}

template <typename Write>
std::string pem(Write write, const char* what) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio) fail(what);
    check(write(bio.get()), what);
    char* data = nullptr;
    // data points into the BIO's own memory, so the text is copied out before bio frees it.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

Key makeKey() {
    Key key(EVP_EC_gen("P-256"));
    if (!key) fail("key generation");
    return key;
}

std::string keyPem(EVP_PKEY* key) {
    return pem([&](BIO* b) { return PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr); },
               "key PEM");
}

void addExtension(X509* cert, X509V3_CTX& ctx, int nid, const char* value) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) fail(value);
    // X509_add_ext stores a copy, so ext is freed here whether it worked or not, and before
    // check(), which may throw.
    const int rc = X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
    check(rc, value);
}

// subjectAltName with the iPAddress entries first, then the dNSName entries.
void addSubjectAltName(X509* cert, const CertificateNames& names) {
    GENERAL_NAMES* all = GENERAL_NAMES_new();
    // Frees the list and the entries pushed into it, also when a bad address throws below.
    struct Free {
        GENERAL_NAMES* g;
        ~Free() { GENERAL_NAMES_free(g); }
    } free{all};
    for (const auto& ip : names.ipAddresses) {
        ASN1_OCTET_STRING* bytes = a2i_IPADDRESS(ip.c_str());
        if (!bytes) throw std::runtime_error("test PKI: not an IP address: " + ip);
        GENERAL_NAME* name = GENERAL_NAME_new();
        // set0 hands bytes to name, and the push hands name to the list, so neither is freed
        // separately.
        GENERAL_NAME_set0_value(name, GEN_IPADD, bytes);
        sk_GENERAL_NAME_push(all, name);
    }
    for (const auto& dns : names.dnsNames) {
        ASN1_IA5STRING* text = ASN1_IA5STRING_new();
        check(ASN1_STRING_set(text, dns.data(), static_cast<int>(dns.size())), "dNSName");
        GENERAL_NAME* name = GENERAL_NAME_new();
        GENERAL_NAME_set0_value(name, GEN_DNS, text);
        sk_GENERAL_NAME_push(all, name);
    }
    // The list is encoded into the certificate, not adopted, so it is still freed at the end of
    // this scope.
    check(X509_add1_ext_i2d(cert, NID_subject_alt_name, all, 0, X509V3_ADD_DEFAULT), "subjectAltName");
}

X509_NAME* subjectName(const std::string& commonName) {
    // Freed when a name the library refuses (no UTF-8, too long) throws.
    std::unique_ptr<X509_NAME, decltype(&X509_NAME_free)> name(X509_NAME_new(), X509_NAME_free);
    const auto add = [&](const char* field, const std::string& value) {
        check(X509_NAME_add_entry_by_txt(name.get(), field, MBSTRING_UTF8,
                                         reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1, 0),
              "subject");
    };
    add("CN", commonName);
    add("O", "Korvel Tests");
    return name.release();
}

}  // namespace

struct TestPki::Impl {
    Key caKey;
    Cert caCert;
    Key sharedServerKey;
    // Written once: the library's key encoder costs more than signing a certificate.
    std::string sharedServerKeyPem;
    int serial = 1;

    // issuer null: self-signed with the subject key.
    Cert certificate(EVP_PKEY* subjectKey, const std::string& commonName, EVP_PKEY* issuerKey, X509* issuer, bool isCa,
                     const CertificateNames* names, Validity validity) {
        Cert cert(X509_new());
        if (!cert) fail("certificate");
        X509* x = cert.get();
        check(X509_set_version(x, X509_VERSION_3), "version");
        // Counts up for each certificate of one TestPki: the authority takes 1 and the next one
        // made takes 2, so no two under the same issuer share a serial.
        check(ASN1_INTEGER_set(X509_get_serialNumber(x), serial++), "serial");
        X509_NAME* subject = subjectName(commonName);
        // Both setters copy the name, so subject can be freed before check() throws. With no
        // issuer the subject stands in both places, as a self-signed certificate needs.
        const int named = X509_set_subject_name(x, subject) &&
                          X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : subject);
        X509_NAME_free(subject);
        check(named, "names");
        const bool expired = validity == Validity::Expired;
        check(ASN1_TIME_set_string_X509(X509_getm_notBefore(x), "20200101000000Z"), "validity");
        // Expired changes only the end date, 2021 instead of 2049, so a refusal can be put down to
        // the date.
        check(ASN1_TIME_set_string_X509(X509_getm_notAfter(x), expired ? "20210101000000Z" : "20491231235959Z"),
              "validity");
        check(X509_set_pubkey(x, subjectKey), "public key");

        X509V3_CTX ctx;
        // The context tells the extensions below where to look: "hash" is taken from the subject's
        // public key, which must be set by now, and "keyid" from the issuer's key identifier.
        X509V3_set_ctx(&ctx, issuer ? issuer : x, x, nullptr, nullptr, 0);
        addExtension(x, ctx, NID_basic_constraints, isCa ? "critical,CA:TRUE" : "critical,CA:FALSE");
        addExtension(x, ctx, NID_key_usage, isCa ? "keyCertSign,cRLSign" : "digitalSignature,keyAgreement");
        addExtension(x, ctx, NID_subject_key_identifier, "hash");
        if (issuer) addExtension(x, ctx, NID_authority_key_identifier, "keyid");
        // With both lists empty there is no subjectAltName at all, which is the case where a
        // client may fall back to the CN.
        if (names && (!names->ipAddresses.empty() || !names->dnsNames.empty())) addSubjectAltName(x, *names);
        // Signing comes last because the signature covers everything set above.
        check(X509_sign(x, issuerKey ? issuerKey : subjectKey, EVP_sha256()), "signature");
        return cert;
    }
};

namespace {
std::string certPem(X509* cert) {
    return pem([&](BIO* b) { return PEM_write_bio_X509(b, cert); }, "certificate PEM");
}
}  // namespace

// The folder must exist already: writeFile() opens files but makes no directories. With
// ServerKeys::Shared, one server key and its PEM are made here and used by each issue().
TestPki::TestPki(std::filesystem::path folder, ServerKeys serverKeys)
    : impl_(std::make_unique<Impl>()), folder_(std::move(folder)) {
    impl_->caKey = makeKey();
    if (serverKeys == ServerKeys::Shared) {
        impl_->sharedServerKey = makeKey();
        impl_->sharedServerKeyPem = keyPem(impl_->sharedServerKey.get());
    }
    impl_->caCert =
        impl_->certificate(impl_->caKey.get(), "Korvel Test CA", nullptr, nullptr, true, nullptr, Validity::Current);
    ca_.certPem = certPem(impl_->caCert.get());
    ca_.keyPem = keyPem(impl_->caKey.get());
    ca_.certFile = folder_ / "ca.pem";
    ca_.keyFile = folder_ / "ca.key";
    writeFile(ca_.certFile, ca_.certPem);
    writeFile(ca_.keyFile, ca_.keyPem);
}

TestPki::~TestPki() = default;

TestCertificate TestPki::issue(const std::string& name, const CertificateNames& names, Validity validity) {
    Key own;
    EVP_PKEY* key = impl_->sharedServerKey.get();
    // key only borrows: own holds a new key when there is no shared one and stays empty otherwise,
    // which decides the PEM text below.
    if (!key) {
        own = makeKey();
        key = own.get();
    }
    TestCertificate out;
    Cert cert =
        impl_->certificate(key, names.commonName, impl_->caKey.get(), impl_->caCert.get(), false, &names, validity);
    out.certPem = certPem(cert.get());
    out.keyPem = own ? keyPem(key) : impl_->sharedServerKeyPem;
    out.certFile = folder_ / (name + ".pem");
    out.keyFile = folder_ / (name + ".key");
    writeFile(out.certFile, out.certPem);
    writeFile(out.keyFile, out.keyPem);
    return out;
}

TestCertificate TestPki::selfSigned(const std::string& name, const CertificateNames& names) {
    // A fresh key each time, even with ServerKeys::Shared.
    Key key = makeKey();
    TestCertificate out;
    Cert cert = impl_->certificate(key.get(), names.commonName, nullptr, nullptr, false, &names, Validity::Current);
    out.certPem = certPem(cert.get());
    out.keyPem = keyPem(key.get());
    out.certFile = folder_ / (name + ".pem");
    out.keyFile = folder_ / (name + ".key");
    writeFile(out.certFile, out.certPem);
    writeFile(out.keyFile, out.keyPem);
    return out;
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) {
        // Tells a variable set to an empty value from one not set, so that the destructor restores
        // the right state.
        had_ = true;
        // Copied, since setenv may invalidate the pointer getenv gave.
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
