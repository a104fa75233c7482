/*
 * Creates a test certificate authority in memory and issues TLS server certificates for IPv4
 * addresses, all as PEM text. The SimPki constructor generates one authority key and one server
 * key, keeps both as PEM and lets a Signer self-sign the authority certificate. Single
 * certificates come from that stored Signer, while a batch gives each worker thread a Signer of
 * its own, rebuilt from the PEM keys. The serial counter is the one thing signers share and
 * change. Every server certificate is made out for the same server key.
 */
#include "sim/SimPki.hpp"

#include <arpa/inet.h>

#include <atomic>
#include <ctime>
#include <thread>

#include <fmt/format.h>
#include <mbedtls/asn1write.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/ecp.h>
#include <mbedtls/entropy.h>
#include <mbedtls/oid.h>
#include <mbedtls/pk.h>
#include <mbedtls/x509_crt.h>

namespace tools::sim {

namespace {

// Only negative codes are failures. The ASN.1 writers return the number of bytes written, so
// positive results must pass. The code is printed the way mbedTLS lists it: -10624 appears as
// -0x2980.
void check(int rc, const char* what) {
    if (rc < 0) throw PkiError(fmt::format("{} failed (-0x{:04x})", what, -rc));
}

// The generator keeps a pointer to the entropy context for later reseeding, so a copied object
// would still point into the original. Copying is therefore disabled.
struct Random {
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    Random() {
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&drbg);
        static const char personal[] = "korvel-sim-pki";
        check(mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy,
                                    reinterpret_cast<const unsigned char*>(personal), sizeof personal),
              "seeding the random generator");
    }
    ~Random() {
        // Freed in reverse order of setup, because the generator refers to the entropy context.
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
    }
    Random(const Random&) = delete;
    Random& operator=(const Random&) = delete;
};

// Owns one mbedTLS key context. A copy would share its internal pointers and free them twice, so
// copying is disabled. generate and parse each expect a fresh context, so call one of them, once
// per object.
struct Key {
    mbedtls_pk_context pk;
    Key() { mbedtls_pk_init(&pk); }
    ~Key() { mbedtls_pk_free(&pk); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    void generate(Random& random) {
        check(mbedtls_pk_setup(&pk, mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY)), "key setup");
        check(mbedtls_ecp_gen_key(MBEDTLS_ECP_DP_SECP256R1, mbedtls_pk_ec(pk), mbedtls_ctr_drbg_random, &random.drbg),
              "key generation");
    }
    void parse(const std::string& pem) {
        // For PEM input mbedTLS wants the terminating zero byte counted in the length, hence
        // size() + 1.
        check(mbedtls_pk_parse_key(&pk, reinterpret_cast<const unsigned char*>(pem.c_str()), pem.size() + 1, nullptr, 0),
              "reading a key");
    }
    std::string pem() {
        unsigned char buf[1024] = {};
        check(mbedtls_pk_write_key_pem(&pk, buf, sizeof buf), "writing a key");
        return reinterpret_cast<const char*>(buf);
    }
};

// Formats a time in UTC as YYYYMMDDhhmmss, the form the certificate writer takes. tm counts years
// from 1900 and months from 0, hence the additions: 0 gives 19700101000000.
std::string validityTime(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    return fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min, tm.tm_sec);
}

