# Base64 and the legacy cipher of stored passwords, over the TLS library's crypto (DES through its
# legacy provider, in a library context of its own).
korvel_library(korvel_platform_crypto
  DIRS platform/crypto
  DEPS OpenSSL::Crypto korvel_platform_runtime)

korvel_tests(test_platform_crypto DIRS platform/crypto DEPS korvel_platform_crypto)
