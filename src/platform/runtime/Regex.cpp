#define PCRE2_CODE_UNIT_WIDTH 8
#include "platform/runtime/Regex.hpp"

#include <pcre2.h>

#include <cstring>
#include <new>

#include "platform/runtime/TextCase.hpp"

namespace platform::runtime {

struct Regex::Impl {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    // Offset pairs a whole match reports: the match and every capture group.
    std::uint32_t pairs = 1;
    // Also compiled to machine code (enableQuickRejection), which only tells that a subject holds
    // no match; every answer that counts comes from the interpreter and its limits.
    bool jit = false;
    // The text every match starts with (lower-cased under "i"), or empty: an ASCII subject
    // without it holds no match, which a search for its bytes tells faster than any matcher.
    std::string prefix;
    // A byte of the prefix that is no letter, found in either case by one memchr; npos for none.
    std::size_t anchor = std::string::npos;
    ~Impl() {
        if (context) pcre2_match_context_free(context);
        if (code) pcre2_code_free(code);
    }
};

namespace {
std::string pcreMessage(int code) {
    PCRE2_UCHAR buffer[256];
    int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    return n < 0 ? "unknown error " + std::to_string(code)
                 : std::string(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(n));
}

// The calling thread's match block, grown to the most offset pairs a pattern has asked of it.
// Made once per thread, so that a match costs no allocation: PCRE2 also keeps the frames it
// backtracks with in the block and reuses them. A plain pointer, so that a match run while the
// thread's objects are being destroyed (a static destructor that logs) still finds a valid one.
thread_local pcre2_match_data* tMatchData = nullptr;

struct ReleaseMatchData {
    ~ReleaseMatchData() {
        if (tMatchData) pcre2_match_data_free(tMatchData);
        tMatchData = nullptr;
    }
};
thread_local ReleaseMatchData tReleaseMatchData;

pcre2_match_data* matchDataOf(std::uint32_t pairs) {
    if (!tMatchData || pcre2_get_ovector_count(tMatchData) < pairs) {
        pcre2_match_data* grown = pcre2_match_data_create(pairs, nullptr);
        if (!grown) throw std::bad_alloc();
        if (tMatchData) pcre2_match_data_free(tMatchData);
        tMatchData = grown;
        (void)&tReleaseMatchData;  // made with the thread's first block, to free its last one
    }
    return tMatchData;
}

// Plain ASCII, which is valid UTF-8 whatever PCRE2 would check. Stops at the first block that
// holds a byte above 0x7F.
bool isAscii(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    const char* p = text.data();
    std::size_t n = text.size();
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        std::uint64_t w[4];
        std::memcpy(w, p + i, sizeof w);
        if (((w[0] | w[1] | w[2] | w[3]) & kHighBits) != 0) return false;
    }
    std::uint64_t rest = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        rest |= w;
    }
    for (; i < n; ++i) rest |= static_cast<unsigned char>(p[i]);
    return (rest & kHighBits) == 0;
}

// The characters with a meaning of their own wherever they stand in a pattern.
bool isPatternCharacter(char c) { return std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos; }

// The pattern as the text it matches, when no character in it has a meaning of its own.
std::optional<std::string> literalOf(std::string_view pattern, bool caseless, bool extended) {
    if (extended) return std::nullopt;  // blanks and "#" mean something there
    for (char c : pattern)
        if (static_cast<unsigned char>(c) >= 0x80 || isPatternCharacter(c)) return std::nullopt;
    return caseless ? toLowerSimple(pattern) : std::string(pattern);
}

