/*
 * Converts between a small set of HTML tags and text with format runs. Reading is one pass from
 * left to right: characters gather in a pending string, and each recognised tag first appends them
 * in the current format, then changes that format, while a stack of open tags remembers what to
 * restore. Markup that cannot be read is no error and stays in the text as typed. Writing goes run
 * by run and emits tags only for differences from a base format, so reading the result back needs
 * the same base.
 */
#include "platform/text/HtmlText.hpp"

#include <cmath>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "platform/runtime/Utf8.hpp"

namespace platform::text {

namespace {

constexpr char32_t kBullet = 0x2022;

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isNameChar(char32_t c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '-' || c == '_' || c == ':' || c == '.'; }
char lower(char32_t c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

std::string lowerAscii(std::u32string_view s) {
    std::string out;
    // Each character outside ASCII becomes '?', so such a name can match no known tag, attribute
    // or entity.
    for (char32_t c : s) out.push_back(c < 0x80 ? lower(c) : '?');
    return out;
}

// Decodes the entity that starts at s[i] == '&'; on success returns the code point and moves i
// past the ';'.
std::optional<char32_t> readEntity(std::u32string_view s, std::size_t& i) {
    const std::size_t semi = s.find(U';', i + 1);
    // At most eleven characters may stand between '&' and ';', so a stray ampersand does not pair
    // with a distant semicolon.
    if (semi == std::u32string_view::npos || semi - i > 12) return std::nullopt;
    const std::u32string_view body = s.substr(i + 1, semi - i - 1);
    std::optional<char32_t> cp;
    if (body.size() >= 2 && body[0] == '#') {
        const bool hex = body[1] == 'x' || body[1] == 'X';
        const std::u32string_view digits = body.substr(hex ? 2 : 1);
        if (digits.empty()) return std::nullopt;
        std::uint32_t value = 0;
        for (char32_t c : digits) {
            int d;
            if (isAsciiDigit(c)) d = static_cast<int>(c - '0');
            else if (hex && c >= 'a' && c <= 'f') d = static_cast<int>(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F') d = static_cast<int>(c - 'A' + 10);
            else return std::nullopt;
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
            // Tested after each digit, which keeps the value small enough that the next
            // multiplication cannot overflow 32 bits, however many leading zeros there are.
            if (value > 0x10FFFF) return std::nullopt;
        }
        // Zero and surrogates are no valid characters, so "&#0;" stays in the text as typed.
        if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
        cp = static_cast<char32_t>(value);
    } else {
        const std::string name = lowerAscii(body);
        if (name == "lt") cp = U'<';
        else if (name == "gt") cp = U'>';
        else if (name == "amp") cp = U'&';
        else if (name == "quot") cp = U'"';
        else if (name == "apos") cp = U'\'';
        else if (name == "nbsp") cp = 0xA0;
    }
    // The position moves only on success; after a failure the caller still stands on the '&' and
    // takes it as plain text.
    if (cp) i = semi + 1;
    return cp;
}

// Decoded characters are not scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
std::u32string decodeEntities(std::u32string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '&') {
            if (auto cp = readEntity(s, i)) {
                out.push_back(*cp);
                continue;
            }
        }
        out.push_back(s[i++]);
    }
    return out;
}

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    bool selfClosing = false;
    std::vector<std::pair<std::string, std::u32string>> attributes;  // names lower case
    std::size_t end = 0;                                            // index after '>'

