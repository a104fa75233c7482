/*
 * Checks the e-mail and string validators, first alone against tables of values and then wired to
 * text inputs. A validator gets its value as an argument, from a function, or from a named
 * property of a source control. Each run returns a result event and, unless it is a quiet run,
 * also dispatches it to the listeners, which is how the fields here get their error texts.
 * validateAll() runs a list of validators, returns the results that failed and can move the focus
 * to the first field at fault.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/validators/Validator.hpp"

using namespace platform::ui;
using platform::runtime::Event;
using platform::runtime::Value;

class ValidatorTest : public korvel::testing::UiTest {};

TEST_F(ValidatorTest, EmailMessages) {
    struct Case {
        const char* story;
        std::string value;
        std::string message;  // empty: valid
    };
    const std::vector<Case> cases{
        {"a plain address", "jane.doe+list@mail.example.org", ""},
        {"an address at an IP", "ops@[192.168.10.1]", ""},
        {"empty", "", "This field is required."},
        {"blanks only count as empty", "   ", "This field is required."},
        {"no at sign", "jane.example.org", "An at sign (@) is missing in your e-mail address."},
        {"nothing before the at sign", "@example.org", "The username in your e-mail address is missing."},
        {"two at signs", "jane@doe@example.org", "Your e-mail address contains too many @ characters."},
        {"a blank inside", "jane doe@example.org", "Your e-mail address contains invalid characters."},
        {"a character no domain has", "jane@exa_mple.org", "Your e-mail address contains invalid characters."},
        {"no period in the domain", "jane@localhost", "The domain in your e-mail address is missing a period."},
        {"two periods together", "jane@example..org", "The domain in your e-mail address has consecutive periods."},
        {"a domain that ends in a period", "jane@example.org.", "The domain in your e-mail address is incorrectly formatted."},
        {"a one-letter top level", "jane@example.o", "The domain in your e-mail address is incorrectly formatted."},
        {"a label with a leading hyphen", "jane@-example.org", "The domain in your e-mail address is incorrectly formatted."},
        {"a bad IP", "ops@[192.168.10.300]", "The IP domain in your e-mail address is incorrectly formatted."},
        {"an unclosed bracket", "ops@[10.0.0.1", "The IP domain in your e-mail address is incorrectly formatted."},
    };
    // One validator serves all the cases, so a result must not depend on the address checked
    // before.
    EmailValidator v;
    for (const auto& c : cases) {
        auto e = v.validate(Value(c.value));
        // An empty expected message stands for a valid address, so the type of the event is
        // derived from it.
        EXPECT_EQ(e->type(), c.message.empty() ? ValidationResultEvent::VALID : ValidationResultEvent::INVALID) << c.story;
        EXPECT_EQ(e->errorMessages(), c.message) << c.story;
    }
}

TEST_F(ValidatorTest, StringValidatorRequirednessAndLengths) {
    struct Case {
        const char* story;
        bool required;
        // Left empty, a limit is not checked.
        std::optional<int> min, max;
        std::string value;
        bool valid;
    };
    // Blanks decide only whether a value was given: "  " fails when required, "  my list  "
    // passes. With limits, "ab" has 2 characters against a minimum of 3 and "abc" has 3 against a
    // maximum of 2. The optional empty value passes in spite of a minimum of 3.
    const std::vector<Case> cases{
        {"required and given", true, {}, {}, "x", true},
        {"required and blank", true, {}, {}, "  ", false},
        {"spaces around a name still count as given", true, {}, {}, "  my list  ", true},
        {"optional and empty passes without other checks", false, 3, {}, "", true},
        {"too short", true, 3, {}, "ab", false},
        {"long enough, counted in characters", true, 3, {}, "äöü", true},
        {"too long", true, {}, 2, "abc", false},
    };
    for (const auto& c : cases) {
        // A new validator for each case, so no limit is carried over from the one before.
        StringValidator v;
        v.setRequired(c.required);
        v.setMinLength(c.min);
        v.setMaxLength(c.max);
        EXPECT_EQ(v.validate(Value(c.value))->type() == ValidationResultEvent::VALID, c.valid) << c.story;
    }
}

TEST_F(ValidatorTest, ValidateAllRunsEveryValidatorAndTheirListenersSetTheFieldErrors) {
    auto email = std::make_shared<TextInput>("not-an-address");
    auto password = std::make_shared<TextInput>();
    auto emailValidator = std::make_shared<EmailValidator>();
    // This validator asks a function for its value while the other reads the "text" property of
    // its source; both read at the time of the run, so later edits are seen.
    emailValidator->setValueFunction([email] { return Value(email->text()); });
    auto passwordValidator = std::make_shared<StringValidator>();
    passwordValidator->setSource(password);
    passwordValidator->setProperty("text");
    for (auto& [validator, field] :
         std::vector<std::pair<ValidatorPtr, TextInputPtr>>{{emailValidator, email}, {passwordValidator, password}}) {
        // The listeners keep plain pointers to the fields. Those stay valid because the test owns
        // both inputs until its end, and the validators, declared later, are destroyed first.
        validator->addEventListener(ValidationResultEvent::VALID, [f = field.get()](Event&) { f->setErrorString(std::nullopt); });
        validator->addEventListener(ValidationResultEvent::INVALID, [f = field.get()](Event& e) {
            // The cast holds because this listener is registered for INVALID only, which arrives
            // as a ValidationResultEvent.
            f->setErrorString(static_cast<ValidationResultEvent&>(e).errorMessages());
        });
    }
    auto invalid = Validator::validateAll({emailValidator, passwordValidator});
    ASSERT_EQ(invalid.size(), 2u) << "both run, though the first already failed";
    EXPECT_EQ(email->errorString(), "An at sign (@) is missing in your e-mail address.");
    // Nobody called setRequired(), so this also shows that a value is required by default.
    EXPECT_EQ(password->errorString(), "This field is required.");
    // New text alone does not touch the error strings; the listeners clear them when the next run
    // reports VALID.
    email->setText("jane@example.org");
    password->setText("secret");
    EXPECT_TRUE(Validator::validateAll({emailValidator, passwordValidator}).empty());
    EXPECT_EQ(email->errorString(), std::nullopt) << "a valid run clears the error";
}

TEST_F(ValidatorTest, TriggerEventRunsTheValidatorByItself) {
    auto input = std::make_shared<TextInput>();
    StringValidator v;
    v.setSource(input);
    v.setProperty("text");
    // Counts valid and invalid results alike, so it is the number of runs that were announced.
    int runs = 0;
    v.addEventListener(ValidationResultEvent::VALID, [&](Event&) { ++runs; });
    v.addEventListener(ValidationResultEvent::INVALID, [&](Event&) { ++runs; });
    input->setText("a");
    EXPECT_EQ(runs, 0) << "no trigger event: only when asked";
    // From here on the source's CHANGE event starts a run; the text set before this stays
    // unchecked.
    v.setTriggerEvent(Event::CHANGE);
    input->setText("ab");
    EXPECT_EQ(runs, 1) << "the source's change runs it";
    // With no value passed, the validator takes the "ab" of its source, which is why the result is
    // VALID although a value is required. The second argument keeps the listeners from being told.
    auto quiet = v.validate(std::nullopt, true);
    EXPECT_EQ(runs, 1) << "a quiet run raises nothing";
    EXPECT_EQ(quiet->type(), ValidationResultEvent::VALID);
}

TEST_F(ValidatorTest, ARefusedSubmitPutsTheFocusInTheFirstFieldThatFailed) {
    auto app = std::make_shared<Application>();
    app->setLayout(std::make_shared<VerticalLayout>());
    auto email = std::make_shared<TextInput>();
    auto password = std::make_shared<TextInput>();
    auto submit = std::make_shared<Button>("Submit");
    for (const auto& c : std::vector<platform::display::DisplayObjectPtr>{email, password, submit}) app->addChild(c);
    stage->addChild(app);
    // Validates the application and its fields before the focus is moved between them.
    frame();
    auto emailValidator = std::make_shared<EmailValidator>();
    emailValidator->setSource(email);
    emailValidator->setProperty("text");
    auto passwordValidator = std::make_shared<StringValidator>();
    passwordValidator->setSource(password);
    passwordValidator->setProperty("text");
    auto manager = FocusManager::forStage(*stage);
    ASSERT_TRUE(manager);
    struct Case {
        const char* story;
        std::string email, password;
        Validator::OnInvalid onInvalid;
        std::shared_ptr<UIControl> focused;
    };
    // The order of the validators decides which failure is first: with both fields empty the focus
    // goes to the e-mail field, and with only the password empty it goes there.
    for (const Case& c : std::vector<Case>{
             {"both empty: the first field", "", "", Validator::OnInvalid::FocusFirstInvalid, email},
             {"only the second fails: the second field", "jane@example.org", "",
              Validator::OnInvalid::FocusFirstInvalid, password},
             {"nothing fails: the focus stays where it was", "jane@example.org", "secret",
              Validator::OnInvalid::FocusFirstInvalid, submit},
             {"asked to keep the focus", "", "", Validator::OnInvalid::KeepFocus, submit},
         }) {
        email->setText(c.email);
        password->setText(c.password);
        // Every case starts from the button, so a focus left by the previous case cannot pass for
        // the expected one, and an unmoved focus can be recognised.
        manager->setFocus(submit);
        Validator::validateAll({emailValidator, passwordValidator}, c.onInvalid);
        EXPECT_EQ(manager->focus(), c.focused) << c.story;
        // The manager's focus is the control, whereas the stage's focus is the object that
        // receives the keys, which the control names itself; the two have to agree.
        EXPECT_EQ(stage->focus(), c.focused->stageFocusTarget()) << c.story << ": typing reaches it";
    }
    stage->removeChild(app);
}
