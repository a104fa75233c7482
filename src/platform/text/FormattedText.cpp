/*
 * Keeps a string and its format runs in step through edits. An edit clamps its range, splits runs
 * so that both ends fall on run boundaries, changes the whole runs in between and finally merges
 * equal neighbours, so the splits do not outlast the call. Assignments and shrinking edits also
 * overwrite the characters they would leave behind in the buffer.
 */
#include "platform/text/FormattedText.hpp"

#include <algorithm>

#include "platform/runtime/Secret.hpp"

namespace platform::text {

namespace {

// The characters past the end, up to the buffer's capacity (the terminator stays).
void wipeSpare(std::u32string& text) {
    runtime::wipe(text.data() + text.size() + 1, (text.capacity() - text.size()) * sizeof(char32_t));
}

void wipeAll(std::u32string& text) {
    runtime::wipe(text.data(), text.capacity() * sizeof(char32_t));
    text.clear();
}

}  // namespace

FormattedText::FormattedText(std::u32string text, const TextFormat& format) { assign(std::move(text), format); }

FormattedText& FormattedText::operator=(const FormattedText& other) {
    // Without this test a self-assignment would wipe the very text it is about to copy.
    if (this != &other) {
        wipeAll(text_);
        text_ = other.text_;
        runs_ = other.runs_;
    }
    return *this;
}

FormattedText& FormattedText::operator=(FormattedText&& other) noexcept {
    if (this != &other) {
        // A short text moves by copying into this buffer, which keeps its capacity.
        wipeAll(text_);
        text_ = std::move(other.text_);
        runs_ = std::move(other.runs_);
    }
    return *this;
}

void FormattedText::assign(std::u32string text, const TextFormat& format) {
    wipeAll(text_);
    text_ = std::move(text);
    runs_.clear();
    // An empty text has no runs, so the format given with it is not kept.
    if (!text_.empty()) runs_.push_back({0, length(), format});
}

void FormattedText::append(std::u32string_view text, const TextFormat& format) {
    replace(length(), length(), text, format);
}

std::size_t FormattedText::splitAt(int index) {
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        FormatRun& run = runs_[i];
        if (run.begin == index) return i;
        if (run.begin < index && index < run.end) {
            // The tail is a copy made before the insert, which can move the vector's elements and
            // leave the run reference dangling. Splitting [0, 5) at 2 gives [0, 2) and [2, 5) and
            // returns 1; an index at the text's end returns the number of runs.
            FormatRun tail{index, run.end, run.format};
            run.end = index;
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            return i + 1;
        }
    }
    return runs_.size();
}

void FormattedText::replace(int begin, int end, std::u32string_view text, const TextFormat& format) {
    begin = std::clamp(begin, 0, length());
    end = std::clamp(end, begin, length());
    const int inserted = static_cast<int>(text.size());
    const int delta = inserted - (end - begin);

    // Drop the runs of the replaced range, shift those after it, put the new run in between.
    const std::size_t first = splitAt(begin);
    // The second split lies at or after the first, so the position in first stays valid.
    const std::size_t last = splitAt(end);
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.begin() + static_cast<std::ptrdiff_t>(last));
    // Replacing [1, 3) of a five-character run by three characters gives a delta of 1: the runs
    // become [0, 1) and [3, 5), the latter moves to [4, 6), and the new run [1, 4) fills the gap.
    for (std::size_t i = first; i < runs_.size(); ++i) {
        runs_[i].begin += delta;
        runs_[i].end += delta;
    }
    if (inserted > 0) runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first), FormatRun{begin, begin + inserted, format});
    text_.replace(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin), text);
    // Only a shorter result leaves old characters beyond the new end.
    if (delta < 0) wipeSpare(text_);
    mergeNeighbours();
}

bool FormattedText::applyFormat(const TextFormat& format, int begin, int end) {
    begin = std::clamp(begin, 0, length());
    end = std::clamp(end, begin, length());
    if (begin == end || format.isEmpty()) return false;
    const std::size_t first = splitAt(begin);
    const std::size_t last = splitAt(end);
    bool changed = false;
    for (std::size_t i = first; i < last; ++i) {
        TextFormat merged = runs_[i].format.mergedWith(format);
        if (merged == runs_[i].format) continue;
        runs_[i].format = std::move(merged);
        changed = true;
    }
    // Needed even when nothing changed, since the two splits may have left equal neighbours.
    mergeNeighbours();
    return changed;
}

std::optional<TextFormat> FormattedText::formatOf(int index) const {
    if (index < 0 || index >= length()) return std::nullopt;
    // Runs are sorted and leave no gaps, so the first one that ends after the index holds it.
    auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
                               [](int i, const FormatRun& run) { return i < run.end; });
    return it == runs_.end() ? std::nullopt : std::optional<TextFormat>(it->format);
}

TextFormat FormattedText::commonFormat(int begin, int end) const {
    begin = std::clamp(begin, 0, length());
    end = std::clamp(end, begin, length());
    std::optional<TextFormat> result;
    for (const FormatRun& run : runs_) {
        if (run.end <= begin || run.begin >= end) continue;
        // The first overlapping run sets the format and later ones can only narrow it; an empty
        // range meets no run and gives an unset format.
        result = result ? result->commonWith(run.format) : run.format;
    }
    return result.value_or(TextFormat());
}

void FormattedText::mergeNeighbours() {
    std::vector<FormatRun> merged;
    merged.reserve(runs_.size());
    for (FormatRun& run : runs_) {
        // Empty runs are dropped here, which keeps the search in formatOf valid.
        if (run.begin >= run.end) continue;
        if (!merged.empty() && merged.back().end == run.begin && merged.back().format == run.format) {
            merged.back().end = run.end;
        } else {
            merged.push_back(std::move(run));
        }
    }
    runs_ = std::move(merged);
}

}  // namespace platform::text
