#include "qorxScripts/utils/Encryptions.hpp"

#include "platform/crypto/Base64.hpp"
#include "platform/crypto/DesEcb.hpp"
#include "platform/runtime/Utf8.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"

namespace qorxScripts::utils {

namespace {

using platform::crypto::DesEcb;
using platform::runtime::Secret;
using platform::runtime::wipe;

constexpr std::size_t KEY_UNITS = 8;

DesEcb::Key keyFor(std::optional<std::string_view> userName) {
    std::string text(userName.value_or("null"));
    std::size_t units = 0;
    for (char32_t c : platform::runtime::decodeUtf8(text)) units += c > 0xFFFF ? 2 : 1;
    if (units < KEY_UNITS) text.append(KEY_UNITS - units, ' ');
    DesEcb::Key key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(text[i]);
    return key;
}

// The one codec decides: well-formed UTF-8 comes back unchanged through decoding and encoding,
// anything else has a replacement character in its place.
bool isUtf8(const std::string& bytes) {
    std::u32string decoded = platform::runtime::decodeUtf8(bytes);
    std::string again = platform::runtime::encodeUtf8(decoded);
    const bool same = again == bytes;
    wipe(decoded.data(), decoded.size() * sizeof(char32_t));
    wipe(again);
    return same;
}

}  // namespace

std::string Encryptions::encryptString(std::optional<std::string_view> key, const Secret& value) {
    std::string cipher = DesEcb::encrypt(keyFor(key), value.reveal());
    std::string text = platform::crypto::encodeBase64(cipher);
    wipe(cipher);
    return text;
}

Secret Encryptions::decryptString(std::optional<std::string_view> key, std::string_view value) {
    if (value.empty()) return Secret();
    std::optional<std::string> cipher = platform::crypto::decodeBase64(value);
    if (!cipher) throw DecryptError("The stored password is not Base64 text");
    if (cipher->empty() || cipher->size() % 8 != 0) throw DecryptError("The stored password is not whole cipher blocks");
    std::optional<std::string> plain = DesEcb::decrypt(keyFor(key), *cipher);
    if (!plain) throw DecryptError("The stored password does not decipher with this user name");
    const bool text = isUtf8(*plain);
    Secret result(text ? std::string_view(*plain) : std::string_view());
    wipe(*plain);
    if (!text) throw DecryptError("The stored password does not decipher to text");
    return result;
}

std::string Encryptions::getEncodedForShell(std::string_view value, bool posixForm) {
    // The shared helper has both forms; without the flag this one asks for the Windows form,
    // which the helper still replaces by the POSIX form on macOS.
    return shared::qorxScripts::utils::SharedQorxUtils::getEncodedForShell(std::string(value), posixForm, !posixForm);
}

}  // namespace qorxScripts::utils
