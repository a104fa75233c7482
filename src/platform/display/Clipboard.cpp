#include "platform/display/Clipboard.hpp"

namespace platform::display {

namespace {
std::shared_ptr<Clipboard>& instance() {
    static std::shared_ptr<Clipboard> c = std::make_shared<Clipboard>();
    return c;
}
}  // namespace

std::shared_ptr<Clipboard> Clipboard::generalClipboard() { return instance(); }

void Clipboard::resetForTests() { instance() = std::make_shared<Clipboard>(); }

std::optional<std::string> Clipboard::getData(const std::string& format) const {
    if (format != ClipboardFormats::TEXT_FORMAT) return std::nullopt;
    auto text = backend_ ? backend_->getText() : memory_;
    if (text && text->empty()) return std::nullopt;
    return text;
}

bool Clipboard::setData(const std::string& format, const std::string& data) {
    if (format != ClipboardFormats::TEXT_FORMAT) return false;
    if (backend_) backend_->setText(data);
    else memory_ = data;
    return true;
}

void Clipboard::clear() {
    if (backend_) backend_->setText("");
    memory_.reset();
}

void Clipboard::setBackend(std::optional<Backend> backend) { backend_ = std::move(backend); }

}  // namespace platform::display
