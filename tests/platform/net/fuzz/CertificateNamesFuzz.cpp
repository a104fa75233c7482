// A peer's certificate and the host it is meant to name, both arbitrary: the input is the host up
// to the first line feed, then the certificate in DER. Whatever the certificate's names hold, the
// match answers without reading past them.
#include <cstdint>
#include <cstring>
#include <string>

#include <openssl/x509.h>

#include "platform/net/OpenSsl.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* newline = static_cast<const std::uint8_t*>(std::memchr(data, '\n', size));
    if (!newline) return 0;
    const std::string host(reinterpret_cast<const char*>(data), static_cast<std::size_t>(newline - data));
    const unsigned char* der = newline + 1;
    const long derSize = static_cast<long>(size - static_cast<std::size_t>(der - data));

    X509* certificate = d2i_X509(nullptr, &der, derSize);
    if (certificate) {
        (void)platform::net::openssl::leafNamesHost(certificate, host);
        X509_free(certificate);
    }
    return 0;
}
