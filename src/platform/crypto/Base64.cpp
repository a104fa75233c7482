/*
 * Converts between raw bytes and Base64 text through OpenSSL's block routines, sizing each buffer
 * up front and trimming it afterwards; decoding checks the form of the text before the library
 * sees it.
 */
#include "platform/crypto/Base64.hpp"

#include <cstdint>

#include <openssl/evp.h>

namespace platform::crypto {

namespace {

bool inAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string encodeBase64(std::string_view bytes) {
    // Each started group of 3 bytes takes 4 characters: 4 bytes make (4 + 2) / 3 = 2 groups, so 8
    // characters. The zero that EVP_EncodeBlock appends lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return out;
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::optional<std::string> decodeBase64(std::string_view text) {
    // The library's block decoder skips white space and takes "=" as a zero digit; the form is
    // checked here so that only the standard text is accepted.
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!inAlphabet(text[i])) return std::nullopt;
    }
    std::string out(text.size() / 4 * 3, '\0');
    if (text.empty()) return out;
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (decoded < 0) return std::nullopt;
    // The decoder counts padding as zero bytes: "TQ==" decodes to 3, and less 2 leaves the one
    // byte "M".
    out.resize(static_cast<std::size_t>(decoded) - padding);
    return out;
}

}  // namespace platform::crypto
