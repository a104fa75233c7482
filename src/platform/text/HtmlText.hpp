#pragma once

#include <string>
#include <string_view>

#include "platform/text/FormattedText.hpp"
#include "platform/text/TextFormat.hpp"

namespace platform::text {

// The small HTML subset of text fields, to and from formatted text.
//
// Tags: <b>, <i>, <u>, <br>, <font color="#rrggbb" face="…" size="n|+n|-n">, <p align="…">,
// <li> (a paragraph led by "• ") and <a> (its text, without a link). Entities: &lt; &gt; &amp;
// &quot; &apos; &nbsp; and numeric ones. Tag and attribute names are case-insensitive.
//
// Anything else stays text exactly as written: a "<" that does not open one of these tags, an
// unknown tag, a "&" that starts no known entity. Labels are often built by joining markup with
// outside values (a site name, a server's message), and such a value must show as it is, never
// vanish or restyle the rest of the label.
class HtmlText {
public:
    // `base` is the format of text outside any tag (the field's default format).
    static FormattedText parse(std::string_view html, const TextFormat& base);
    // The HTML that parses back to `text` over the same base. Attributes are written only where
    // a run differs from `base`; the subset cannot switch bold, italic or underline off, so a
    // run plainer than its base comes back in the base's style.
    static std::string serialize(const FormattedText& text, const TextFormat& base);
    // Plain text as HTML text: "<", ">", "&" and quotes as entities.
    static std::string escape(std::string_view plain);
};

}  // namespace platform::text
