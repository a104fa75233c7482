#pragma once

#include <string_view>

namespace platform::net {

// What is known of the server's certificate on a secure connection.
enum class CertificateStatus { Unknown, Trusted, Invalid };

// The texts the system shows and stores for a status.
constexpr std::string_view toText(CertificateStatus status) {
    switch (status) {
        case CertificateStatus::Trusted: return "trusted";
        case CertificateStatus::Invalid: return "invalid";
        case CertificateStatus::Unknown: break;
    }
    return "unknown";
}

}  // namespace platform::net
