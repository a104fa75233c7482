#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/TextFormat.hpp"

namespace platform::text {

// A range of characters [begin, end) that share one format. Indices count code points.
struct FormatRun {
    int begin = 0;
    int end = 0;
    TextFormat format;
    bool operator==(const FormatRun&) const = default;
};

// A text and the format of each of its characters, kept as contiguous runs that cover the text
// exactly, neighbours with equal formats merged.
//
// A field's text may be a password: what a change leaves behind in the text's buffer (the end of
// a longer text, the whole of one replaced in place) is wiped, not only what is freed.
class FormattedText {
public:
    FormattedText() = default;
    FormattedText(std::u32string text, const TextFormat& format);
    FormattedText(const FormattedText&) = default;
    FormattedText(FormattedText&&) noexcept = default;
    FormattedText& operator=(const FormattedText& other);
    FormattedText& operator=(FormattedText&& other) noexcept;
    ~FormattedText() = default;

    const std::u32string& text() const { return text_; }
    int length() const { return static_cast<int>(text_.size()); }
    const std::vector<FormatRun>& runs() const { return runs_; }

    void assign(std::u32string text, const TextFormat& format);
    void append(std::u32string_view text, const TextFormat& format);
    // Replaces [begin, end) (clamped to the text) by `text` in `format`.
    void replace(int begin, int end, std::u32string_view text, const TextFormat& format);
    // Sets every attribute that `format` sets on the characters of [begin, end) (clamped);
    // true when a character's format changed.
    bool applyFormat(const TextFormat& format, int begin, int end);
    // The format of one character; nothing outside the text.
    std::optional<TextFormat> formatOf(int index) const;
    // The attributes on which every character of [begin, end) agrees; unset elsewhere.
    TextFormat commonFormat(int begin, int end) const;

    bool operator==(const FormattedText&) const = default;

private:
    void mergeNeighbours();
    // Splits the run that holds `index` so that a run starts there; returns that run's position.
    std::size_t splitAt(int index);

    std::u32string text_;
    std::vector<FormatRun> runs_;
};

}  // namespace platform::text
