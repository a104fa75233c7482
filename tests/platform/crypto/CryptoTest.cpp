/*
 * Pins down the text codec and the block cipher by fixed inputs and outputs. Base64 is checked
 * both ways on valid text and then on malformed text, which has to give nullopt. DES-ECB is
 * checked against one published block, then on padding and on ciphertext of a wrong length, and
 * last for its effect on OpenSSL's default context. The tests share no fixture, so each can run
 * alone.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/crypto/Base64.hpp"
#include "platform/crypto/DesEcb.hpp"

namespace {

using platform::crypto::decodeBase64;
using platform::crypto::DesEcb;
using platform::crypto::encodeBase64;

std::string bytes(std::initializer_list<unsigned> values) {
    std::string out;
    for (unsigned v : values) out.push_back(static_cast<char>(v));
    return out;
}

TEST(Base64, StandardTextBothWays) {
    // The examples of RFC 4648, and bytes that use the last two letters of the alphabet.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},        {"f", "Zg=="},         {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {bytes({0xFB, 0xFF, 0xBF}), "+/+/"},
    };
    // The last row traced: FB FF BF splits into the bit groups 111110 111111 111110 111111, so 62,
    // 63, 62, 63, written +/+/.
    for (const auto& [plain, text] : cases) {
        EXPECT_EQ(encodeBase64(plain), text);
        EXPECT_EQ(decodeBase64(text), std::optional<std::string>(plain)) << text;
    }
}

TEST(Base64, OnlyTheStandardFormIsRead) {
    struct Case {
        const char* story;
        std::string text;
    };
    const Case cases[] = {
        {"white space inside", "Zm9v YmFy"},
        {"a line break at the end", "Zm9vYmFy\n"},
        {"padding missing", "Zm8"},
        {"padding in the middle", "Zg==Zm9v"},
        {"three padding characters", "Z==="},
        {"only padding", "===="},
        {"the URL-safe alphabet", "-_-_"},
        {"a letter outside any alphabet", "Zm9*"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeBase64(c.text), std::nullopt) << c.story;
}

TEST(DesEcb, KnownAnswerAndPkcs7Padding) {
    // The classic worked example of the standard: key 133457799BBCDFF1, block 0123456789ABCDEF.
    const DesEcb::Key key{0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    const std::string block = bytes({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF});
    const std::string cipher = DesEcb::encrypt(key, block);
    ASSERT_EQ(cipher.size(), 16u) << "a whole block of padding after a whole block";
    EXPECT_EQ(cipher.substr(0, 8), bytes({0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05}));
    EXPECT_EQ(DesEcb::decrypt(key, cipher), std::optional<std::string>(block));

    // Padding is 1 to 8 bytes long and is added even to nothing, so empty input gives one block.
    EXPECT_EQ(DesEcb::encrypt(key, "").size(), 8u);
    EXPECT_EQ(DesEcb::decrypt(key, cipher.substr(0, 15)), std::nullopt) << "not whole blocks";
    EXPECT_EQ(DesEcb::decrypt(key, ""), std::nullopt) << "no block at all";
    // The first block alone ends in 0xEF, which is no padding.
    EXPECT_EQ(DesEcb::decrypt(key, cipher.substr(0, 8)), std::nullopt) << "bad padding";
}

TEST(DesEcb, TheLegacyAlgorithmStaysOutOfTheDefaultContext) {
    // Loading the legacy provider process-wide would let any other code pick DES by accident.
    const DesEcb::Key key{};
    DesEcb::encrypt(key, "x");
    // A null context means the default one. The fetch has to follow the encryption, since whatever
    // that call loads must be in place to be noticed.
    EVP_CIPHER* des = EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr);
    EXPECT_EQ(des, nullptr);
    EVP_CIPHER_free(des);
}

}  // namespace
