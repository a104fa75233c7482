/*
 * Checks how an error's message is put together from its code, the catalogue text and the values
 * given, and which codes the catalogue knows. The expected messages are written out in full, so a
 * change to a catalogue text tested here must be made in this table too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontline/FrontlineError.hpp"

namespace frontline {
namespace {

using platform::runtime::Value;

TEST(FrontlineError, MessageIsTheCodeAndTheCatalogueTextWithTheValuesInBrackets) {
    struct Case {
        std::string story;
        std::string code;
        platform::runtime::ValueList values;
        std::string message;
    };
    // Values are joined by a comma alone, so "a" and "b" give [a,b], and an empty list still
    // leaves the brackets. A default-made Value is null and is written as such where the text has
    // a place for it.
    const std::vector<Case> cases = {
        {"one value in brackets", FrontlineMessageCodes::HTTP_SERVICE_NOT_FOUND, {Value("httpService")},
         "C0008E: HTTPService not found for [httpService]"},
        {"no values give []", FrontlineMessageCodes::VIEW_NOT_FOUND, {}, "C0006E: View not found for []"},
        {"two values joined without a blank", FrontlineMessageCodes::SERVICE_NOT_FOUND, {Value("a"), Value("b")},
         "C0002E: Service not found for [a,b]"},
        {"null written null", FrontlineMessageCodes::COMMAND_NOT_REGISTERED, {Value()},
         "C0015E: Command not registered for [null]"},
        {"a text without placeholder drops the values", FrontlineMessageCodes::COMMAND_NAME_NULL, {Value()},
         "C0018E: The 'commandName' argument cannot be null"},
        {"the singleton text", FrontlineMessageCodes::SINGLETON_EXCEPTION, {Value("ServiceLocator")},
         "C0001E: Only one [ServiceLocator] instance can be instantiated"},
    };
    for (const auto& c : cases) {
        FrontlineError error(c.code, c.values);
        EXPECT_EQ(std::string(error.what()), c.message) << c.story;
        EXPECT_EQ(error.toString(), c.message) << c.story;
        EXPECT_EQ(error.errorID(), 0);
        EXPECT_EQ(error.name(), "Error");
    }
}

TEST(FrontlineError, TheCatalogueHasSeventeenCodesAndNoC0011E) {
    int known = 0;
    for (int n = 1; n <= 18; ++n) {
        // The number is padded to four digits: 9 gives C0009E and 10 gives C0010E. With 18 codes
        // tried, 17 known and C0011E unknown, every other code in the range must have a text.
        const std::string code = (n < 10 ? "C000" : "C00") + std::to_string(n) + "E";
        if (FrontlineError::catalogueText(code)) ++known;
    }
    EXPECT_EQ(known, 17);
    EXPECT_EQ(FrontlineError::catalogueText("C0011E"), nullptr);
}

}  // namespace
}  // namespace frontline
