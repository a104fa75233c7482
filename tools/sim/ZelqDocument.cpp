#include "sim/ZelqDocument.hpp"

#include "sim/PasswordCipher.hpp"

namespace tools::sim {

namespace {

std::string escapeAttribute(const std::string& value) {
    std::string out;
    for (char c : value) {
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

std::string cdataElement(const std::string& name, const std::string& value) {
    return "\t\t\t<" + name + "><![CDATA[" + value + "]]></" + name + ">\r\n";
}

}  // namespace

std::string ZelqDocument::write(const std::string& title, const std::vector<ZelqEntry>& entries) {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n";
    out += "\t<config fileListName=\"" + escapeAttribute(title) + "\"/>\r\n";
    out += "\t<connections>\r\n";
    for (const auto& e : entries) {
        out += "\t\t<item host=\"" + escapeAttribute(e.host) + "\" port=\"" + std::to_string(e.port) +
               "\" bindWith=\"" + escapeAttribute(e.bindWith) + "\">\r\n";
        out += cdataElement("user", e.user);
        out += cdataElement("pass", PasswordCipher::encrypt(e.user, e.password));
        out += cdataElement("desc", e.desc);
        const std::pair<const char*, const std::optional<std::string>*> extras[] = {
            {"unid", &e.unid}, {"hostid", &e.hostid}, {"room", &e.room}, {"rack", &e.rack}, {"vm", &e.vm}};
        for (const auto& [name, value] : extras) {
            if (*value) out += cdataElement(name, **value);
        }
        out += "\t\t</item>\r\n";
    }
    out += "\t</connections>\r\n</root>";
    return out;
}

}  // namespace tools::sim
