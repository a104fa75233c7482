#include "platform/runtime/Diagnostics.hpp"

#include <cstdio>
#include <memory>
#include <mutex>

namespace platform::runtime {

namespace {

// Worker threads report too, so the handler is swapped and read under one lock; the handler
// itself runs outside it, so a handler that reports again cannot deadlock.
struct HandlerSlot {
    std::mutex mutex;
    std::shared_ptr<const DiagnosticHandler> handler;
};

// Never destroyed: worker threads may report while the process ends.
HandlerSlot& slot() {
    static auto* s = new HandlerSlot;
    return *s;
}

const char* tag(DiagnosticLevel level) {
    switch (level) {
        case DiagnosticLevel::Debug: return "DEBUG";
        case DiagnosticLevel::Info: return "INFO";
        case DiagnosticLevel::Warning: return "WARNING";
        case DiagnosticLevel::Error: return "ERROR";
    }
    return "?";
}

}  // namespace

void setDiagnosticHandler(DiagnosticHandler handler) {
    auto next = handler ? std::make_shared<const DiagnosticHandler>(std::move(handler)) : nullptr;
    std::lock_guard lock(slot().mutex);
    slot().handler = std::move(next);
}

void diagnostic(DiagnosticLevel level, std::string_view text) {
    std::shared_ptr<const DiagnosticHandler> handler;
    {
        std::lock_guard lock(slot().mutex);
        handler = slot().handler;
    }
    if (handler) {
        (*handler)(level, text);
        return;
    }
    if (level == DiagnosticLevel::Warning || level == DiagnosticLevel::Error)
        std::fprintf(stderr, "[platform] %s %.*s\n", tag(level), static_cast<int>(text.size()), text.data());
}

}  // namespace platform::runtime
