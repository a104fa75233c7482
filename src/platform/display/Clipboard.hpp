#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform::display {

struct ClipboardFormats {
    static inline const std::string TEXT_FORMAT = "air:text";
};

// The display list's view of the process's one clipboard (`sys::Clipboard::generalClipboard()`:
// the window's while it lives, else one in memory), by the format names text fields and editors
// ask for. It keeps nothing of its own, so a copy from any control and a paste into a text field
// meet on the same clipboard.
class Clipboard {
public:
    static std::shared_ptr<Clipboard> generalClipboard();

    // The text on the clipboard; absent for another format or an empty clipboard.
    std::optional<std::string> getData(const std::string& format) const;
    // False for a format other than text, or when the clipboard refused it.
    bool setData(const std::string& format, const std::string& data);
    bool hasFormat(const std::string& format) const { return getData(format).has_value(); }
    void clear();

    // A new in-memory clipboard for the process.
    static void resetForTests();
};

}  // namespace platform::display
