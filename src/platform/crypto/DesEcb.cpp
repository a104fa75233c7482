#include "platform/crypto/DesEcb.hpp"

#include <memory>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include "platform/runtime/Secret.hpp"

namespace platform::crypto {

namespace {

// The library context with the legacy provider, and DES-ECB fetched from it: made once on first
// use (thread-safe) and never destroyed, since any thread may still encipher while the process
// ends.
const EVP_CIPHER* desEcb() {
    static const EVP_CIPHER* cipher = []() -> const EVP_CIPHER* {
        OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
        if (!context) return nullptr;
        if (!OSSL_PROVIDER_load(context, "legacy")) {
            OSSL_LIB_CTX_free(context);
            return nullptr;
        }
        return EVP_CIPHER_fetch(context, "DES-ECB", nullptr);
    }();
    if (!cipher) throw CipherUnavailable("DES is not available: the legacy provider of the TLS library is missing");
    return cipher;
}

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// Runs the cipher over the input; nothing when the library refuses it (for deciphering: the
// padding is wrong). The context is wiped by the library when it is freed.
std::optional<std::string> run(const DesEcb::Key& key, std::string_view input, bool encrypt) {
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex2(ctx.get(), desEcb(), key.data(), nullptr, encrypt ? 1 : 0, nullptr) != 1) {
        throw CipherUnavailable("DES could not be set up");
    }
    std::string out(input.size() + 8, '\0');
    int length = 0;
    int tail = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    const bool ok =
        EVP_CipherUpdate(ctx.get(), bytes, &length, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) == 1 &&
        EVP_CipherFinal_ex(ctx.get(), bytes + length, &tail) == 1;
    if (!ok) {
        runtime::wipe(out);
        return std::nullopt;
    }
    // Shrinking keeps the bytes in place; those past the end are wiped first.
    runtime::wipe(out.data() + length + tail, out.size() - static_cast<std::size_t>(length + tail));
    out.resize(static_cast<std::size_t>(length + tail));
    return out;
}

}  // namespace

std::string DesEcb::encrypt(const Key& key, std::string_view plain) { return *run(key, plain, true); }

std::optional<std::string> DesEcb::decrypt(const Key& key, std::string_view cipher) {
    if (cipher.empty() || cipher.size() % 8 != 0) return std::nullopt;
    return run(key, cipher, false);
}

}  // namespace platform::crypto
