#pragma once

namespace korvel::testing {

// Whether this test binary runs under the address sanitizer (the CI's second build, where the
// undefined-behaviour sanitizer comes with it). Two things a test may measure mean something else
// there: resident memory grows by whatever the sanitizer holds back from reuse, and its runtime
// opens descriptors of its own for some checks.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool underSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool underSanitizer = true;
#else
inline constexpr bool underSanitizer = false;
#endif
#else
inline constexpr bool underSanitizer = false;
#endif

}  // namespace korvel::testing
