#include "sim/PasswordCipher.hpp"

#include <cstdint>

#include "platform/crypto/Base64.hpp"
#include "platform/crypto/DesEcb.hpp"

namespace tools::sim {

namespace {

using platform::crypto::DesEcb;

// UTF-16 code units of a UTF-8 text: one per code point, two for those above the basic plane.
std::size_t utf16Length(const std::string& text) {
    std::size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += (c >= 0xF0) ? 2 : 1;
    }
    return units;
}

DesEcb::Key keyFor(const std::optional<std::string>& userName) {
    std::string text = userName.value_or("null");
    // A name that is no valid UTF-8 can count 8 code units in fewer than 8 bytes.
    while (utf16Length(text) < 8 || text.size() < 8) text += ' ';
    DesEcb::Key key{};
    for (std::size_t i = 0; i < 8; ++i) key[i] = static_cast<std::uint8_t>(text[i]);
    return key;
}

}  // namespace

std::string PasswordCipher::encrypt(const std::optional<std::string>& userName, const std::string& password) {
    return platform::crypto::encodeBase64(DesEcb::encrypt(keyFor(userName), password));
}

std::string PasswordCipher::decrypt(const std::optional<std::string>& userName, const std::string& cipherText) {
    if (cipherText.empty()) return {};
    const auto data = platform::crypto::decodeBase64(cipherText);
    if (!data) throw PasswordCipherError("cipher text is not Base64");
    if (data->empty() || data->size() % 8 != 0) throw PasswordCipherError("cipher text is not whole blocks");
    auto plain = DesEcb::decrypt(keyFor(userName), *data);
    if (!plain) throw PasswordCipherError("bad padding");
    return *plain;
}

}  // namespace tools::sim
