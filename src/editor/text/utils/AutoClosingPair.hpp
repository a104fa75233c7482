#pragma once

#include <string>

namespace editor::text::utils {

// An opening text and the closing text that typing it inserts after the caret, such as "(" and
// ")" or "/*" and "*/".
struct AutoClosingPair {
    AutoClosingPair(std::string open, std::string close) : open(std::move(open)), close(std::move(close)) {}

    std::string open;
    std::string close;

    bool operator==(const AutoClosingPair&) const = default;
};

}  // namespace editor::text::utils
