/*
 * Checks the form of generated passwords and the verdicts of the strength check. Generated
 * passwords go through one helper that sorts their characters by alphabet and compares counts and
 * order. The strength check is built on a contact whose names and address a password may not
 * contain; each call leaves its verdict in the object's fields and sends one event, which the
 * tests then read.
 */
#include <set>

#include <gtest/gtest.h>

#include "shared/qorxScripts/utils/PasswordGenerator.hpp"
#include "shared/qorxScripts/utils/PasswordStrengthCheck.hpp"

namespace {

using shared::qorxScripts::utils::PasswordGenerator;
using shared::qorxScripts::utils::PasswordStrengthCheck;
using shared::qorxScripts::valueObjects::ContactDataModelVO;
using shared::qorxScripts::valueObjects::ContactEmailVO;

// The size assertion only leaves this helper, so a caller's loop goes on to the next password
// after a failure.
void expectWellFormed(const std::string& password) {
    const std::string upper = PasswordGenerator::UPPER, lower = PasswordGenerator::LOWER,
                      symbols = PasswordGenerator::SYMBOLS;
    ASSERT_EQ(password.size(), 10u) << password;
    int u = 0, l = 0, s = 0, d = 0;
    std::string us, ls, ss;
    for (char c : password) {
        if (upper.find(c) != std::string::npos) ++u, us += c;
        else if (lower.find(c) != std::string::npos) ++l, ls += c;
        else if (symbols.find(c) != std::string::npos) ++s, ss += c;
        else if (c >= '2' && c <= '8') ++d;
        else ADD_FAILURE() << "unexpected character in " << password;
    }
    EXPECT_EQ(u, 3) << password;
    EXPECT_EQ(l, 3) << password;
    EXPECT_EQ(s, 2) << password;
    EXPECT_EQ(d, 2) << password;
    // Each group keeps its alphabet's order.
    auto ordered = [](const std::string& group, const std::string& alphabet) {
        for (std::size_t i = 1; i < group.size(); ++i) {
            // Comparing with >= also refuses a repeated character, since its two positions are
            // equal: "AAB" fails just as "BA" does.
            if (alphabet.find(group[i - 1]) >= alphabet.find(group[i])) return false;
        }
        return true;
    };
    EXPECT_TRUE(ordered(us, upper) && ordered(ls, lower) && ordered(ss, symbols)) << password;
}

TEST(PasswordGenerator, EveryResultHasTheThreeThreeTwoTwoForm) {
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) {
        auto password = PasswordGenerator::generatePassword();
        expectWellFormed(password);
        seen.insert(password);
    }
    // Leaves room for up to nine chance repeats among the 300 results.
    EXPECT_GT(seen.size(), 290u);
}

// The function passed in replaces the random source: it gets a bound and returns a number below
// it. A constant answer would keep a generator that simply redraws on a taken slot looping
// forever, so returning at all is part of what is tested.
TEST(PasswordGenerator, EndsEvenWhenTheDigitSlotsAreAllTaken) {
    // Always the lowest free slot: letters and symbols take slots 0 to 7, leaving one digit slot.
    auto password = PasswordGenerator::generatePassword([](std::uint32_t) { return 0u; });
    expectWellFormed(password);
    // Always the highest: the digits find free slots at the top of their range.
    expectWellFormed(PasswordGenerator::generatePassword([](std::uint32_t bound) { return bound - 1; }));
}

// A null argument leaves that part of the contact unset, which is different from setting it to an
// empty text.
std::shared_ptr<ContactDataModelVO> contact(const char* first, const char* middle, const char* last, const char* email) {
    auto c = std::make_shared<ContactDataModelVO>();
    if (first) c->setNameFirst(std::string(first));
    if (middle) c->setNameMiddle(std::string(middle));
    if (last) c->setNameLast(std::string(last));
    if (email) {
        c->emailListAC = std::make_shared<ContactDataModelVO::EmailList>();
        auto e = std::make_shared<ContactEmailVO>();
        e->setEmail(std::string(email));
        c->emailListAC->add(e);
    }
    return c;
}

// One row of the table: the password, then the state expected in the checker afterwards. Rows are
// filled by position, so the order of the fields matters.
struct Rating {
    std::string password;
    std::string message;
    int barSize;
    int barColor;
    bool valid;
};

