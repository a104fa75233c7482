#pragma once

namespace korvel::testing {

// Whether this test binary runs under a sanitizer: the CI's address sanitizer build (where the
// undefined-behaviour sanitizer comes with it) or its thread sanitizer build. Two things a test
// may measure mean something else there: resident memory grows by whatever the sanitizer holds
// back from reuse or keeps as shadow, and its runtime opens descriptors of its own (a report
// file, the symbolizer's pipe) at moments the test cannot choose.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool underSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool underSanitizer = true;
#else
inline constexpr bool underSanitizer = false;
#endif
#else
inline constexpr bool underSanitizer = false;
#endif

// Descriptors a sanitizer's runtime may hold beyond the program's own at any count.
inline constexpr int sanitizerDescriptors = underSanitizer ? 1 : 0;

}  // namespace korvel::testing
