#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform::sys {

enum class ClipboardFormat { Text };

// The system clipboard. The window backend installs the real one (SDL); until then, and in
// tests, the general clipboard is an in-memory one.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Puts the data on the clipboard in the format; false when the clipboard refused it.
    virtual bool setData(ClipboardFormat format, const std::string& data) = 0;
    // The data in the format; absent when the clipboard holds none.
    virtual std::optional<std::string> getData(ClipboardFormat format) const = 0;
    virtual bool hasFormat(ClipboardFormat format) const { return getData(format).has_value(); }
    virtual void clearData(ClipboardFormat format) = 0;
    virtual void clear() = 0;

    static std::shared_ptr<Clipboard> generalClipboard();
    // Installs the clipboard that every later call goes to; null restores an in-memory one.
    static void install(std::shared_ptr<Clipboard> clipboard);
};

// A clipboard that lives in memory: the headless default and the fake for tests.
class MemoryClipboard final : public Clipboard {
public:
    bool setData(ClipboardFormat format, const std::string& data) override;
    std::optional<std::string> getData(ClipboardFormat format) const override;
    void clearData(ClipboardFormat format) override;
    void clear() override { text_.reset(); }

private:
    std::optional<std::string> text_;
};

}  // namespace platform::sys
