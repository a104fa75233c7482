/*
 * Finds word limits, measures indentation and converts between flat indices and line positions.
 * Words are found in two separate ways: isWordCharacter, startOfWord and endOfWord test single
 * characters against a list, the caller's or the default, while the two boundary methods match
 * fixed patterns and take no list. The three indentation unit methods follow the same rules for
 * tabs and spaces, so a change to one usually concerns the others.
 */
#include "editor/text/utils/TextUtil.hpp"

#include <algorithm>

#include "editor/text/utils/LineText.hpp"
#include "platform/display/DisplayErrors.hpp"
#include "platform/runtime/Regex.hpp"
#include "platform/runtime/Utf8.hpp"

namespace editor::text::utils {

namespace runtime = platform::runtime;

const std::vector<std::string> TextUtil::DEFAULT_NON_WORD_CHARACTERS{" ", "\t", ".", ":", ";", ",", "?", "+",
                                                                     "-", "*",  "/", "%", "=", "!", "&", "|",
                                                                     "(", ")",  "[", "]", "{", "}", "<", ">"};

namespace {

// Returns a reference to the caller's list or the shared one without copying, so the result must
// not outlive the argument.
const std::vector<std::string>& listOrDefault(const std::optional<std::vector<std::string>>& list) {
    return list ? *list : TextUtil::DEFAULT_NON_WORD_CHARACTERS;
}

bool inList(const std::vector<std::string>& list, const std::string& character) {
    return std::find(list.begin(), list.end(), character) != list.end();
}

// A run of whitespace alone, or a run of word characters or of punctuation with the whitespace
// after it; the punctuation set adds both quotes and the tilde to the word characters' list.
#define KORVEL_WORD_RUNS R"((?:\s+|[^\s,(){}\[\]\-+*%/="'~!&|<>?:;.]+\s*|[,(){}\[\]\-+*%/="'~!&|<>?:;.]+\s*))"

const runtime::Regex& forwardBoundary() {
    // Anchored at the start and built once, on first use: "foo  bar" matches "foo" and both
    // spaces, which gives 5.
    static const runtime::Regex r("^" KORVEL_WORD_RUNS);
    return r;
}
const runtime::Regex& backwardBoundary() {
    // Anchored at the end instead. The search takes the leftmost match that reaches it, so "foo
    // bar  " gives the whole of "bar  ", 5 characters, and not just the last spaces.
    static const runtime::Regex r(KORVEL_WORD_RUNS "$");
    return r;
}
#undef KORVEL_WORD_RUNS

int matchedLength(const runtime::Regex& r, std::string_view text) {
    auto m = r.exec(text);
    // Each alternative needs at least one character, so an empty text has no match and gives 0.
    if (!m) return 0;
    const auto& g = (*m)[0];
    return static_cast<int>(g.end - g.start);
}

}  // namespace

bool TextUtil::isWordCharacter(std::string_view character, const std::optional<std::vector<std::string>>& list) {
    // The length is in code points, so one character of several bytes passes, while an empty text
    // throws.
    if (codePointLength(character) != 1) throw platform::display::ArgumentError("Length of character must be 1");
    return !inList(listOrDefault(list), std::string(character));
}

int TextUtil::startOfWord(std::string_view line, int index, const std::optional<std::vector<std::string>>& list) {
    const auto& nonWord = listOrDefault(list);
    // In "ab cd" index 4 walks back to the space at 2 and gives 3, while index 2 is itself the
    // space and gives 2. A negative index skips the loop and gives 0.
    for (int p = index; p >= 0; --p) {
        if (inList(nonWord, charAt(line, p))) return p == index ? index : p + 1;
    }
    return 0;
}

int TextUtil::endOfWord(std::string_view line, int index, const std::optional<std::vector<std::string>>& list) {
    const auto& nonWord = listOrDefault(list);
    const int length = codePointLength(line);
    for (int p = std::max(index, 0); p < length; ++p) {
        // The counterpart of startOfWord: in "ab cd" index 0 stops at the space and gives 2, while
        // index 2 gives 3, just past the space.
        if (inList(nonWord, charAt(line, p))) return p == index ? p + 1 : p;
    }
    return length;
}

int TextUtil::wordBoundaryForward(std::string_view text) { return matchedLength(forwardBoundary(), text); }

int TextUtil::wordBoundaryBackward(std::string_view text) { return matchedLength(backwardBoundary(), text); }

int TextUtil::indentAmount(std::string_view text) {
    int n = 0;
    while (static_cast<std::size_t>(n) < text.size() && text[static_cast<std::size_t>(n)] == '\t') ++n;
    return n;
}

TextUtil::SpaceAndTabCount TextUtil::indentAmountBySpaceAndTab(std::string_view text) {
    SpaceAndTabCount count;
    // Other leading whitespace, such as a form feed, is passed over without being counted and does
    // not end the count.
    for (char c : leadingWhitespace(text)) {
        if (c == ' ') ++count.space;
        else if (c == '\t') ++count.tab;
    }
    return count;
}

std::string TextUtil::repeatStr(std::string_view text, int count) {
    std::string out;
    if (count <= 0) return out;
    out.reserve(text.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out.append(text);
    return out;
}

TextEditorPosition TextUtil::charIdx2LineCharIdx(std::string_view text, int index, std::string_view delimiter) {
    // Decoded to one element per code point, so that positions found here can be compared directly
    // with the index.
    const std::u32string all = runtime::decodeUtf8(text);
    const std::u32string delim = runtime::decodeUtf8(delimiter);
    const std::size_t prefix = std::min<std::size_t>(all.size(), static_cast<std::size_t>(std::max(index, 0)));
    int line = 0;
    std::size_t lastStart = std::u32string::npos;
    if (!delim.empty()) {
        for (std::size_t at = all.find(delim); at != std::u32string::npos && at + delim.size() <= prefix;
             at = all.find(delim, at + delim.size())) {
            ++line;
            lastStart = at;
        }
    }
    // With no delimiter before it the index comes back as given, even when it is negative or past
    // the end.
    if (line == 0) return {0, index};
    return {line, index - static_cast<int>(lastStart + delim.size())};
}

int TextUtil::lineCharIdx2charIdx(std::string_view text, int lineIndex, int charIndex, std::string_view delimiter) {
    int before = 0;
    int line = 0;
    std::size_t from = 0;
    while (line < lineIndex && from <= text.size()) {
        // An empty delimiter splits nothing: the whole text is then one line, and the loop ends
        // after a single pass.
        const std::size_t at = delimiter.empty() ? std::string_view::npos : text.find(delimiter, from);
        const std::size_t end = at == std::string_view::npos ? text.size() : at;
        before += codePointLength(text.substr(from, end - from));
        ++line;
        if (at == std::string_view::npos) break;
        from = at + delimiter.size();
    }
    return before + charIndex + lineIndex * codePointLength(delimiter);
}

std::string TextUtil::getFirstIndentAtStartOfLine(std::string_view line, int tabSize, bool partial) {
    if (line.empty()) return {};
    if (line[0] == '\t') return "\t";
    if (line[0] != ' ') return {};
    std::string result = " ";
    for (int p = 1; p < tabSize; ++p) {
        // The zero character stands for the end of the line, so a line that is too short is
        // treated like one whose spaces are followed by text.
        const char c = static_cast<std::size_t>(p) < line.size() ? line[static_cast<std::size_t>(p)] : '\0';
        if (c == '\t') return result + '\t';
        // With a tab size of 4, "  x" gives two spaces when partial is set and nothing otherwise,
        // while "  \tx" has already returned both spaces and the tab.
        if (c != ' ') return partial ? result : std::string();
        result += ' ';
    }
    return result;
}

std::string TextUtil::getIndentAtStartOfLine(std::string_view line, int tabSize, bool partial) {
    std::string result, pending;
    for (char c : line) {
        if (c == '\t') {
            result += pending;
            pending.clear();
            result += '\t';
        } else if (c == ' ') {
            // Spaces wait here until a tab or the last space of a unit confirms them. With a tab
            // size of 4, six spaces before text give four, or all six with partial.
            pending += ' ';
            if (static_cast<int>(pending.size()) == tabSize) {
                result += pending;
                pending.clear();
            }
        } else {
            break;
        }
    }
    if (partial) result += pending;
    return result;
}

int TextUtil::getIndentCountAtStartOfLine(std::string_view line, int tabSize, bool partial) {
    int count = 0, pending = 0;
    for (char c : line) {
        if (c == '\t') {
            ++count;
            // Waiting spaces belong to this tab's unit and must not count again: with a tab size
            // of 4, two spaces, a tab and four spaces make 2.
            pending = 0;
        } else if (c == ' ') {
            if (++pending == tabSize) {
                ++count;
                pending = 0;
            }
        } else {
            break;
        }
    }
    if (partial && pending > 0) ++count;
    return count;
}

}  // namespace editor::text::utils