// The plain characters a pattern starts with, which every match starts with: none where an
// alternative may start elsewhere ("|" anywhere, to be safe) or in extended mode, and not the
// last one when a quantifier follows it ("ab*", "ab?", "ab{0}").
std::string leadingTextOf(std::string_view pattern, bool caseless, bool extended) {
    if (extended || pattern.find('|') != std::string_view::npos) return {};
    std::size_t n = 0;
    while (n < pattern.size() && static_cast<unsigned char>(pattern[n]) < 0x80 && !isPatternCharacter(pattern[n])) ++n;
    if (n > 0 && n < pattern.size() && std::string_view("?*+{").find(pattern[n]) != std::string_view::npos) --n;
    return caseless ? toLowerSimple(pattern.substr(0, n)) : std::string(pattern.substr(0, n));
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool equalsLowered(const char* text, std::string_view lowered) {
    for (std::size_t k = 0; k < lowered.size(); ++k)
        if (lowerAscii(text[k]) != lowered[k]) return false;
    return true;
}

// Whether ASCII `text` holds `lowered` (ASCII, lower-cased) with letters in either case. With an
// anchor (a byte that is no letter, the same in both cases) the candidates are found by memchr.
bool holdsLowered(std::string_view text, std::string_view lowered, std::size_t anchor) {
    if (text.size() < lowered.size()) return false;
    const std::size_t last = text.size() - lowered.size();
    if (anchor != std::string::npos) {
        const char* base = text.data();
        const char* from = base + anchor;
        const char* end = base + last + anchor + 1;
        while (from < end) {
            const void* hit = std::memchr(from, lowered[anchor], static_cast<std::size_t>(end - from));
            if (!hit) return false;
            const char* at = static_cast<const char*>(hit);
            if (equalsLowered(at - anchor, lowered)) return true;
            from = at + 1;
        }
        return false;
    }
    for (std::size_t i = 0; i <= last; ++i) {
        if (lowerAscii(text[i]) == lowered[0] && equalsLowered(text.data() + i, lowered)) return true;
    }
    return false;
}

}  // namespace

Regex::Regex(std::string_view pattern, std::string_view flags) : impl_(std::make_unique<Impl>()), pattern_(pattern) {
    std::uint32_t options = PCRE2_UTF | PCRE2_UCP;
    for (char f : flags) {
        switch (f) {
            case 'i':
                options |= PCRE2_CASELESS;
                caseless_ = true;
                break;
            case 'm': options |= PCRE2_MULTILINE; break;
            case 's': options |= PCRE2_DOTALL; break;
            case 'x': options |= PCRE2_EXTENDED; break;
            case 'g': global_ = true; break;
            case 'u': break;  // always UTF
            default: throw RegexError(std::string("Unknown regular expression flag '") + f + "'");
        }
    }
    int error = 0;
    PCRE2_SIZE offset = 0;
    impl_->code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error, &offset, nullptr);
    if (!impl_->code)
        throw RegexError("Invalid regular expression at offset " + std::to_string(offset) + ": " + pcreMessage(error));
    std::uint32_t captures = 0;
    pcre2_pattern_info(impl_->code, PCRE2_INFO_CAPTURECOUNT, &captures);
    impl_->pairs = captures + 1;
    impl_->context = pcre2_match_context_create(nullptr);
    if (!impl_->context) throw std::bad_alloc();
    setLimits(kDefaultMatchLimit, kDefaultDepthLimit);
    literal_ = literalOf(pattern, caseless_, (options & PCRE2_EXTENDED) != 0);
    impl_->prefix = leadingTextOf(pattern, caseless_, (options & PCRE2_EXTENDED) != 0);
    if (caseless_) {
        for (std::size_t k = 0; k < impl_->prefix.size(); ++k) {
            if (!isAsciiLetter(impl_->prefix[k])) {
                impl_->anchor = k;
                break;
            }
        }
    }
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

void Regex::setLimits(std::uint32_t matchLimit, std::uint32_t depthLimit) {
    pcre2_set_match_limit(impl_->context, matchLimit);
    pcre2_set_depth_limit(impl_->context, depthLimit);
}

