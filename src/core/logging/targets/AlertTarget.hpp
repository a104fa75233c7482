#pragma once

#include <string_view>
#include <thread>

#include "core/logging/targets/AbstractLoggerTarget.hpp"

namespace core::logging::targets {

// Shows one alert per accepted entry through the platform's alert service, titled by the level
// ("Fatal Exception", "Error", …). The alert text is "[source]" when present, a blank, the
// message and the custom part; no date, entity, tag or filters. Entries logged on another
// thread are shown from the main thread.
class AlertTarget : public AbstractLoggerTarget {
public:
    explicit AlertTarget(std::int32_t logLevel = LogLevel::INFO);

    void loggerFunction(LogEntry& entry) override;

    static std::string_view titleOf(std::int32_t level);

    std::string className() const override { return "AlertTarget"; }

private:
    std::thread::id ownerThread_;
};

}  // namespace core::logging::targets