TEST(PasswordStrengthCheck, RatingsTable) {
    PasswordStrengthCheck check(contact("Ann", "Q", "Smith", "jo@mail.example"));
    int events = 0;
    check.addEventListener(PasswordStrengthCheck::EVENT_PASSWORD_CHECKING_UPDATED, [&](platform::runtime::Event&) { ++events; });
    // At seven characters "bcdefg1" passes with 160, but "bcdefgh" stays weak for lack of a digit.
    // At ten, "bcdefgh123" reaches 196 and a symbol in "bcdefgh12!" lifts it to 200; the pound
    // sign counts as a symbol too, while a tab is invalid. Names match in either case, but the
    // one-letter middle name "Q" does not reject "q1q2q3q4q5". Length is judged first: "ann1" is
    // reported as too short, not as containing a name.
    const Rating cases[] = {
        {"", "Please enter a password", 0, 0xFFFFFF, false},
        {"xyz", "INVALID -Too short", 10, 0xFF0000, false},
        {"123456", "WEAK - Use one or more characters, not just numbers", 40, 0xFF0000, false},
        {"bcdefg1", "OK - Add a few more characters to make more secure", 160, 0x008000, true},
        {"bcdefgh12", "OK - Add a few more characters to make more secure", 190, 0x008000, true},
        {"bcdefgh123", "OK - Consider adding a punctuation symbol to enhance security", 196, 0x008000, true},
        {"bcdefgh12!", "OK - Excellent choice", 200, 0x008000, true},
        {"bcde\u00A3gh123", "OK - Excellent choice", 200, 0x008000, true},
        {"bcdefgh12\t", "INVALID - One or more characters are invalid", 20, 0xFF0000, false},
        {"xxANNxx12", "INVALID - password should not contain your name or any part of it", 20, 0xFF0000, false},
        {"q1q2q3q4q5", "OK - Consider adding a punctuation symbol to enhance security", 196, 0x008000, true},
        {"zzsmith99", "INVALID - password should not contain your name or any part of it", 20, 0xFF0000, false},
        {"zzjo@mail.example1", "INVALID - password should not contain any part of your e-mail address", 40, 0xFF0000, false},
        {"mail.example77", "INVALID - password should not contain any part of your e-mail address", 40, 0xFF0000, false},
        {"bcdefgh", "WEAK - Use one or more numbers", 98, 0xFFA500, false},
        {"ann1", "INVALID -Too short", 10, 0xFF0000, false},
    };
    int expectedEvents = 0;
    for (const auto& c : cases) {
        // The same checker serves all rows, so a verdict left over from the row before would show
        // up as a mismatch.
        check.checkPasswordStrength(c.password);
        ++expectedEvents;
        EXPECT_EQ(check.message, c.message) << c.password;
        EXPECT_EQ(check.barSize, c.barSize) << c.password;
        EXPECT_EQ(check.barColor, c.barColor) << c.password;
        EXPECT_EQ(check.valid, c.valid) << c.password;
    }
    // One event per call, the empty password included.
    EXPECT_EQ(events, expectedEvents);
    check.checkPasswordStrength("\u00E9t\u00E9t1");
    // Characters are counted, not bytes: the text has five characters but takes seven bytes in
    // UTF-8.
    EXPECT_EQ(check.pwdLength, 5);
}

TEST(PasswordStrengthCheck, WholeAddressWithoutAtSignAndMissingContactData) {
    // Without an "@" there are no parts to look for, so the whole address is compared, ignoring
    // case, and the message is worded differently.
    PasswordStrengthCheck plain(contact(nullptr, nullptr, nullptr, "localonly"));
    plain.checkPasswordStrength("xxLOCALONLY12");
    EXPECT_EQ(plain.message, "INVALID - password should not contain your e-mail address");

    // No contact, or a contact without addresses: empty names and address, nothing rejected by them.
    for (const auto& who : {std::shared_ptr<ContactDataModelVO>(), contact("Bo", nullptr, nullptr, nullptr)}) {
        PasswordStrengthCheck check(who);
        check.checkPasswordStrength("bcdefgh12!");
        EXPECT_TRUE(check.valid);
    }
    // An address with an empty part before the "@" does not reject every password.
    PasswordStrengthCheck odd(contact(nullptr, nullptr, nullptr, "@host.example"));
    // An empty text is found inside every text, so searching for the empty part would reject this
    // password.
    odd.checkPasswordStrength("bcdefgh12!");
    EXPECT_TRUE(odd.valid) << odd.message;
}

}  // namespace