    const std::u32string* attribute(const std::string& n) const {
        // When an attribute is repeated, the first one counts.
        for (const auto& [k, v] : attributes)
            if (k == n) return &v;
        return nullptr;
    }
};

// Reads a tag starting at s[i] == '<'; nothing when the text there is no well-formed tag.
std::optional<Tag> readTag(std::u32string_view s, std::size_t i) {
    Tag tag;
    std::size_t p = i + 1;
    if (p < s.size() && s[p] == '/') {
        tag.closing = true;
        ++p;
    }
    // A letter must follow directly, so the '<' in "a < b" remains text.
    if (p >= s.size() || !isAsciiLetter(s[p])) return std::nullopt;
    const std::size_t nameStart = p;
    while (p < s.size() && (isAsciiLetter(s[p]) || isAsciiDigit(s[p]))) ++p;
    tag.name = lowerAscii(s.substr(nameStart, p - nameStart));
    for (;;) {
        while (p < s.size() && isSpace(s[p])) ++p;
        if (p >= s.size()) return std::nullopt;
        if (s[p] == '>') break;
        if (s[p] == '/' && p + 1 < s.size() && s[p + 1] == '>') {
            tag.selfClosing = true;
            ++p;
            break;
        }
        // A closing tag may carry no attributes. Since an attribute must start with a letter or
        // '_', each round of the loop consumes at least one character and the loop ends.
        if (tag.closing || !(isAsciiLetter(s[p]) || s[p] == '_')) return std::nullopt;
        const std::size_t attrStart = p;
        while (p < s.size() && isNameChar(s[p])) ++p;
        std::string attrName = lowerAscii(s.substr(attrStart, p - attrStart));
        while (p < s.size() && isSpace(s[p])) ++p;
        // Stays empty for an attribute without '=', which is still recorded.
        std::u32string value;
        if (p < s.size() && s[p] == '=') {
            ++p;
            while (p < s.size() && isSpace(s[p])) ++p;
            if (p >= s.size()) return std::nullopt;
            if (s[p] == '"' || s[p] == '\'') {
                const char32_t quote = s[p];
                // A '>' inside quotes belongs to the value and does not end the tag; a missing
                // closing quote makes the whole tag plain text.
                const std::size_t close = s.find(quote, p + 1);
                if (close == std::u32string_view::npos) return std::nullopt;
                value = decodeEntities(s.substr(p + 1, close - p - 1));
                p = close + 1;
            } else {
                const std::size_t valueStart = p;
                while (p < s.size() && !isSpace(s[p]) && s[p] != '>' && s[p] != '"' && s[p] != '\'' && s[p] != '<') ++p;
                if (p == valueStart) return std::nullopt;
                value = decodeEntities(s.substr(valueStart, p - valueStart));
            }
        }
        tag.attributes.emplace_back(std::move(attrName), std::move(value));
    }
    // Both ways out of the loop leave p on the '>'.
    tag.end = p + 1;
    return tag;
}

std::optional<std::uint32_t> parseColor(std::u32string_view v) {
    std::size_t start;
    if (!v.empty() && v[0] == '#') start = 1;
    else if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) start = 2;
    else return std::nullopt;
    const std::u32string_view digits = v.substr(start);
    if (digits.size() != 6 && digits.size() != 3) return std::nullopt;
    std::uint32_t value = 0;
    for (char32_t c : digits) {
        int d;
        if (isAsciiDigit(c)) d = static_cast<int>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<int>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<int>(c - 'A' + 10);
        else return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(d);
        // In the short form each digit counts twice: "#f80" gives 0xff8800.
        if (digits.size() == 3) value = value * 16 + static_cast<std::uint32_t>(d);
    }
    return value;
}

constexpr double kMinSize = 1;
constexpr double kMaxSize = 512;

std::optional<double> parseSize(std::u32string_view v, double current) {
    int sign = 0;
    std::size_t p = 0;
    if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
        sign = v[0] == '+' ? 1 : -1;
        p = 1;
    }
    // Allows one to four digits; anything else is refused and the size stays as it was.
    if (p >= v.size() || v.size() - p > 4) return std::nullopt;
    double n = 0;
    for (; p < v.size(); ++p) {
        if (!isAsciiDigit(v[p])) return std::nullopt;
        n = n * 10 + static_cast<double>(v[p] - '0');
    }
    // A sign makes the size relative: with a current size of 12, "+2" gives 14, while "-20" gives
    // -8, which is raised to 1.
    double size = sign == 0 ? n : current + sign * n;
    return std::fmin(std::fmax(size, kMinSize), kMaxSize);
}

// Decides which tags are consumed; others, such as <div>, appear in the text as typed. The tag "a"
// is consumed too but changes no format.
bool isKnownTag(const std::string& name) {
    return name == "b" || name == "i" || name == "u" || name == "br" || name == "font" || name == "p" ||
           name == "li" || name == "a";
}

// Holds the state of a single parse: run moves the result out, so each text needs a new Parser.
class Parser {
public:
    explicit Parser(const TextFormat& base) : current_(base) {}

