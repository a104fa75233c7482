#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace korvel::system::process {

// A text buffer with its own lock. Positions and lengths count code points.
class StringBuffer {
public:
    explicit StringBuffer(std::string initial = {}) : value_(std::move(initial)) {}

    void add(const std::string& text);
    void clear();
    // Takes out and returns the part at `position` (negative counts back from the end), `length`
    // long (absent: to the end), clipped to the text.
    std::string get(long position, std::optional<long> length = std::nullopt);
    std::string getAll() { return get(0); }
    long length() const;

private:
    mutable std::mutex mutex_;
    std::string value_;
};

}  // namespace korvel::system::process
