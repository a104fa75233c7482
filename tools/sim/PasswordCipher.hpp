#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace tools::sim {

// The cipher that list files use for their passwords: DES in ECB mode over the UTF-8 bytes with
// PKCS#7 padding, written as standard Base64. The key is the entry's user name, padded with blanks
// to 8 UTF-16 code units; its first 8 UTF-8 bytes are the DES key. A missing name counts as "null".
// The sim needs it to serve list files the client can read. The product has its own; both stand on
// the platform's DES and Base64, and the key formation is written again here, so that the sim
// checks the product's instead of sharing its mistakes.
class PasswordCipher {
public:
    static std::string encrypt(const std::optional<std::string>& userName, const std::string& password);
    // Throws PasswordCipherError for text that is not Base64, not whole blocks, or whose padding
    // is wrong (which is what a wrong key nearly always gives). The empty text gives "".
    static std::string decrypt(const std::optional<std::string>& userName, const std::string& cipherText);
};

class PasswordCipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tools::sim
