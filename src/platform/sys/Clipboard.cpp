/*
 * Reaches the general clipboard through the current SysContext, so install() and
 * generalClipboard() work on the same slot.
 */
#include "platform/sys/Clipboard.hpp"

#include <mutex>

#include "platform/sys/SysContext.hpp"

namespace platform::sys {

std::shared_ptr<Clipboard> Clipboard::generalClipboard() { return SysContext::current().clipboard(); }

void Clipboard::install(std::shared_ptr<Clipboard> clipboard) {
    SysContext::current().setClipboard(std::move(clipboard));
}

bool MemoryClipboard::setData(ClipboardFormat format, const std::string& data) {
    if (format != ClipboardFormat::Text) return false;
    text_ = data;
    return true;
}

std::optional<std::string> MemoryClipboard::getData(ClipboardFormat format) const {
    if (format != ClipboardFormat::Text) return std::nullopt;
    // Text set to an empty string still counts as present; the answer is absent only before the
    // first setData() or after a clear.
    return text_;
}

void MemoryClipboard::clearData(ClipboardFormat format) {
    if (format == ClipboardFormat::Text) text_.reset();
}

}  // namespace platform::sys
