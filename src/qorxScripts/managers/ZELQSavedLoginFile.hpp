#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/Secret.hpp"

namespace qorxScripts::managers {

// "userData.zelu": the remembered list login, the user name as it is and the password
// enciphered under it, laid out exactly as earlier versions wrote it.
class ZELQSavedLoginFile {
public:
    struct Login {
        std::string user;
        platform::runtime::Secret password;
    };

    ZELQSavedLoginFile() = delete;

    // A name that cannot stand in a CDATA section (it holds "]]>") is written as escaped text,
    // which reads back the same.
    static std::string write(const std::string& user, const platform::runtime::Secret& password);
    // The whole file is parsed and the password deciphered before anything is returned. Throws
    // platform::runtime::XmlParseError for text that is not well-formed and
    // qorxScripts::utils::DecryptError for a password that does not decipher under the name
    // (strict Base64, whole blocks, valid padding, UTF-8). A missing element reads as the empty
    // text. No message names the password or the cipher text.
    static Login read(std::string_view text);
};

}  // namespace qorxScripts::managers
