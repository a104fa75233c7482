#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::crypto {

// DES (FIPS 46-3) in ECB mode with PKCS#7 padding, for data that older files hold in that form.
// DES is long broken; the library keeps it in its legacy provider, which is loaded here into a
// library context of its own, so that nothing else in the process can pick a legacy algorithm by
// accident. Every call builds its own cipher state; safe from any thread.
class DesEcb {
public:
    using Key = std::array<std::uint8_t, 8>;

    // Padded to a multiple of 8 bytes: 1 to 8 bytes of the pad length, a whole block when the
    // input already is a multiple of 8.
    static std::string encrypt(const Key& key, std::string_view plain);
    // Nothing when the input is not whole blocks or its padding is not valid PKCS#7 (what a
    // wrong key nearly always gives). The caller wipes the result when it is a secret.
    static std::optional<std::string> decrypt(const Key& key, std::string_view cipher);
};

// The legacy provider could not be loaded: the library is installed without it.
class CipherUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform::crypto
