/*
 * Collects diagnostic text in strings, and each method that alters them ends by raising a change
 * event, so listeners read the new text. The tracer itself lives in a slot of the live shared
 * context. The debug flag's provider is kept apart from it, in a static guarded by a mutex, and so
 * outlasts any one tracer.
 */
#include "shared/omniTracer/OmniTracer.hpp"

#include <ctime>
#include <mutex>

#include "platform/runtime/Event.hpp"
#include "platform/runtime/Regex.hpp"
#include "shared/qorxScripts/SharedContext.hpp"

namespace shared::omniTracer {

namespace {
// The slot starts as a null pointer, which getInstance() fills on first use; another live context
// therefore gets its own tracer.
std::shared_ptr<OmniTracer>& instanceSlot() {
    return qorxScripts::SharedContext::current().slot<std::shared_ptr<OmniTracer>>();
}
struct DebugMode {
    std::mutex mutex;
    std::function<bool()> provider;
};
DebugMode& debugMode() {
    // Never deleted, so the mutex and the provider remain usable while other statics are destroyed
    // at exit.
    static auto* mode = new DebugMode;
    return *mode;
}
}  // namespace

OmniTracer::OmniTracer(Key) : updaterLog_(std::make_shared<std::vector<std::string>>()) {}

std::shared_ptr<OmniTracer> OmniTracer::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_shared<OmniTracer>(Key{});
    return slot;
}

void OmniTracer::setDebugModeProvider(std::function<bool()> provider) {
    std::lock_guard lock(debugMode().mutex);
    debugMode().provider = std::move(provider);
}

bool OmniTracer::isDebugMode() {
    std::function<bool()> provider;
    {
        std::lock_guard lock(debugMode().mutex);
        // The provider is copied under the lock and called after it is released. Called inside, a
        // provider that used this class's debug-mode functions would lock the same mutex twice.
        provider = debugMode().provider;
    }
    return provider ? provider() : false;
}

void OmniTracer::changed() {
    dispatchEvent(std::make_shared<platform::runtime::Event>(platform::runtime::Event::CHANGE));
}

const std::string& OmniTracer::setDebugOutput(std::string value) {
    debugOutput_ = std::move(value);
    changed();
    return debugOutput_;
}

const std::string& OmniTracer::setConnectionOutput(std::string value) {
    connectionOutput_ = std::move(value);
    changed();
    return connectionOutput_;
}

const std::shared_ptr<std::vector<std::string>>& OmniTracer::setUpdaterLog(
    std::shared_ptr<std::vector<std::string>> value) {
    // Null becomes an empty list, so updaterLog() never returns a null pointer.
    updaterLog_ = value ? std::move(value) : std::make_shared<std::vector<std::string>>();
    changed();
    return updaterLog_;
}

void OmniTracer::getEvent(const platform::runtime::Value& value, const platform::runtime::Value&) {
    debugOutput_ += '\n';
    debugOutput_ += value.isString() ? value.asString() : value.toString();
    // The debug text is appended to for the whole run: keep its newest lines, about 2 MiB.
    if (debugOutput_.size() > DEBUG_OUTPUT_BOUND) {
        // With 300 bytes too many, the search starts at byte 300; if the next line break is at
        // 340, 340 bytes go and the text ends 40 under the bound. The break itself stays as the
        // first character. The backward search always finds one, because this call has just added
        // it.
        std::size_t cut = debugOutput_.size() - DEBUG_OUTPUT_BOUND;
        std::size_t lineStart = debugOutput_.find('\n', cut);
        // The newest line alone is longer than the bound: keep it whole.
        if (lineStart == std::string::npos) lineStart = debugOutput_.rfind('\n');
        debugOutput_.erase(0, lineStart);
    }
    changed();
}

void OmniTracer::setConnectionLog(const std::string& message, bool withDate) {
    if (!isDebugMode()) return;
    std::string line = message;
    if (withDate) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // The format gives 19 characters for a four-digit year, which fits with its terminator.
        char buf[32];
        std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
        line = "(" + std::string(buf, n) + ") " + message;
    }
    connectionOutput_ += '\n';
    connectionOutput_ += line;
    changed();
}

void OmniTracer::checkLimit() {
    std::string text = debugOutput_;
    // The limit counts code points, so it is turned into a byte offset first; a cut at a plain
    // byte count could split a UTF-8 character. The change event is raised even when nothing is
    // cut.
    std::size_t byteEnd = platform::runtime::byteOffsetOfCodePoint(text, CHECK_LIMIT_CHARACTERS);
    if (byteEnd < text.size()) text.resize(byteEnd);
    setDebugOutput(std::move(text));
}

void OmniTracer::clearData() { setDebugOutput(""); }

void OmniTracer::clearConnectionData() { setConnectionOutput(""); }

}  // namespace shared::omniTracer
