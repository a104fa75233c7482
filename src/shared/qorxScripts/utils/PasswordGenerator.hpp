#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace shared::qorxScripts::utils {

// Makes a random password of ten characters: three upper-case letters, three lower-case
// letters, two symbols and two digits from 2 to 8, drawn from the system's cryptographic random
// source. A character's place follows its index in its alphabet (a digit's place is its
// value), so each group keeps its alphabetical order.
class PasswordGenerator {
public:
    // A uniform whole number in [0, bound).
    using RandomSource = std::function<std::uint32_t(std::uint32_t bound)>;

    static constexpr const char* UPPER = "ABCDEFGHJKLMNPQRSTUVWXYZ";
    static constexpr const char* LOWER = "abcdefghjkmnpqrstuvwxyz";
    static constexpr const char* SYMBOLS = "`!@#$%^&*()-_=+";

    PasswordGenerator() = delete;

    // Throws std::system_error when the random source fails.
    static std::string generatePassword();
    // The same with another source (tests drive the slot collisions with it).
    static std::string generatePassword(const RandomSource& random);
    // getrandom(2), without modulo bias.
    static std::uint32_t secureRandom(std::uint32_t bound);
};

}  // namespace shared::qorxScripts::utils
