/*
 * Rates a password against fixed rules and the contact's own details. The constructor collects the
 * names and the first e-mail address, lower-cased and split at "@". Each checkPasswordStrength
 * call then resets the result fields, runs the refusals in order, grades what is still valid by
 * length and symbols, derives the colour from the bar size and dispatches the update event.
 */
#include "shared/qorxScripts/utils/PasswordStrengthCheck.hpp"

#include "platform/runtime/Regex.hpp"
#include "shared/qorxScripts/utils/TextCase.hpp"

namespace shared::qorxScripts::utils {

namespace {

// Empty parts are kept: "user@" gives "user" and "", and an empty text gives one empty part.
std::vector<std::string> splitAtSign(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        auto pos = text.find('@', start);
        parts.push_back(text.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    return parts;
}

// An empty needle would be found in every text, so a missing name or address must not count as a
// match.
bool contains(const std::string& haystack, const std::string& needle) {
    return !needle.empty() && haystack.find(needle) != std::string::npos;
}

// The lower bounds are inclusive and tested from the top down: 160 gives green, 98 orange and 40
// red.
std::int32_t colourFor(std::int32_t size) {
    if (size >= 150) return 0x008000;
    if (size >= 100) return 0xFFFF00;
    if (size >= 50) return 0xFFA500;
    return 0xFF0000;
}

}  // namespace

PasswordStrengthCheck::PasswordStrengthCheck(const valueObjects::ContactDataModelVOPtr& contact)
    : special{"\"", "_", "-", "!", "#", "\\", "?", "<", ">", "'", ",", "*", "/", "&", "%", "(", ")",
              "$", ":", "=", ";", "\u00A6", "|", "^", "`", "~", "\u00A3", "[", "]", "{", "}", ".", "@", "+"} {
    if (contact) {
        nameFirst = contact->nameFirst().value_or("");
        nameMiddle = contact->nameMiddle().value_or("");
        nameLast = contact->nameLast().value_or("");
        if (contact->emailListAC && contact->emailListAC->length() > 0 && contact->emailListAC->get(0)) {
            primaryEmail = contact->emailListAC->get(0)->email().value_or("");
        }
    }
    pEmail = toLowerSimple(primaryEmail);
    e1 = splitAtSign(pEmail);
}

bool PasswordStrengthCheck::containsNumbers(const std::string& text) {
    for (char c : text) {
        if (c >= '0' && c <= '9') return true;
    }
    return false;
}

// True for an empty text as well; checkPasswordStrength has already returned by then.
bool PasswordStrengthCheck::isNumeric(const std::string& text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool PasswordStrengthCheck::containsSpecial(const std::string& text) const {
    for (const auto& s : special) {
        if (text.find(s) != std::string::npos) return true;
    }
    return false;
}

void PasswordStrengthCheck::checkPasswordStrength(const std::string& password) {
    pwd = password;
    // Counts code points, not bytes, so an accented letter stored as one code point adds one to
    // the length.
    pwdLength = static_cast<std::int32_t>(platform::runtime::codePointCount(password));
    barColor = 0xFFFFFF;
    message.clear();
    valid = true;
    if (password.empty()) {
        message = "Please enter a password";
        barSize = 0;
        valid = false;
        dispatchEvent(EVENT_PASSWORD_CHECKING_UPDATED);
        return;
    }
    // Each refusal overwrites the one before, so the last failing check decides text and size.
    // "12345" is first refused as only digits with size 40, then as too short, and ends with size
    // 10.
    auto fail = [this](const char* text, std::int32_t size) {
        message = text;
        barSize = size;
        valid = false;
    };
    const std::string lowered = toLowerSimple(password);
    // An invalid character shows a short red bar like every other refusal.
    if (password.find('\t') != std::string::npos) fail("INVALID - One or more characters are invalid", 20);
    if (!containsNumbers(password)) fail("WEAK - Use one or more numbers", 98);
    if (isNumeric(password)) fail("WEAK - Use one or more characters, not just numbers", 40);
    // The names are compared in lower case against the lower-cased password. A middle name of a
    // single character is ignored, since an initial would turn up in many passwords.
    if (contains(lowered, toLowerSimple(nameFirst)) ||
        (platform::runtime::codePointCount(nameMiddle) >= 2 && contains(lowered, toLowerSimple(nameMiddle))) ||
        contains(lowered, toLowerSimple(nameLast))) {
        fail("INVALID - password should not contain your name or any part of it", 20);
    }
    if (contains(lowered, pEmail)) fail("INVALID - password should not contain your e-mail address", 40);
    // An empty part of the address (an address that starts or ends with "@") is no part at all.
    if (e1.size() >= 2 && (contains(lowered, e1[0]) || contains(lowered, e1[1]))) {
        fail("INVALID - password should not contain any part of your e-mail address", 40);
    }
    // Comes last among the refusals, so for up to five characters its message replaces any earlier
    // one.
    if (pwdLength <= 5) {
        // The grading below needs valid to be still true, or it would replace a refusal's message
        // with an approval.
        fail("INVALID -Too short", 10);
    } else if (valid) {
        if (pwdLength <= 7) {
            message = "OK - Add a few more characters to make more secure";
            barSize = 160;
        } else if (pwdLength <= 9) {
            message = "OK - Add a few more characters to make more secure";
            barSize = 190;
        } else if (containsSpecial(password)) {
            message = "OK - Excellent choice";
            barSize = 200;
        }
    }
    // Takes the case the branches above leave without a message: ten or more characters and no
    // symbol. "abcdefghi1", if it holds no name or address part, gets 196 and so green.
    if (valid && pwdLength >= 10 && !containsSpecial(password)) {
        message = "OK - Consider adding a punctuation symbol to enhance security";
        barSize = 196;
    }
    barColor = colourFor(barSize);
    // Dispatched after the colour is set, so a listener finds all result fields in agreement.
    dispatchEvent(EVENT_PASSWORD_CHECKING_UPDATED);
}

}  // namespace shared::qorxScripts::utils
