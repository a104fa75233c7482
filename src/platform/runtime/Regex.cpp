#define PCRE2_CODE_UNIT_WIDTH 8
#include "platform/runtime/Regex.hpp"

#include <pcre2.h>

namespace platform::runtime {

struct Regex::Impl {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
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
}  // namespace

Regex::Regex(std::string_view pattern, std::string_view flags) : impl_(std::make_unique<Impl>()), pattern_(pattern) {
    std::uint32_t options = PCRE2_UTF | PCRE2_UCP;
    for (char f : flags) {
        switch (f) {
            case 'i': options |= PCRE2_CASELESS; break;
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
    impl_->context = pcre2_match_context_create(nullptr);
    setLimits(kDefaultMatchLimit, kDefaultDepthLimit);
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

void Regex::setLimits(std::uint32_t matchLimit, std::uint32_t depthLimit) {
    pcre2_set_match_limit(impl_->context, matchLimit);
    pcre2_set_depth_limit(impl_->context, depthLimit);
}

namespace {
// Runs one match: the match data (the caller frees it), null for no match, RegexMatchError for a
// match that could not be decided.
pcre2_match_data* runMatch(pcre2_code* code, pcre2_match_context* context, pcre2_match_data* data,
                           std::string_view subject, std::size_t startByte, std::uint32_t options) {
    int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), startByte, options, data,
                         context);
    if (rc >= 0) return data;
    pcre2_match_data_free(data);
    if (rc == PCRE2_ERROR_NOMATCH) return nullptr;
    throw RegexMatchError("Regular expression match failed: " + pcreMessage(rc));
}
}  // namespace

std::optional<RegexMatch> Regex::exec(std::string_view subject, std::size_t startByte) const {
    if (startByte > subject.size()) return std::nullopt;
    pcre2_match_data* data = runMatch(
        impl_->code, impl_->context, pcre2_match_data_create_from_pattern(impl_->code, nullptr), subject, startByte, 0);
    if (!data) return std::nullopt;
    std::uint32_t count = pcre2_get_ovector_count(data);
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
    RegexMatch match;
    match.groups.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto& g = match.groups[i];
        if (ov[2 * i] == PCRE2_UNSET) continue;
        g.matched = true;
        g.byteStart = ov[2 * i];
        g.byteEnd = ov[2 * i + 1];
        g.start = codePointCount(subject, g.byteStart);
        g.end = g.start + codePointCount(subject.substr(g.byteStart, g.byteEnd - g.byteStart));
        g.text = std::string(subject.substr(g.byteStart, g.byteEnd - g.byteStart));
    }
    pcre2_match_data_free(data);
    return match;
}

std::optional<std::pair<std::size_t, std::size_t>> Regex::searchBytes(std::string_view subject, std::size_t startByte,
                                                                      bool subjectChecked) const {
    if (startByte > subject.size()) return std::nullopt;
    pcre2_match_data* data = runMatch(impl_->code, impl_->context, pcre2_match_data_create(1, nullptr), subject,
                                      startByte, subjectChecked ? PCRE2_NO_UTF_CHECK : 0);
    if (!data) return std::nullopt;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
    std::pair<std::size_t, std::size_t> range{ov[0], ov[1]};
    pcre2_match_data_free(data);
    return range;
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
        switch (c) {
            case '\\':
            case '^':
            case '$':
            case '.':
            case '|':
            case '?':
            case '*':
            case '+':
            case '(':
            case ')':
            case '[':
            case ']':
            case '{':
            case '}':
            case '-':
            case '/':
            case '#': out += '\\'; [[fallthrough]];
            default: out += c;
        }
    }
    return out;
}

}  // namespace platform::runtime
