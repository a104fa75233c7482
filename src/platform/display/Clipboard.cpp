/*
 * Carries text between the display list and the process-wide system clipboard, which is looked up
 * anew on each call; reads and writes in another format stop before reaching it.
 */
#include "platform/display/Clipboard.hpp"

#include "platform/display/DisplayContext.hpp"
#include "platform/sys/Clipboard.hpp"

namespace platform::display {

std::shared_ptr<Clipboard> Clipboard::generalClipboard() { return DisplayContext::current().clipboard(); }

void Clipboard::resetForTests() { sys::Clipboard::install(nullptr); }

std::optional<std::string> Clipboard::getData(const std::string& format) const {
    if (format != ClipboardFormats::TEXT_FORMAT) return std::nullopt;
    auto text = sys::Clipboard::generalClipboard()->getData(sys::ClipboardFormat::Text);
    // Empty text counts as no text, so after setData() stores "", getData() gives nullopt and
    // hasFormat(), which relies on it, is false.
    if (text && text->empty()) return std::nullopt;
    return text;
}

bool Clipboard::setData(const std::string& format, const std::string& data) {
    if (format != ClipboardFormats::TEXT_FORMAT) return false;
    return sys::Clipboard::generalClipboard()->setData(sys::ClipboardFormat::Text, data);
}

void Clipboard::clear() { sys::Clipboard::generalClipboard()->clear(); }

}  // namespace platform::display
