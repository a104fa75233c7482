#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/Utf8.hpp"

namespace platform::runtime {

// A pattern that does not compile; the message names the offset and PCRE2's reason.
class RegexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A match that could not be decided (match or depth limit reached, invalid UTF-8 subject).
class RegexMatchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RegexGroup {
    bool matched = false;
    std::size_t byteStart = 0;
    std::size_t byteEnd = 0;
    std::size_t start = 0;  // in code points
    std::size_t end = 0;    // in code points
    std::string text;
};

struct RegexMatch {
    std::vector<RegexGroup> groups;  // group 0 is the whole match
    const RegexGroup& operator[](std::size_t i) const { return groups.at(i); }
    std::string group(std::size_t i) const {
        return i < groups.size() && groups[i].matched ? groups[i].text : std::string();
    }
};

// A regular expression over PCRE2 in UTF mode. Flags: "i" caseless, "m" multiline, "s" dot
// matches newline, "x" extended, "g" global (for replace and split). Every match runs with a
// match and a depth limit, so a pathological pattern fails with RegexMatchError instead of
// running away.
//
// Matching allocates nothing of its own beyond what a match returns: each thread keeps one
// match block (PCRE2 keeps its backtracking frames in it as well, grown at most to what the
// deepest match of that thread needed, which the depth limit bounds). A subject of plain ASCII is
// valid UTF-8 by construction, so PCRE2 is not asked to check it again; any other subject is
// checked. `test` of a pattern without any pattern character (a typed word) on an ASCII subject
// is a plain search, caseless by ASCII rules under "i", which is what PCRE2's Unicode rules give
// for ASCII text.
class Regex {
public:
    static constexpr std::uint32_t kDefaultMatchLimit = 1'000'000;
    static constexpr std::uint32_t kDefaultDepthLimit = 10'000;

    explicit Regex(std::string_view pattern, std::string_view flags = "");
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    void setLimits(std::uint32_t matchLimit, std::uint32_t depthLimit);
    // For a pattern tried on many short subjects (a typed filter): compiles it to machine code as
    // well, which `matchesWithinLimits` uses to tell a subject without a match quickly. Where the
    // platform allows no machine code, nothing changes.
    void enableQuickRejection();

    // The first match at or after the byte offset; absent when there is none.
    std::optional<RegexMatch> exec(std::string_view subject, std::size_t startByte = 0) const;
    bool test(std::string_view subject) const;
    // As `test`, with a subject that cannot be decided within the limits or is not valid UTF-8
    // counting as no match instead of throwing.
    bool matchesWithinLimits(std::string_view subject) const;
    // The byte range of the whole first match at or after `startByte`, for walking a long subject
    // match by match: nothing is copied and no code points are counted. `subjectChecked` skips the
    // check of the subject's UTF-8, for the later calls on a subject an earlier call accepted
    // (a call that returns checks it, match or not); `startByte` must then start a code point.
    std::optional<std::pair<std::size_t, std::size_t>> searchBytes(std::string_view subject, std::size_t startByte,
                                                                   bool subjectChecked = false) const;
    std::vector<RegexMatch> matchAll(std::string_view subject) const;
    // Replaces the first match (every match with the "g" flag); "$1".."$99", "${name}" and "$$"
    // in the replacement are expanded.
    std::string replace(std::string_view subject, std::string_view replacement) const;
    std::vector<std::string> split(std::string_view subject) const;

    bool global() const { return global_; }
    const std::string& pattern() const { return pattern_; }

    // The text with every character that has a meaning in a pattern escaped.
    static std::string escape(std::string_view text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string pattern_;
    bool global_ = false;
    bool caseless_ = false;
    // The pattern itself, when it holds no character with a meaning (and no "x" flag), lower-cased
    // under "i": what `test` searches for in an ASCII subject without PCRE2.
    std::optional<std::string> literal_;
};

}  // namespace platform::runtime
