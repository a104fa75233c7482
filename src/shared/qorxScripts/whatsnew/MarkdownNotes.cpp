#include "shared/qorxScripts/whatsnew/MarkdownNotes.hpp"

#include <md4c.h>

#include <string>

namespace shared::qorxScripts::whatsnew {

namespace {

struct Writer {
    std::string html;
    int listItemDepth = 0;
    bool inCodeBlock = false;
};

// The text fields' markup is the UI platform's; these four characters are all it needs escaped.
std::string escape(std::string_view plain) {
    std::string out;
    out.reserve(plain.size());
    for (char c : plain) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

Writer& writer(void* userdata) { return *static_cast<Writer*>(userdata); }

const char* headingSize(unsigned level) {
    switch (level) {
        case 1: return "20";
        case 2: return "18";
        case 3: return "16";
        default: return "14";
    }
}

int enterBlock(MD_BLOCKTYPE type, void* detail, void* userdata) {
    auto& w = writer(userdata);
    switch (type) {
        case MD_BLOCK_H:
            // Text fields know no paragraph margins: a short empty line above every heading but
            // the first sets a section off from the one before it.
            if (!w.html.empty()) w.html += MarkdownNotes::SPACE_ABOVE_HEADING;
            w.html += std::string("<p><font size=\"") + headingSize(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level) +
                      "\"><b>";
            break;
        case MD_BLOCK_P:
            // A loose list's items hold paragraphs: the item is the paragraph already.
            if (w.listItemDepth == 0) w.html += "<p>";
            break;
        case MD_BLOCK_LI:
            ++w.listItemDepth;
            w.html += "<li>";
            break;
        case MD_BLOCK_CODE:
            w.inCodeBlock = true;
            w.html += "<p><font face=\"" + MarkdownNotes::CODE_FONT + "\">";
            break;
        case MD_BLOCK_HR: w.html += "<p>\u2014\u2014\u2014</p>"; break;
        default: break;
    }
    return 0;
}

int leaveBlock(MD_BLOCKTYPE type, void*, void* userdata) {
    auto& w = writer(userdata);
    switch (type) {
        case MD_BLOCK_H: w.html += "</b></font></p>"; break;
        case MD_BLOCK_P:
            if (w.listItemDepth == 0) w.html += "</p>";
            break;
        case MD_BLOCK_LI:
            --w.listItemDepth;
            w.html += "</li>";
            break;
        case MD_BLOCK_CODE:
            w.inCodeBlock = false;
            // The block's last line end is not a line of its own.
            if (w.html.size() >= 4 && w.html.compare(w.html.size() - 4, 4, "<br>") == 0)
                w.html.resize(w.html.size() - 4);
            w.html += "</font></p>";
            break;
        default: break;
    }
    return 0;
}

int enterSpan(MD_SPANTYPE type, void*, void* userdata) {
    auto& w = writer(userdata);
    switch (type) {
        case MD_SPAN_EM: w.html += "<i>"; break;
        case MD_SPAN_STRONG: w.html += "<b>"; break;
        case MD_SPAN_U:
        case MD_SPAN_A: w.html += "<u>"; break;
        case MD_SPAN_CODE: w.html += "<font face=\"" + MarkdownNotes::CODE_FONT + "\">"; break;
        default: break;
    }
    return 0;
}

int leaveSpan(MD_SPANTYPE type, void*, void* userdata) {
    auto& w = writer(userdata);
    switch (type) {
        case MD_SPAN_EM: w.html += "</i>"; break;
        case MD_SPAN_STRONG: w.html += "</b>"; break;
        case MD_SPAN_U:
        case MD_SPAN_A: w.html += "</u>"; break;
        case MD_SPAN_CODE: w.html += "</font>"; break;
        default: break;
    }
    return 0;
}

int text(MD_TEXTTYPE type, const MD_CHAR* chars, MD_SIZE size, void* userdata) {
    auto& w = writer(userdata);
    const std::string_view t(chars, size);
    switch (type) {
        case MD_TEXT_NULLCHAR: w.html += "\uFFFD"; break;
        case MD_TEXT_BR: w.html += "<br>"; break;
        case MD_TEXT_SOFTBR: w.html += " "; break;
        // An entity the notes wrote ("&amp;", "&#169;") is one the text field knows or shows as text.
        case MD_TEXT_ENTITY: w.html += t; break;
        default:
            if (w.inCodeBlock) {
                std::size_t start = 0;
                for (std::size_t nl; (nl = t.find('\n', start)) != std::string_view::npos; start = nl + 1)
                    w.html += escape(t.substr(start, nl - start)) + "<br>";
                w.html += escape(t.substr(start));
            } else {
                w.html += escape(t);
            }
            break;
    }
    return 0;
}

}  // namespace

std::string MarkdownNotes::markdownToHtml(std::string_view markdown) {
    // The Markdown library (0.4.8) reads past the end of its text when the text ends inside an
    // inline link's destination or title ("[a](b", "[a](b \"t\""), and what it finds there turns
    // into the size of a text it hands back. A line end after the last line changes nothing in
    // Markdown and keeps every such read inside the text.
    std::string terminated;
    if (markdown.empty() || markdown.back() != '\n') {
        terminated.reserve(markdown.size() + 1);
        terminated.append(markdown).push_back('\n');
        markdown = terminated;
    }
    Writer w;
    MD_PARSER parser{};
    parser.abi_version = 0;
    // Raw HTML is not taken as markup: the notes never restyle the view.
    parser.flags = MD_FLAG_NOHTML | MD_FLAG_STRIKETHROUGH | MD_FLAG_PERMISSIVEAUTOLINKS;
    parser.enter_block = enterBlock;
    parser.leave_block = leaveBlock;
    parser.enter_span = enterSpan;
    parser.leave_span = leaveSpan;
    parser.text = text;
    if (md_parse(markdown.data(), static_cast<MD_SIZE>(markdown.size()), &parser, &w) != 0) return escape(markdown);
    return w.html;
}

}  // namespace shared::qorxScripts::whatsnew
