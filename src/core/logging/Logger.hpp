#pragma once

#include "platform/runtime/SourceLocation.hpp"
#include "platform/runtime/Value.hpp"

namespace core::logging {

// The program's logging facade. Inert until init(): every call before it is dropped.
class Logger {
public:
    using Position = platform::runtime::SourceLocation;
    using Value = platform::runtime::Value;

    static void init(int level = 4, bool redirectTrace = false);

    static void fatal(const Value& message, const Value& custom = {}, Position position = Position::current());
    static void error(const Value& message, const Value& custom = {}, Position position = Position::current());
    static void warning(const Value& message, const Value& custom = {}, Position position = Position::current());
    static void info(const Value& message, const Value& custom = {}, Position position = Position::current());
    static void debug(const Value& message, const Value& custom = {}, Position position = Position::current());
    static void verbose(const Value& message, const Value& custom = {}, Position position = Position::current());
};

}  // namespace core::logging
