#include "core/logging/Logger.hpp"

// Placeholder until the logging subsystem lands: the facade is inert, as it is before init().
namespace core::logging {

void Logger::init(int, bool) {}
void Logger::fatal(const Value&, const Value&, Position) {}
void Logger::error(const Value&, const Value&, Position) {}
void Logger::warning(const Value&, const Value&, Position) {}
void Logger::info(const Value&, const Value&, Position) {}
void Logger::debug(const Value&, const Value&, Position) {}
void Logger::verbose(const Value&, const Value&, Position) {}

}  // namespace core::logging
