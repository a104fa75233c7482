#include "sim/PasswordCipher.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include <mbedtls/base64.h>
#include <mbedtls/des.h>

namespace tools::sim {

namespace {

// UTF-16 code units of a UTF-8 text: one per code point, two for those above the basic plane.
std::size_t utf16Length(const std::string& text) {
    std::size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += (c >= 0xF0) ? 2 : 1;
    }
    return units;
}

std::array<unsigned char, 8> keyFor(const std::optional<std::string>& userName) {
    std::string text = userName.value_or("null");
    // A name that is no valid UTF-8 can count 8 code units in fewer than 8 bytes.
    while (utf16Length(text) < 8 || text.size() < 8) text += ' ';
    std::array<unsigned char, 8> key{};
    for (std::size_t i = 0; i < 8; ++i) key[i] = static_cast<unsigned char>(text[i]);
    return key;
}

class Des {
public:
    Des(const std::array<unsigned char, 8>& key, bool encrypt) {
        mbedtls_des_init(&ctx_);
        if (encrypt) mbedtls_des_setkey_enc(&ctx_, key.data());
        else mbedtls_des_setkey_dec(&ctx_, key.data());
    }
    ~Des() { mbedtls_des_free(&ctx_); }
    Des(const Des&) = delete;
    Des& operator=(const Des&) = delete;

    void blocks(std::vector<unsigned char>& data) {
        for (std::size_t i = 0; i < data.size(); i += 8) {
            unsigned char out[8];
            mbedtls_des_crypt_ecb(&ctx_, data.data() + i, out);
            std::copy(out, out + 8, data.begin() + long(i));
        }
    }

private:
    mbedtls_des_context ctx_;
};

}  // namespace

std::string PasswordCipher::encrypt(const std::optional<std::string>& userName, const std::string& password) {
    std::vector<unsigned char> data(password.begin(), password.end());
    const std::size_t pad = 8 - data.size() % 8;
    data.insert(data.end(), pad, static_cast<unsigned char>(pad));
    Des(keyFor(userName), true).blocks(data);

    std::size_t written = 0;
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    mbedtls_base64_encode(reinterpret_cast<unsigned char*>(out.data()), out.size(), &written, data.data(),
                          data.size());
    out.resize(written);
    return out;
}

std::string PasswordCipher::decrypt(const std::optional<std::string>& userName, const std::string& cipherText) {
    if (cipherText.empty()) return {};
    for (char c : cipherText) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                        c == '/' || c == '=';
        if (!ok) throw PasswordCipherError("cipher text is not Base64");
    }
    std::vector<unsigned char> data(cipherText.size());
    std::size_t length = 0;
    if (mbedtls_base64_decode(data.data(), data.size(), &length,
                              reinterpret_cast<const unsigned char*>(cipherText.data()), cipherText.size()) != 0) {
        throw PasswordCipherError("cipher text is not Base64");
    }
    data.resize(length);
    if (data.empty() || data.size() % 8 != 0) throw PasswordCipherError("cipher text is not whole blocks");
    Des(keyFor(userName), false).blocks(data);
    const unsigned pad = data.back();
    if (pad < 1 || pad > 8) throw PasswordCipherError("bad padding");
    for (std::size_t i = data.size() - pad; i < data.size(); ++i) {
        if (data[i] != pad) throw PasswordCipherError("bad padding");
    }
    return std::string(data.begin(), data.end() - long(pad));
}

}  // namespace tools::sim
