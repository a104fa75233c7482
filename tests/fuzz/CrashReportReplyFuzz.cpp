// The server's answer to a crash report comes from the network (or from a proxy in between).
// Read as the report reads it, it never throws, and it yields a message to show only when the
// answer is a JSON object whose errorMessage is a text with something in it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "shared/qorxScripts/crashreport/CrashReport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using shared::qorxScripts::crashreport::CrashReport;
    const std::string body(reinterpret_cast<const char*>(data), size);
    const CrashReport::Reply reply = CrashReport::readReply(body);
    if (reply.errorMessage && reply.logNote) std::abort();
    if (reply.errorMessage) {
        const auto json = nlohmann::json::parse(body, nullptr, false);
        if (!json.is_object() || !json.contains("errorMessage") || json["errorMessage"] != *reply.errorMessage ||
            reply.errorMessage->empty())
            std::abort();
    }
    return 0;
}
