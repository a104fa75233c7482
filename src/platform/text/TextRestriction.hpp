#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

// The characters a user may enter into a text field, written in the platform's restrict syntax:
// single characters and ranges "a-z"; a "^" switches between admitting and excluding the
// characters that follow it (a leading "^" admits everything but what follows); "\" takes the
// next character literally (so "\-", "\^" and "\\"). An empty pattern admits nothing.
// Applied to what the user types and pastes, never to text the program sets.
class TextRestriction {
public:
    explicit TextRestriction(std::string_view pattern);

    bool allows(char32_t c) const;
    std::u32string filter(std::u32string_view text) const;
    const std::string& pattern() const { return pattern_; }

private:
    struct Range {
        char32_t first;
        char32_t last;
    };
    std::string pattern_;
    std::vector<Range> admitted_;
    std::vector<Range> excluded_;
    bool admitsAllButExcluded_ = false;
};

}  // namespace platform::text
