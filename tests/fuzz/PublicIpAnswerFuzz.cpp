// The public-IP echo's answer comes from the network. Read as the checker reads it, it yields
// exactly one of an address, the server's error message or a fault, and an address it yields is
// one the system's own parser takes, with nothing around it.
#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shared/qorxScripts/utils/IPChecker.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using shared::qorxScripts::utils::IPChecker;
    const std::string body(reinterpret_cast<const char*>(data), size);
    const IPChecker::Answer answer = IPChecker::readAnswer(body);
    const int outcomes =
        int(answer.address.has_value()) + int(answer.serverError.has_value()) + int(!answer.fault.empty());
    if (outcomes != 1) std::abort();
    if (answer.serverError && answer.serverError->empty()) std::abort();
    if (answer.address) {
        unsigned char bytes[16];
        const char* text = answer.address->c_str();
        if (answer.address->find('\0') != std::string::npos) std::abort();
        if (inet_pton(AF_INET, text, bytes) != 1 && inet_pton(AF_INET6, text, bytes) != 1) std::abort();
    }
    return 0;
}
