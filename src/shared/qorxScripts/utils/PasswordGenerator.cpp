#include "shared/qorxScripts/utils/PasswordGenerator.hpp"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <system_error>
#include <vector>

namespace shared::qorxScripts::utils {

std::uint32_t PasswordGenerator::secureRandom(std::uint32_t bound) {
    if (bound <= 1) return 0;
    // Values at or above the largest multiple of bound are drawn again, so each result is
    // equally likely.
    const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % bound);
    for (;;) {
        std::uint32_t value = 0;
        ssize_t got = ::getrandom(&value, sizeof value, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        if (got != static_cast<ssize_t>(sizeof value)) continue;
        if (value < limit) return value % bound;
    }
}

std::string PasswordGenerator::generatePassword() { return generatePassword(&PasswordGenerator::secureRandom); }

std::string PasswordGenerator::generatePassword(const RandomSource& random) {
    std::map<std::uint32_t, char> slots;
    // Draws a free slot in [0, size) and puts the alphabet's character of that index there. The
    // alphabets are far larger than the slots taken before them, so this always finds one; the
    // free slots are drawn from directly rather than by retrying.
    auto place = [&](const char* alphabet, std::uint32_t size, int count) {
        for (int n = 0; n < count; ++n) {
            std::vector<std::uint32_t> free;
            for (std::uint32_t i = 0; i < size; ++i) {
                if (!slots.contains(i)) free.push_back(i);
            }
            const std::uint32_t slot = free[random(static_cast<std::uint32_t>(free.size())) % free.size()];
            slots[slot] = alphabet[slot];
        }
    };
    place(UPPER, static_cast<std::uint32_t>(std::strlen(UPPER)), 3);
    place(LOWER, static_cast<std::uint32_t>(std::strlen(LOWER)), 3);
    place(SYMBOLS, static_cast<std::uint32_t>(std::strlen(SYMBOLS)), 2);
    // Digits 2 to 8 take the slot of their own value. When the letters and symbols left fewer
    // than two of those slots free, a digit goes after everything else instead.
    std::uint32_t overflow = 1000;
    std::vector<std::uint32_t> digitsUsed;
    for (int n = 0; n < 2; ++n) {
        std::vector<std::uint32_t> free;
        for (std::uint32_t d = 2; d <= 8; ++d) {
            if (!slots.contains(d)) free.push_back(d);
        }
        if (!free.empty()) {
            const std::uint32_t d = free[random(static_cast<std::uint32_t>(free.size())) % free.size()];
            slots[d] = static_cast<char>('0' + d);
            digitsUsed.push_back(d);
        } else {
            std::vector<std::uint32_t> unused;
            for (std::uint32_t d = 2; d <= 8; ++d) {
                if (std::find(digitsUsed.begin(), digitsUsed.end(), d) == digitsUsed.end()) unused.push_back(d);
            }
            const std::uint32_t d = unused[random(static_cast<std::uint32_t>(unused.size())) % unused.size()];
            slots[overflow++] = static_cast<char>('0' + d);
            digitsUsed.push_back(d);
        }
    }
    std::string password;
    for (const auto& [slot, c] : slots) password.push_back(c);
    return password;
}

}  // namespace shared::qorxScripts::utils
