#include <gtest/gtest.h>

#include "sim/PasswordCipher.hpp"

namespace tools::sim {
namespace {

// Vectors made independently with `openssl enc -des-ecb -nosalt -base64` and the padded key.
TEST(PasswordCipher, MatchesTheStandardCipher) {
    struct Case {
        std::optional<std::string> user;
        std::string password;
        std::string cipher;
    };
    const Case cases[] = {
        {"alice", "secret", "FRj/8nB0gbI="},
        {std::nullopt, "", "YXWQGDcCutk="},
        {"null", "", "YXWQGDcCutk="},
        // Four characters, two bytes for the u-umlaut: padded by characters, then cut to 8 bytes.
        {"J\xC3\xBCrg", "12345678", "NB+nF2wb5LFJpFJpBd3DWg=="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PasswordCipher::encrypt(c.user, c.password), c.cipher) << c.password;
        EXPECT_EQ(PasswordCipher::decrypt(c.user, c.cipher), c.password) << c.password;
    }
    EXPECT_EQ(PasswordCipher::encrypt("abc", "x"), PasswordCipher::encrypt("abc ", "x"));
    // Two bare lead bytes count four code units in two bytes: the key is still 8 bytes of the
    // padded name, never bytes past its end.
    EXPECT_EQ(PasswordCipher::encrypt("\xF0\xF0", "x"), PasswordCipher::encrypt("\xF0\xF0      ", "x"));
}

TEST(PasswordCipher, RefusesWhatItCannotDecipher) {
    const std::string good = PasswordCipher::encrypt("alice", "secret");
    EXPECT_EQ(PasswordCipher::decrypt("alice", ""), "");
    EXPECT_THROW(PasswordCipher::decrypt("alice", "not base64!"), PasswordCipherError);
    EXPECT_THROW(PasswordCipher::decrypt("alice", "QUJD"), PasswordCipherError);  // 3 bytes
    EXPECT_THROW(PasswordCipher::decrypt("bob", good), PasswordCipherError);
}

}  // namespace
}  // namespace tools::sim
