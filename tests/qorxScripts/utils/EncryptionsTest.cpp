#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "qorxScripts/utils/Encryptions.hpp"

namespace {

using platform::runtime::Secret;
using qorxScripts::utils::DecryptError;
using qorxScripts::utils::Encryptions;

// Each cipher text was computed with another tool over the key bytes the key formation must
// give (KEY_HEX in the comments):
//   printf '%s' PASSWORD | openssl enc -des-ecb -provider legacy -provider default -K KEY_HEX -nosalt -base64 -A
struct Vector {
    const char* story;
    std::optional<std::string> user;
    std::string password;
    std::string cipher;
};

const Vector VECTORS[] = {
    // key 616c696365202020 ("alice" and three spaces)
    {"an empty password is one block of padding", "alice", "", "V4c6TyAcL8g="},
    {"a password of exactly 8 bytes gets a whole block of padding", "alice", "12345678", "9mSvmXCffA1XhzpPIBwvyA=="},
    {"a password over two blocks", "alice", "1234567812345678x", "9mSvmXCffA32ZK+ZcJ98DfbI9Jt8JSZ2"},
    {"a non-ASCII password is enciphered as UTF-8", "alice", "p\xC3\xA4ssw\xC3\xB6rd\xE2\x82\xAC",
     "8EXebW3egssjbI2nGqgXhw=="},
    // key 4ac3b672c3a42020: 4 characters, 6 bytes; padded to 8 characters, cut to 8 bytes
    {"a non-ASCII user name is padded by characters, not bytes", "J\xC3\xB6r\xC3\xA4", "geheim", "Iu1izOUai68="},
    // key 616c6578616e6472
    {"a user name longer than the key gives its first 8 bytes", "alexandra.m", "fw-secret",
     "zapU42KhrZJh/LCf9AH2AA=="},
    // key 61626364656667c3: the eighth byte is the first half of the u-umlaut
    {"the key may cut a letter in half", "abcdefg\xC3\xBC", "x", "1+TwXd9KH64="},
    // key 6e756c6c20202020
    {"an absent user name is the four letters null", std::nullopt, "", "YXWQGDcCutk="},
    {"the user name null is the same key", "null", "", "YXWQGDcCutk="},
    // key 2020202020202020
    {"an empty user name is eight spaces", "", "abc", "Uce22wtfpgY="},
    // key f09f988020202020: one character of two UTF-16 code units, so six spaces
    {"a character outside the basic plane counts as two", "\xF0\x9F\x98\x80", "abc", "VHHrmbfcyAg="},
};

TEST(Encryptions, MatchesVectorsOfAnotherTool) {
    for (const auto& v : VECTORS) {
        SCOPED_TRACE(v.story);
        std::optional<std::string_view> user;
        if (v.user) user = *v.user;
        EXPECT_EQ(Encryptions::encryptString(user, Secret(v.password)), v.cipher);
        EXPECT_EQ(Encryptions::decryptString(user, v.cipher).reveal(), v.password);
    }
    EXPECT_TRUE(Encryptions::decryptString("alice", "").empty()) << "an empty text is the empty password";
}

TEST(Encryptions, RefusesWhatDoesNotDecipherAndSaysNothingSecret) {
    struct Case {
        const char* story;
        std::string user;
        std::string text;
    };
    const Case cases[] = {
        {"another entry's user name", "bob", "FRj/8nB0gbI="},
        {"a character outside the Base64 alphabet", "alice", "FRj/8nB0gb!="},
        {"white space inside the text", "alice", "FRj/8n 0gbI="},
        {"the padding characters left out", "alice", "FRj/8nB0gbI"},
        {"fewer bytes than one block", "alice", "QUJD"},
        {"deciphers to bytes that are not UTF-8", "alice", "gWnwqGLAq3A="},
    };
    EXPECT_EQ(Encryptions::decryptString("alice", "FRj/8nB0gbI=").reveal(), "secret") << "the text the rows spoil";
    for (const auto& c : cases) {
        try {
            Encryptions::decryptString(c.user, c.text);
            ADD_FAILURE() << c.story << ": deciphered";
        } catch (const DecryptError& e) {
            const std::string what = e.what();
            for (const std::string& secret : {std::string("secret"), c.user, c.text}) {
                EXPECT_EQ(what.find(secret), std::string::npos) << c.story << ": " << what;
            }
        }
    }
}

TEST(Encryptions, ShellForms) {
    // The POSIX form is one single-quoted word: backslashes and double quotes mean nothing in it,
    // and an apostrophe ends the quote, is escaped, and opens it again.
    EXPECT_EQ(Encryptions::getEncodedForShell("a\\b\"c'd", true), "'a\\b\"c'\\''d'");
    EXPECT_EQ(Encryptions::getEncodedForShell("", true), "''") << "an empty value stays one word";
    EXPECT_EQ(Encryptions::getEncodedForShell("ab"), "^a^b");
    EXPECT_EQ(Encryptions::getEncodedForShell(""), "");
}

}  // namespace
