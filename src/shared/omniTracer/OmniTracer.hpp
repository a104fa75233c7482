#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/Value.hpp"

namespace shared::omniTracer {

// The process-wide store of three diagnostic texts for the log window: the debug text, the
// connection log and the updater log. Every change raises "change" on the store. Main thread only.
class OmniTracer : public platform::runtime::EventDispatcher {
    struct Key {};

public:
    // Past this many bytes, getEvent drops the oldest whole lines of the debug text.
    static constexpr std::size_t DEBUG_OUTPUT_BOUND = 2 * 1024 * 1024;
    // checkLimit keeps this many characters (code points) from the start.
    static constexpr std::size_t CHECK_LIMIT_CHARACTERS = 2097152;

    explicit OmniTracer(Key);

    static std::shared_ptr<OmniTracer> getInstance();

    // Where the run-time debug flag comes from (false until the application wires its constants
    // holder in); setConnectionLog appends only while it reads true.
    static void setDebugModeProvider(std::function<bool()> provider);
    static bool isDebugMode();

    const std::string& debugOutput() const { return debugOutput_; }
    const std::string& setDebugOutput(std::string value);
    const std::string& connectionOutput() const { return connectionOutput_; }
    const std::string& setConnectionOutput(std::string value);
    // Shared with the caller: adding to it in place raises nothing.
    const std::shared_ptr<std::vector<std::string>>& updaterLog() const { return updaterLog_; }
    const std::shared_ptr<std::vector<std::string>>& setUpdaterLog(std::shared_ptr<std::vector<std::string>> value);

    // Appends "\n" + the value's text to the debug text. The second argument has no effect.
    void getEvent(const platform::runtime::Value& value, const platform::runtime::Value& unused = false);
    // Appends "\n" + "(date) " + message (or the bare message) to the connection log while the
    // debug flag is on.
    void setConnectionLog(const std::string& message, bool withDate = true);
    // Cuts the debug text to its first CHECK_LIMIT_CHARACTERS characters.
    void checkLimit();
    void clearData();
    void clearConnectionData();

    std::string className() const override { return "OmniTracer"; }

private:
    void changed();

    std::string debugOutput_;
    std::string connectionOutput_;
    std::shared_ptr<std::vector<std::string>> updaterLog_;
};

}  // namespace shared::omniTracer
