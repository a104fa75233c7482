#include "qorxScripts/managers/ZELQSavedLoginFile.hpp"

#include "qorxScripts/managers/ZELQFileFormat.hpp"
#include "qorxScripts/utils/Encryptions.hpp"
#include "shared/qorxScripts/utils/HalvoricAccess.hpp"

namespace qorxScripts::managers {

namespace {

constexpr const char* CRLF = "\r\n";

// The text content as the accessor reads it (text or CDATA), without its reports: an element
// that is missing or empty is simply the empty text here.
std::string textOf(const pugi::xml_node& element) {
    std::string out;
    for (auto child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) out += child.value();
    }
    return out;
}

}  // namespace

std::string ZELQSavedLoginFile::write(const std::string& user, const platform::runtime::Secret& password) {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    out += CRLF;
    out += "<root>";
    out += CRLF;
    out += "\t<user>" + ZELQFileFormat::elementText(user) + "</user>";
    out += CRLF;
    out += "\t<pass><![CDATA[" + qorxScripts::utils::Encryptions::encryptString(user, password) + "]]></pass>";
    out += CRLF;
    out += "</root>";
    return out;
}

ZELQSavedLoginFile::Login ZELQSavedLoginFile::read(std::string_view text) {
    const auto document = shared::qorxScripts::utils::HalvoricAccess::parse(text);
    const auto root = document.x().child("root");
    Login login;
    login.user = textOf(root.child("user"));
    login.password = qorxScripts::utils::Encryptions::decryptString(login.user, textOf(root.child("pass")));
    return login;
}

}  // namespace qorxScripts::managers