namespace {
// Runs one match into the thread's block: the number of offset pairs set (0 and up), -1 for no
// match, RegexMatchError for a match that could not be decided.
int runMatch(pcre2_code* code, pcre2_match_context* context, bool jitCompiled, pcre2_match_data* data,
             std::string_view subject, std::size_t startByte, bool subjectChecked) {
    // PCRE2 checks the subject's UTF-8 unless told it need not; ASCII needs no check.
    std::uint32_t options = subjectChecked || isAscii(subject) ? PCRE2_NO_UTF_CHECK : 0;
    // The interpreter, whose match and depth limits are the ones this class promises.
    if (jitCompiled) options |= PCRE2_NO_JIT;
    int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), startByte, options, data,
                         context);
    if (rc >= 0) return rc;
    if (rc == PCRE2_ERROR_NOMATCH) return -1;
    throw RegexMatchError("Regular expression match failed: " + pcreMessage(rc));
}
}  // namespace

void Regex::enableQuickRejection() {
    if (!impl_->jit) impl_->jit = pcre2_jit_compile(impl_->code, PCRE2_JIT_COMPLETE) == 0;
}

bool Regex::matchesWithinLimits(std::string_view subject) const {
    const bool ascii = isAscii(subject);
    if (literal_ && ascii) {
        return caseless_ ? containsLowered(subject, *literal_) : subject.find(*literal_) != std::string_view::npos;
    }
    if (ascii && !impl_->prefix.empty()) {
        const std::string& prefix = impl_->prefix;
        const bool held =
            caseless_ ? holdsLowered(subject, prefix, impl_->anchor) : subject.find(prefix) != std::string_view::npos;
        if (!held) return false;
    }
    pcre2_match_data* data = matchDataOf(1);
    if (impl_->jit && ascii && impl_->prefix.empty()) {
        // Machine code and interpreter agree on what matches; they differ only in where they give
        // up. "No match" from the machine code is therefore the interpreter's answer too (or it
        // would have given up, which counts the same here). Anything else is left to it. The
        // direct entry checks nothing of the subject, so it gets only ASCII, valid by nature.
        const int rc = pcre2_jit_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                                       PCRE2_NO_UTF_CHECK, data, impl_->context);
        if (rc == PCRE2_ERROR_NOMATCH) return false;
    }
    try {
        return runMatch(impl_->code, impl_->context, impl_->jit, data, subject, 0, ascii) >= 0;
    } catch (const RegexMatchError&) {
        return false;  // undecidable within the limits, or not UTF-8: no match
    }
}

bool Regex::test(std::string_view subject) const {
    if (literal_ && isAscii(subject)) {
        return caseless_ ? containsLowered(subject, *literal_) : subject.find(*literal_) != std::string_view::npos;
    }
    return runMatch(impl_->code, impl_->context, impl_->jit, matchDataOf(1), subject, 0, false) >= 0;
}

std::optional<RegexMatch> Regex::exec(std::string_view subject, std::size_t startByte) const {
    if (startByte > subject.size()) return std::nullopt;
    pcre2_match_data* data = matchDataOf(impl_->pairs);
    const int set = runMatch(impl_->code, impl_->context, impl_->jit, data, subject, startByte, false);
    if (set < 0) return std::nullopt;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
    RegexMatch match;
    match.groups.resize(impl_->pairs);
    // The block may be larger than this pattern needs: pairs past the ones the match set are
    // groups that took no part in it.
    const auto setPairs = set == 0 ? impl_->pairs : static_cast<std::uint32_t>(set);
    for (std::uint32_t i = 0; i < impl_->pairs && i < setPairs; ++i) {
        auto& g = match.groups[i];
        if (ov[2 * i] == PCRE2_UNSET) continue;
        g.matched = true;
        g.byteStart = ov[2 * i];
        g.byteEnd = ov[2 * i + 1];
        g.start = codePointCount(subject, g.byteStart);
        g.end = g.start + codePointCount(subject.substr(g.byteStart, g.byteEnd - g.byteStart));
        g.text = std::string(subject.substr(g.byteStart, g.byteEnd - g.byteStart));
    }
    return match;
}

