/*
 * Keeps a telephone number's parts and its joined text in step: each part setter stores its value
 * and then calls rebuild, so the order of those two steps matters.
 */
#include "shared/qorxScripts/valueObjects/ContactTelephoneVO.hpp"

#include "shared/qorxScripts/valueObjects/TextForms.hpp"

namespace shared::qorxScripts::valueObjects {

// Joins all four parts again each time: "1", "212", "5550100" and "9" give "121255501009". A value
// written straight to telToString lasts only until the next part setter runs.
void ContactTelephoneVO::rebuild() { telToString = orNull(idc_) + orNull(areaCode_) + orNull(phoneNumber_) + orNull(extentsion_); }

void ContactTelephoneVO::setIdc(Text v) {
    idc_ = std::move(v);
    rebuild();
}
void ContactTelephoneVO::setAreaCode(Text v) {
    areaCode_ = std::move(v);
    rebuild();
}
void ContactTelephoneVO::setPhoneNumber(Text v) {
    phoneNumber_ = std::move(v);
    rebuild();
}
void ContactTelephoneVO::setExtentsion(Text v) {
    extentsion_ = std::move(v);
    rebuild();
}
// Clears verified even when the type is unchanged, so code filling a record must call setVerified
// after setType.
void ContactTelephoneVO::setType(Text v) {
    type_ = std::move(v);
    setVerified(false);
}

std::string ContactTelephoneVO::toString() const {
    // The text is markup written as character references; a value's own & < > must not be able
    // to end or open an element of it.
    auto part = [](const Text& t) { return escapeMarkup(orNull(t)); };
    // Only the values pass through part; the element names are already written as character
    // references.
    return "&lt;type&gt;" + part(type()) + "&lt;/type&gt;&lt;idc&gt;" + part(idc()) + "&lt;/idc&gt;&lt;areacode&gt;" +
           part(areaCode()) + "&lt;/areacode&gt;&lt;number&gt;" + part(phoneNumber()) +
           "&lt;/number&gt;&lt;extension&gt;" + part(extentsion()) + "&lt;/extension&gt;&lt;notes&gt;" + part(notes) +
           "&lt;/notes&gt;";
}

}  // namespace shared::qorxScripts::valueObjects
