#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/runtime/Secret.hpp"

namespace qorxScripts::utils {

// A stored password that cannot be turned back into one. The text names the reason only: never
// the password, the key or the cipher text.
class DecryptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The cipher of every password the program keeps in a file (list files, the saved list login):
// DES in ECB mode over the password's UTF-8 bytes with PKCS#7 padding, written as standard
// Base64, keyed by the user name that stands beside the password. Files written by earlier
// versions must still be read, so the form is fixed bit for bit; it hides a password from a
// glance, not from anyone who has the file and knows the form.
//
// The key: the user name (absent: the four letters "null"), padded with spaces to 8 UTF-16 code
// units, encoded as UTF-8; its first 8 bytes.
class Encryptions {
public:
    Encryptions() = delete;

    static std::string encryptString(std::optional<std::string_view> key, const platform::runtime::Secret& value);
    // The empty text gives the empty password. Throws DecryptError for a text that is not
    // standard Base64, is not whole 8-byte blocks, whose padding is wrong (what a wrong key
    // nearly always gives) or whose deciphered bytes are not UTF-8.
    static platform::runtime::Secret decryptString(std::optional<std::string_view> key, std::string_view value);

    // A value for a command line. With the flag (or on macOS), the value as one POSIX shell word;
    // otherwise the form of the Windows command processor, a caret before every character.
    static std::string getEncodedForShell(std::string_view value, bool posixForm = false);
};

}  // namespace qorxScripts::utils
