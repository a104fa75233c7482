#include "platform/sys/Clipboard.hpp"

#include <mutex>

namespace platform::sys {

namespace {
std::mutex gClipboardMutex;
std::shared_ptr<Clipboard>& installed() {
    static std::shared_ptr<Clipboard> clipboard = std::make_shared<MemoryClipboard>();
    return clipboard;
}
}  // namespace

std::shared_ptr<Clipboard> Clipboard::generalClipboard() {
    std::lock_guard lock(gClipboardMutex);
    return installed();
}

void Clipboard::install(std::shared_ptr<Clipboard> clipboard) {
    std::lock_guard lock(gClipboardMutex);
    installed() = clipboard ? std::move(clipboard) : std::make_shared<MemoryClipboard>();
}

bool MemoryClipboard::setData(ClipboardFormat format, const std::string& data) {
    if (format != ClipboardFormat::Text) return false;
    text_ = data;
    return true;
}

std::optional<std::string> MemoryClipboard::getData(ClipboardFormat format) const {
    if (format != ClipboardFormat::Text) return std::nullopt;
    return text_;
}

void MemoryClipboard::clearData(ClipboardFormat format) {
    if (format == ClipboardFormat::Text) text_.reset();
}

}  // namespace platform::sys
