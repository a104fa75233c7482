# What the network hands the platform layer. In an area file of its own so that the TLS library's
# file above changes without touching it.

# The names a peer's certificate carries, against the host it is meant to name: the certificate
# is made for each input by the test authority, so that the fuzzer works on the names.
if(TARGET korvel_test_net_support)
  korvel_fuzz(fuzz_certificate_names
    SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/CertificateNamesFuzz.cpp
    DEPS korvel_platform_net korvel_test_net_support)
endif()

# An answer's head, line by line, and the Content-Length in it.
korvel_fuzz(fuzz_http_headers
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/HttpHeadersFuzz.cpp
  DEPS korvel_platform_net)
