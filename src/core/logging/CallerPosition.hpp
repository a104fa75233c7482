#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/SourceLocation.hpp"
#include "platform/runtime/Value.hpp"

namespace core::logging {

// Where a log or trace call was made. Only customParams is read by the logger: on the trace path
// it carries an optional leading level and the custom data.
struct CallerPosition {
    std::string fileName;
    std::int32_t lineNumber = 0;
    std::string className;
    std::string methodName;
    std::optional<platform::runtime::ValueList> customParams;

    static CallerPosition from(const platform::runtime::SourceLocation& location,
                               std::optional<platform::runtime::ValueList> customParams = std::nullopt) {
        CallerPosition p;
        p.fileName = location.file_name();
        p.lineNumber = static_cast<std::int32_t>(location.line());
        p.methodName = location.function_name();
        p.customParams = std::move(customParams);
        return p;
    }
};

}  // namespace core::logging