std::optional<std::pair<std::size_t, std::size_t>> Regex::searchBytes(std::string_view subject, std::size_t startByte,
                                                                      bool subjectChecked) const {
    if (startByte > subject.size()) return std::nullopt;
    pcre2_match_data* data = matchDataOf(1);
    if (runMatch(impl_->code, impl_->context, impl_->jit, data, subject, startByte, subjectChecked) < 0)
        return std::nullopt;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
    return std::pair<std::size_t, std::size_t>{ov[0], ov[1]};
}

std::vector<RegexMatch> Regex::matchAll(std::string_view subject) const {
    std::vector<RegexMatch> out;
    std::size_t pos = 0;
    while (pos <= subject.size()) {
        auto m = exec(subject, pos);
        if (!m) break;
        const auto& g0 = m->groups[0];
        pos = g0.byteEnd;
        if (g0.byteEnd == g0.byteStart) {
            // Step over one whole code point after an empty match.
            ++pos;
            while (pos < subject.size() && (static_cast<unsigned char>(subject[pos]) & 0xC0) == 0x80) ++pos;
        }
        out.push_back(std::move(*m));
    }
    return out;
}

namespace {
void expand(std::string& out, std::string_view replacement, const RegexMatch& m, pcre2_code* code) {
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        char c = replacement[i];
        if (c != '$' || i + 1 >= replacement.size()) {
            out += c;
            continue;
        }
        char n = replacement[i + 1];
        if (n == '$') {
            out += '$';
            ++i;
        } else if (n >= '0' && n <= '9') {
            std::size_t idx = static_cast<std::size_t>(n - '0');
            std::size_t j = i + 2;
            if (j < replacement.size() && replacement[j] >= '0' && replacement[j] <= '9') {
                std::size_t two = idx * 10 + static_cast<std::size_t>(replacement[j] - '0');
                if (two < m.groups.size()) {
                    idx = two;
                    ++j;
                }
            }
            if (idx < m.groups.size()) out += m.group(idx);
            i = j - 1;
        } else if (n == '{') {
            auto close = replacement.find('}', i + 2);
            if (close == std::string_view::npos) {
                out += c;
                continue;
            }
            std::string name(replacement.substr(i + 2, close - i - 2));
            int number = pcre2_substring_number_from_name(code, reinterpret_cast<PCRE2_SPTR>(name.c_str()));
            if (number >= 0) out += m.group(static_cast<std::size_t>(number));
            i = close;
        } else {
            out += c;
        }
    }
}
}  // namespace

std::string Regex::replace(std::string_view subject, std::string_view replacement) const {
    std::string out;
    std::size_t last = 0;
    auto matches = global_ ? matchAll(subject) : std::vector<RegexMatch>{};
    if (!global_) {
        if (auto m = exec(subject)) matches.push_back(std::move(*m));
    }
    for (const auto& m : matches) {
        out.append(subject.substr(last, m.groups[0].byteStart - last));
        expand(out, replacement, m, impl_->code);
        last = m.groups[0].byteEnd;
    }
    out.append(subject.substr(last));
    return out;
}

std::vector<std::string> Regex::split(std::string_view subject) const {
    std::vector<std::string> out;
    std::size_t last = 0;
    for (const auto& m : matchAll(subject)) {
        const auto& g0 = m.groups[0];
        if (g0.byteEnd == g0.byteStart && (g0.byteStart == 0 || g0.byteStart == subject.size())) continue;
        out.emplace_back(subject.substr(last, g0.byteStart - last));
        last = g0.byteEnd;
    }
    out.emplace_back(subject.substr(last));
    return out;
}

std::string Regex::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        // "-", "/" and "#" too: they mean something inside a class, to a caller's delimiters and
        // in extended mode.
        if (isPatternCharacter(c) || c == '-' || c == '/' || c == '#') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace platform::runtime
