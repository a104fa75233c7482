# The certificate a peer presents and the names in it, against the host it is meant to name. In an
# area file of its own so that the TLS library's file above changes without touching it.
korvel_fuzz(fuzz_certificate_names
  SOURCES ${PROJECT_SOURCE_DIR}/tests/platform/net/fuzz/CertificateNamesFuzz.cpp
  DEPS korvel_platform_net)