// subjectAltName = SEQUENCE { [7] iPAddress, [2] dNSName }, written back to front as the ASN.1
// writer requires.
std::vector<unsigned char> subjectAltName(const std::string& address) {
    in_addr a{};
    if (inet_pton(AF_INET, address.c_str(), &a) != 1) throw PkiError("not an IPv4 address: " + address);
    unsigned char buf[128];
    unsigned char* p = buf + sizeof buf;
    std::size_t len = 0;
    auto add = [&](int rc) {
        check(rc, "encoding the subject alternative name");
        len += std::size_t(rc);
    };
    const std::size_t dnsStart = len;
    add(mbedtls_asn1_write_raw_buffer(&p, buf, reinterpret_cast<const unsigned char*>(address.data()), address.size()));
    add(mbedtls_asn1_write_len(&p, buf, len - dnsStart));
    add(mbedtls_asn1_write_tag(&p, buf, MBEDTLS_ASN1_CONTEXT_SPECIFIC | 2));
    const std::size_t ipStart = len;
    // s_addr is already in network byte order, so its four bytes go out as they lie in memory.
    add(mbedtls_asn1_write_raw_buffer(&p, buf, reinterpret_cast<const unsigned char*>(&a.s_addr), 4));
    add(mbedtls_asn1_write_len(&p, buf, len - ipStart));
    add(mbedtls_asn1_write_tag(&p, buf, MBEDTLS_ASN1_CONTEXT_SPECIFIC | 7));
    add(mbedtls_asn1_write_len(&p, buf, len));
    add(mbedtls_asn1_write_tag(&p, buf, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE));
    return {p, buf + sizeof buf};
}

}  // namespace

// One signing context: its own random generator and its own copies of the keys, so that signers
// on different threads share nothing.
struct SimPki::Signer {
    Random random;
    Key caKey;
    Key serverKey;
    std::string caSubject = "CN=Korvel Sim Test CA,O=Korvel Sim";
    // Not owned: the counter must outlive the signer. It is atomic because signers on several
    // threads draw from it.
    std::atomic<unsigned>* serial;

    Signer(const std::string& caKeyPem, const std::string& serverKeyPem, std::atomic<unsigned>* serialCounter)
        : serial(serialCounter) {
        caKey.parse(caKeyPem);
        serverKey.parse(serverKeyPem);
    }

    // Issues one certificate for subjectKey, signed with the authority key. When both are the same
    // key and the subject is caSubject, the result is self-signed. An empty san leaves the
    // extension out.
    std::string sign(mbedtls_pk_context& subjectKey, const std::string& subject, bool ca,
                     const std::vector<unsigned char>& san) {
        mbedtls_x509write_cert crt;
        mbedtls_x509write_crt_init(&crt);
        mbedtls_mpi serialNumber;
        mbedtls_mpi_init(&serialNumber);
        std::string pem;
        // The mbedTLS structures have no destructors, so a failed check must free them here before
        // the exception goes on.
        try {
            mbedtls_x509write_crt_set_version(&crt, MBEDTLS_X509_CRT_VERSION_3);
            mbedtls_x509write_crt_set_md_alg(&crt, MBEDTLS_MD_SHA256);
            mbedtls_x509write_crt_set_subject_key(&crt, &subjectKey);
            mbedtls_x509write_crt_set_issuer_key(&crt, &caKey.pk);
            // fetch_add returns the old value, so the first certificate gets serial 1 and no two
            // threads get the same number.
            check(mbedtls_mpi_lset(&serialNumber, mbedtls_mpi_sint(serial->fetch_add(1) + 1)), "serial");
            check(mbedtls_x509write_crt_set_serial(&crt, &serialNumber), "serial");
            check(mbedtls_x509write_crt_set_subject_name(&crt, subject.c_str()), "subject name");
            check(mbedtls_x509write_crt_set_issuer_name(&crt, caSubject.c_str()), "issuer name");
            const std::time_t now = std::time(nullptr);
            // Validity starts a day in the past, so a peer whose clock runs somewhat behind still
            // accepts the certificate.
            check(mbedtls_x509write_crt_set_validity(&crt, validityTime(now - 86400).c_str(),
                                                     validityTime(now + 10 * 365 * 86400L).c_str()),
                  "validity");
            // Path length 0 lets the authority sign end certificates but no further authorities;
            // -1 leaves the limit out.
            check(mbedtls_x509write_crt_set_basic_constraints(&crt, ca ? 1 : 0, ca ? 0 : -1), "basic constraints");
            // Both identifiers are computed from the keys set above, so those calls must come
            // first.
            check(mbedtls_x509write_crt_set_subject_key_identifier(&crt), "subject key identifier");
            check(mbedtls_x509write_crt_set_authority_key_identifier(&crt), "authority key identifier");
            check(mbedtls_x509write_crt_set_key_usage(
                      &crt, ca ? (MBEDTLS_X509_KU_KEY_CERT_SIGN | MBEDTLS_X509_KU_CRL_SIGN)
                               : (MBEDTLS_X509_KU_DIGITAL_SIGNATURE | MBEDTLS_X509_KU_KEY_AGREEMENT)),
                  "key usage");
            if (!san.empty()) {
                check(mbedtls_x509write_crt_set_extension(&crt, MBEDTLS_OID_SUBJECT_ALT_NAME,
                                                          MBEDTLS_OID_SIZE(MBEDTLS_OID_SUBJECT_ALT_NAME), 0, san.data(),
                                                          san.size()),
                      "subject alternative name");
            }
            unsigned char buf[4096] = {};
            check(mbedtls_x509write_crt_pem(&crt, buf, sizeof buf, mbedtls_ctr_drbg_random, &random.drbg),
                  "signing a certificate");
            pem = reinterpret_cast<const char*>(buf);
        } catch (...) {
            mbedtls_mpi_free(&serialNumber);
            mbedtls_x509write_crt_free(&crt);
            throw;
        }
        mbedtls_mpi_free(&serialNumber);
        mbedtls_x509write_crt_free(&crt);
        return pem;
    }