    FormattedText run(std::u32string_view s) {
        std::u32string pending;
        std::size_t i = 0;
        // Must run before a tag is applied, because the pending characters belong to the format in
        // force before it.
        auto flushText = [&] {
            if (!pending.empty()) {
                breakIfPending();
                out_.append(pending, current_);
                pending.clear();
            }
        };
        while (i < s.size()) {
            const char32_t c = s[i];
            if (c == '<') {
                std::optional<Tag> tag = readTag(s, i);
                // An unknown or malformed tag falls through to the end of the loop, where only its
                // '<' is taken as text; the rest is then read like any other input.
                if (tag && isKnownTag(tag->name)) {
                    flushText();
                    apply(*tag);
                    i = tag->end;
                    continue;
                }
            } else if (c == '&') {
                if (auto cp = readEntity(s, i)) {
                    pending.push_back(*cp);
                    continue;
                }
            } else if (c == '\r') {
                // "\r\n" and "\r" are line breaks like "\n".
                pending.push_back('\n');
                i += (i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
                continue;
            }
            pending.push_back(c);
            ++i;
        }
        flushText();
        return std::move(out_);
    }

private:
    // An open tag and the format that was current before it, restored when the tag closes.
    struct Open {
        std::string name;
        TextFormat saved;
    };

    // The break after a paragraph waits until more content follows, so "<p>a</p><p>b</p>" gives
    // "a", a line break and "b", with no break at the end.
    void breakIfPending() {
        if (paragraphEnded_) {
            paragraphEnded_ = false;
            out_.append(U"\n", current_);
        }
    }

    void startParagraph() {
        breakIfPending();
        // Covers text that runs straight into a paragraph, as in "x<p>y", without doubling a break
        // that is already there.
        if (out_.length() > 0 && out_.text().back() != '\n') out_.append(U"\n", current_);
    }

    void apply(const Tag& tag) {
        if (tag.name == "br") {
            // The paragraph's own break comes first, so "<p>a</p><br>b" leaves an empty line
            // between the two.
            breakIfPending();
            out_.append(U"\n", current_);
            return;
        }
        if (tag.closing) {
            close(tag.name);
            return;
        }
        if (tag.name == "p" || tag.name == "li") startParagraph();
        // Changes go to a copy, because current_ still has to be saved on the stack as the format
        // to return to.
        TextFormat next = current_;
        if (tag.name == "b") next.bold = true;
        else if (tag.name == "i") next.italic = true;
        else if (tag.name == "u") next.underline = true;
        else if (tag.name == "font") {
            if (const auto* v = tag.attribute("color"); v)
                if (auto color = parseColor(*v)) next.color = *color;
            if (const auto* v = tag.attribute("face"); v) next.font = runtime::encodeUtf8(*v);
            if (const auto* v = tag.attribute("size"); v)
                if (auto size = parseSize(*v, next.size.value_or(TextFormat::builtInDefaults().size.value_or(12))))
                    next.size = *size;
        } else if (tag.name == "p") {
            if (const auto* v = tag.attribute("align"); v)
                if (auto align = textFormatAlignFromName(runtime::encodeUtf8(*v))) next.align = *align;
        }
        // A self-closing tag encloses nothing, so its format is dropped; for "p" and "li" only the
        // paragraph break remains, without a bullet.
        if (tag.selfClosing) {
            if (tag.name == "p" || tag.name == "li") paragraphEnded_ = true;
            return;
        }
        // A tag that is never closed stays on the stack and its format lasts to the end of the
        // text.
        open_.push_back({tag.name, current_});
        current_ = std::move(next);
        // Comes after the format change, so the bullet is drawn in the item's own format.
        if (tag.name == "li") out_.append(std::u32string{kBullet, U' '}, current_);
    }

    void close(const std::string& name) {
        // Closes the innermost open tag of that name and every tag opened inside it; a closing
        // tag that matches nothing open changes nothing.
        for (std::size_t k = open_.size(); k-- > 0;) {
            if (open_[k].name != name) continue;
            // The saved format also undoes the inner tags: in "<b>x<i>y</b>z</i>" the "z" is
            // plain, and the later </i> finds nothing to close.
            current_ = open_[k].saved;
            open_.resize(k);
            if (name == "p" || name == "li") paragraphEnded_ = true;
            return;
        }
    }

    FormattedText out_;
    TextFormat current_;
    std::vector<Open> open_;
    bool paragraphEnded_ = false;
};

std::string formatNumber(double v) {
    // Whole numbers are written without a fraction; the limit keeps the conversion to an integer
    // in range.
    if (v == std::floor(v) && std::fabs(v) < 1e9) return fmt::format("{}", static_cast<long long>(v));
    return fmt::format("{}", v);
}

// Quotes are escaped as well because the result is also used inside attribute values. The flag
// chooses between <br> and a plain line break.
void appendEscaped(std::string& out, std::u32string_view text, bool breaksAsTags) {
    for (char32_t c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\n':
                if (breaksAsTags) out += "<br>";
                else out += '\n';
                break;
            default: runtime::appendUtf8(out, c);
        }
    }
}

