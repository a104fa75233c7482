// The sim's readers of what a client sends it: form-encoded bodies and queries, and enciphered
// list passwords. The input is a user name up to the first line feed, then the text. Decoding
// never grows the text, a cipher text either deciphers or is refused with the cipher's error, and
// whatever is enciphered deciphers back to itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/PasswordCipher.hpp"
#include "sim/WebAgents.hpp"

using namespace tools::sim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const char* newline = static_cast<const char*>(std::memchr(bytes, '\n', size));
    const std::string user = newline ? std::string(bytes, newline) : std::string();
    const std::string text = newline ? std::string(newline + 1, bytes + size) : std::string(bytes, size);

    if (WebAgents::percentDecode(text).size() > text.size()) std::abort();
    std::size_t decoded = 0;
    for (const auto& [name, value] : WebAgents::parseFormEncoded(text)) decoded += name.size() + value.size();
    if (decoded > text.size()) std::abort();

    try {
        (void)PasswordCipher::decrypt(user, text);
    } catch (const PasswordCipherError&) {
    }
    const std::string sealed = PasswordCipher::encrypt(user, text);
    if (PasswordCipher::decrypt(user, sealed) != text) std::abort();
    return 0;
}