    std::string server(const std::string& address) {
        return sign(serverKey.pk, "CN=" + address + ",O=Korvel Sim", false, subjectAltName(address));
    }
};

namespace {
// Shared by all SimPki objects in the process, so serials do not repeat between them either.
std::atomic<unsigned> serialCounter{0};
}

SimPki::SimPki() {
    Random random;
    Key ca, server;
    ca.generate(random);
    server.generate(random);
    caKeyPem_ = ca.pem();
    serverKeyPem_ = server.pem();
    // The Signer parses its own copies from the PEM texts, so the local keys may go away when the
    // constructor ends.
    signer_ = std::make_unique<Signer>(caKeyPem_, serverKeyPem_, &serialCounter);
    caCertificatePem_ = signer_->sign(signer_->caKey.pk, signer_->caSubject, true, {});
}

SimPki::~SimPki() = default;

// Uses the stored signer_ without taking a lock, so calls on one object must not overlap.
std::string SimPki::issueServerCertificate(const std::string& ipv4Address) { return signer_->server(ipv4Address); }

std::vector<std::string> SimPki::issueServerCertificates(const std::vector<std::string>& addresses, unsigned threads) {
    std::vector<std::string> out(addresses.size());
    // Allows one thread per 32 addresses plus one, capped by the caller's number and never below
    // 1. With 8 threads requested, 100 addresses give 100 / 32 + 1 = 4 workers and 10 addresses
    // give 1.
    threads = std::max(1u, std::min<unsigned>(threads, unsigned(addresses.size() / 32 + 1)));
    std::atomic<std::size_t> next{0};
    std::vector<std::exception_ptr> errors(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            try {
                Signer signer(caKeyPem_, serverKeyPem_, &serialCounter);
                // Each index is handed out once, so workers write to different slots without a
                // lock and the results keep the order of addresses.
                for (std::size_t i; (i = next.fetch_add(1)) < addresses.size();) out[i] = signer.server(addresses[i]);
            } catch (...) {
                // An exception leaving a thread function would end the process, so it is stored in
                // this worker's slot. The other workers carry on.
                errors[t] = std::current_exception();
            }
        });
    }
    // All threads must be joined before an error is thrown, since destroying a joinable
    // std::thread terminates the program. If several workers failed, the lowest-numbered one's
    // error is reported.
    for (auto& w : workers) w.join();
    for (auto& e : errors) {
        if (e) std::rethrow_exception(e);
    }
    return out;
}

}  // namespace tools::sim