void appendRun(std::string& out, std::u32string_view text, const TextFormat& f, const TextFormat& base, bool breaksAsTags) {
    if (text.empty()) return;
    std::string fontAttributes;
    if (f.font && f.font != base.font) fontAttributes += " face=\"" + HtmlText::escape(*f.font) + "\"";
    // Rounded because parseSize accepts digits only; 12.5 is written as 13.
    if (f.size && f.size != base.size) fontAttributes += " size=\"" + formatNumber(std::round(*f.size)) + "\"";
    // Padded to six digits, the length parseColor expects: 0xff becomes "#0000ff".
    if (f.color && f.color != base.color) fontAttributes += fmt::format(" color=\"#{:06x}\"", *f.color & 0xFFFFFFu);
    std::string close;
    if (!fontAttributes.empty()) {
        out += "<font" + fontAttributes + ">";
        close = "</font>";
    }
    auto toggle = [&](const std::optional<bool>& on, const std::optional<bool>& baseOn, const char* name) {
        if (on.value_or(false) && !baseOn.value_or(false)) {
            out += fmt::format("<{}>", name);
            // Each closing tag goes in front of the earlier ones, so tags close in the reverse of
            // the order in which they opened.
            close = fmt::format("</{}>", name) + close;
        }
    };
    toggle(f.bold, base.bold, "b");
    toggle(f.italic, base.italic, "i");
    toggle(f.underline, base.underline, "u");
    appendEscaped(out, text, breaksAsTags);
    out += close;
}

}  // namespace

FormattedText HtmlText::parse(std::string_view html, const TextFormat& base) {
    return Parser(base).run(runtime::decodeUtf8(html));
}

std::string HtmlText::escape(std::string_view plain) {
    std::string out;
    appendEscaped(out, runtime::decodeUtf8(plain), false);
    return out;
}

std::string HtmlText::serialize(const FormattedText& text, const TextFormat& base) {
    const std::u32string& s = text.text();
    const TextFormatAlign baseAlign = base.align.value_or(TextFormatAlign::Left);
    bool paragraphs = false;
    // Paragraph tags are needed only when some run is aligned differently from the base; otherwise
    // line breaks become <br>.
    for (const FormatRun& run : text.runs())
        if (run.format.align.value_or(baseAlign) != baseAlign) paragraphs = true;

    std::string out;
    if (!paragraphs) {
        for (const FormatRun& run : text.runs())
            appendRun(out, std::u32string_view(s).substr(run.begin, run.end - run.begin), run.format, base, true);
        return out;
    }
    // One <p> per paragraph, its alignment taken from its first character; the line breaks
    // between paragraphs are the paragraph ends themselves.
    int start = 0;
    const int n = text.length();
    // The start may equal the length: a text that ends in a line break gets a final empty
    // paragraph, which takes the alignment of the last character. There is at least one character
    // here, since a run was found above.
    while (start <= n) {
        int end = start;
        while (end < n && s[end] != '\n') ++end;
        const TextFormatAlign align = text.formatOf(start < n ? start : n - 1)
                                          .value_or(base)
                                          .align.value_or(baseAlign);
        out += "<p align=\"" + textFormatAlignName(align) + "\">";
        for (const FormatRun& run : text.runs()) {
            // A run can span several paragraphs, so it is clipped to this one and its tags are
            // repeated in each.
            const int b = std::max(run.begin, start);
            const int e = std::min(run.end, end);
            if (b < e) appendRun(out, std::u32string_view(s).substr(b, e - b), run.format, base, false);
        }
        out += "</p>";
        if (end >= n) break;
        start = end + 1;
    }
    return out;
}

}  // namespace platform::text
