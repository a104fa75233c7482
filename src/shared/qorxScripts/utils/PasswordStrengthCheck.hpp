#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/EventDispatcher.hpp"
#include "shared/qorxScripts/valueObjects/ContactDataModelVO.hpp"

namespace shared::qorxScripts::utils {

// Rates a password against length, digits, special characters and the signed-in contact's
// names and e-mail address. Each rating sets message, barSize (0 to 200), barColor and valid,
// then raises EVENT_PASSWORD_CHECKING_UPDATED on the checker.
class PasswordStrengthCheck : public platform::runtime::EventDispatcher {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_PASSWORD_CHECKING_UPDATED{
        "event-password-checking-updated"};
    static constexpr std::int32_t BAR_MAX_WIDTH = 200;

    // Reads the contact's names and first e-mail address once; a missing contact, name or
    // address counts as empty.
    explicit PasswordStrengthCheck(const valueObjects::ContactDataModelVOPtr& contact);

    void checkPasswordStrength(const std::string& password);

    static bool containsNumbers(const std::string& text);
    // Every character a digit 0 to 9; the empty text counts as numeric.
    static bool isNumeric(const std::string& text);
    bool containsSpecial(const std::string& text) const;

    std::string className() const override { return "PasswordStrengthCheck"; }

    std::int32_t barColor = 0xFF0000;
    std::string message;
    std::int32_t barSize = 0;
    bool valid = false;
    // In characters (code points).
    std::int32_t pwdLength = 0;
    std::optional<std::string> pwd;
    std::string nameFirst;
    std::string nameMiddle;
    std::string nameLast;
    std::string primaryEmail;
    // The special characters, one UTF-8 sequence each.
    std::vector<std::string> special;
    std::string allChars = "abcdefghijklmnopqrstuvwxyz";
    std::string pEmail;
    std::vector<std::string> e1;
};

}  // namespace shared::qorxScripts::utils
