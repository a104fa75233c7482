/*
 * Turns accepted entries into console lines, either on the caller's thread or through the writer
 * thread of the current core context. The threaded path comes back through printQueued, which
 * shares printMessage with the direct path for plain text but builds its JSON itself. A JSON line
 * goes to one stream only, while a severe plain line goes to both.
 */
#include "core/logging/targets/SysPrintTarget.hpp"

#include "core/logging/ConsoleWrite.hpp"
#include "core/logging/CoreContext.hpp"

namespace core::logging::targets {

SysPrintTarget::SysPrintTarget(std::int32_t logLevel, bool printTime, bool machineReadable, bool useColoredOutput,
                               bool useThread)
    : AbstractLoggerTarget(logLevel, printTime, machineReadable),
      useColoredOutput_(useColoredOutput),
      useThread_(useThread) {
    if (useThread_) writer().start();
}

WriterThread& SysPrintTarget::writer() { return core::CoreContext::current().sysPrintWriter(); }

std::string_view SysPrintTarget::colorOf(std::int32_t level) {
    switch (level) {
        case LogLevel::FATAL: return "\x1b[0;101m\x1b[1;97m";
        case LogLevel::ERROR: return "\x1b[1;31m";
        case LogLevel::WARNING: return "\x1b[0;33m";
        case LogLevel::INFO: return "\x1b[0m";
        case LogLevel::DEBUG: return "\x1b[0;36m";
        case LogLevel::VERBOSE: return "\x1b[0;35m";
        default: return "\x1b[0m";
    }
}

void SysPrintTarget::loggerFunction(LogEntry& entry) {
    if (!accepts(entry)) return;
    if (useThread_) {
        if (auto self = sharedAs<SysPrintTarget>()) {
            // printQueued calls toJson without filtering, so the entry is filtered here, before
            // push takes its copy.
            if (machineReadable()) filterMessage(entry);
            writer().push(std::move(self), entry);
            return;
        }
    }
    printMessage(entry);
}

void SysPrintTarget::printQueued(const LogEntry& entry) {
    LogEntry copy = entry;
    if (machineReadable()) {
        std::string line = copy.toJson() + "\n";
        // A lower number is a more severe level; a WARNING entry itself goes to standard output.
        bool severe = !copy.level || *copy.level < LogLevel::WARNING;
        consoleWrite(severe ? ConsoleStream::Err : ConsoleStream::Out, line);
        return;
    }
    printMessage(copy);
}

void SysPrintTarget::printMessage(LogEntry& entry) {
    if (machineReadable()) {
        std::string line = machineLine(entry) + "\n";
        bool severe = !entry.level || *entry.level < LogLevel::WARNING;
        consoleWrite(severe ? ConsoleStream::Err : ConsoleStream::Out, line);
        return;
    }
    std::string custom = customPart(entry);
    std::string out;
    if (useColoredOutput_) out += colorOf(entry.levelOrZero());
    // Marks where the text after the colour prefix begins, so that the standard error copy carries
    // no colour sequence: for a coloured ERROR the prefix is 7 characters long and the copy starts
    // at offset 7.
    std::size_t head = out.size();
    appendLineHead(entry, out);
    std::string err;
    if (!entry.level || *entry.level == LogLevel::FATAL || *entry.level == LogLevel::ERROR) {
        err.assign(out, head, std::string::npos);
        err += '\n';
    }
    out += custom;
    out += '\n';
    consoleWritePair(err, out);
}

}  // namespace core::logging::targets
