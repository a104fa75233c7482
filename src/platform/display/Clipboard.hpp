#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::display {

struct ClipboardFormats {
    static inline const std::string TEXT_FORMAT = "air:text";
};

// The system clipboard, plain text only. The SDL window installs the system's; until then (and
// in tests) the text is kept in memory.
class Clipboard {
public:
    struct Backend {
        std::function<std::optional<std::string>()> getText;
        std::function<void(const std::string&)> setText;
    };

    static std::shared_ptr<Clipboard> generalClipboard();

    // The text on the clipboard; absent for another format or an empty clipboard.
    std::optional<std::string> getData(const std::string& format) const;
    // False for a format other than text.
    bool setData(const std::string& format, const std::string& data);
    bool hasFormat(const std::string& format) const { return getData(format).has_value(); }
    void clear();

    // Null restores the in-memory clipboard.
    void setBackend(std::optional<Backend> backend);
    static void resetForTests();

private:
    std::optional<Backend> backend_;
    std::optional<std::string> memory_;
};

}  // namespace platform::display
