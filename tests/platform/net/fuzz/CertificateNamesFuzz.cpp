// A peer's certificate and the host it is meant to name, both arbitrary: the input is the host up
// to the first line feed, then the certificate in DER. Whatever the certificate's names hold, the
// match answers without reading past them.
#include <cstdint>
#include <cstring>
#include <string>

#include <mbedtls/x509_crt.h>

#include "platform/net/TrustStore.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* newline = static_cast<const std::uint8_t*>(std::memchr(data, '\n', size));
    if (!newline) return 0;
    const std::string host(reinterpret_cast<const char*>(data), static_cast<std::size_t>(newline - data));
    const std::uint8_t* der = newline + 1;
    const std::size_t derSize = size - static_cast<std::size_t>(der - data);

    mbedtls_x509_crt certificate;
    mbedtls_x509_crt_init(&certificate);
    if (mbedtls_x509_crt_parse_der(&certificate, der, derSize) == 0) {
        (void)platform::net::certificateMatchesHost(certificate, host);
    }
    mbedtls_x509_crt_free(&certificate);
    return 0;
}
