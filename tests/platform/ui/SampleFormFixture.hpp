/*
 * Builds a complete sign-in window and keeps handles to its controls, so a test can type, press
 * and read results without searching the tree. Pressing the login button makes the form send its
 * submit event, which leads to `submit()`; the validators read the inputs, and their result events
 * set or clear the error on each field. Only when both pass is the submit counted and the alert
 * shown, whose answer is then recorded. The caller must keep the returned object for as long as
 * the form is in use and call `dispose()` at the end.
 */
#pragma once

// The sample form of the controls kit, shared by the headless tests (pictures, leaks) and the
// real-window smoke test: a sign-in form with two inputs, a check box, two radios, a switch,
// a progress bar and two buttons, which validates on submit and answers with an alert.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/controls/Application.hpp"
#include "platform/ui/controls/Form.hpp"
#include "platform/ui/controls/FormItem.hpp"
#include "platform/ui/controls/HProgressBar.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/Radio.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/controls/ToggleSwitch.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/popups/Alert.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/ui/validators/Validator.hpp"

namespace korvel::testing {

// Owns the controls and validators through shared pointers, while the listeners wired in the
// builder refer back to it weakly.
struct SampleForm {
    std::shared_ptr<platform::ui::Application> app;
    std::shared_ptr<platform::ui::Form> form;
    std::shared_ptr<platform::ui::TextInput> email, password;
    std::shared_ptr<platform::ui::Check> remember;
    std::shared_ptr<platform::ui::ToggleGroup> location;
    std::shared_ptr<platform::ui::Radio> systemManaged, separate;
    std::shared_ptr<platform::ui::ToggleSwitch> notify;
    std::shared_ptr<platform::ui::HProgressBar> progress;
    std::shared_ptr<platform::ui::Button> login, cancel;
    std::shared_ptr<platform::ui::EmailValidator> emailValidator;
    std::shared_ptr<platform::ui::StringValidator> passwordValidator;
    // What the form did: the submits that passed validation and the alert answers.
    int submitted = 0;
    // Holds the labels of the pressed alert buttons in order, such as "OK" or "Sign out".
    std::vector<std::string> answers;
    // Weak, so that the form does not keep a closed alert alive, which matters when a test looks
    // for leaks.
    std::weak_ptr<platform::ui::Alert> alert;

    // Validates both fields (each shows its messages), then greets the user in an alert.
    void submit() {
        using namespace platform::ui;
        // A non-empty result means at least one validator failed. Both are passed in one call, so
        // the two fields can show their errors together.
        if (!Validator::validateAll({emailValidator, passwordValidator}).empty()) return;
        ++submitted;
        // The callback holds a plain `this`, so this object must stay alive while the alert can
        // still be answered.
        alert = Alert::show("Signed in as " + email->text() + ".\nKeep this window open to stay authorised.",
                            "Welcome", {"OK", "Sign out"}, [this](const AlertResult& r) { answers.push_back(r.text); });
    }

    void dispose() {
        // Pop-ups go first, as the alert's callback refers to this object. The call clears every
        // pop-up, not just the one this form opened.
        platform::ui::PopUpManager::removeAllPopUps();
        if (app) {
            app->dispose();
            // The parent is null if the form was never put on a stage, and then there is nothing
            // to remove it from.
            if (auto p = app->parent()) p->removeChild(app);
        }
    }
};

// Builds the form under a new application root; the caller puts `app` on a stage.
inline std::shared_ptr<SampleForm> buildSampleForm() {
    using namespace platform::ui;
    auto s = std::make_shared<SampleForm>();
    s->app = std::make_shared<Application>();
    auto centre = std::make_shared<VerticalLayout>();
    centre->setHorizontalAlign(HorizontalAlign::Center);
    centre->setVerticalAlign(VerticalAlign::Middle);
    s->app->setLayout(centre);
    s->app->setBackgroundSkin(std::make_shared<RectangleSkin>(FillStyle::solidColor(0xE9EDF2)));

    auto box = std::make_shared<LayoutGroup>();
    auto boxLayout = std::make_shared<VerticalLayout>();
    boxLayout->setPadding(24);
    boxLayout->setGap(14);
    // Justify stretches the title, form and button row to the box's inner width, 440 less 24 on
    // each side, which is 392. The button row needs that spare width for its right alignment to
    // show.
    boxLayout->setHorizontalAlign(HorizontalAlign::Justify);
    box->setLayout(boxLayout);
    auto boxSkin = std::make_shared<RectangleSkin>(FillStyle::solidColor(0xFFFFFF), LineStyle::solidColor(1, 0xC8CDD3));
    boxSkin->setCornerRadius(8);
    box->setBackgroundSkin(boxSkin);
    box->setWidth(440);

    auto title = std::make_shared<Label>("Sign in to Korvel");
    title->setTextFormat(platform::text::TextFormat("_sans", 20, 0x1F1F1F, true));
    box->addChild(title);

    s->form = std::make_shared<Form>();
    s->email = std::make_shared<TextInput>("", std::string("Email Login"));
    s->password = std::make_shared<TextInput>("", std::string("Password"));
    s->password->setDisplayAsPassword(true);
    // Gives every form row the same shape: caption on the left, content stretched, and the row
    // itself as wide as the form. The flag marks the row as required; the checking itself is done
    // by the validators further down.
    auto item = [](const std::string& text, const platform::display::DisplayObjectPtr& content, bool required) {
        auto i = std::make_shared<FormItem>(text, content, required);
        i->setTextPosition(RelativePosition::Left);
        i->setHorizontalAlign(HorizontalAlign::Justify);
        i->setLayoutData(VerticalLayoutData::fillHorizontal());
        return i;
    };
    s->form->addChild(item("E-mail", s->email, true));
    s->form->addChild(item("Password", s->password, true));

    s->remember = std::make_shared<Check>("Remember me");
    s->notify = std::make_shared<ToggleSwitch>();
    // One form row takes a single content object, so the check box, the caption and the switch are
    // grouped first.
    auto options = std::make_shared<LayoutGroup>();
    auto optionsLayout = std::make_shared<HorizontalLayout>();
    optionsLayout->setGap(12);
    optionsLayout->setVerticalAlign(VerticalAlign::Middle);
    options->setLayout(optionsLayout);
    options->addChild(s->remember);
    options->addChild(std::make_shared<Label>("Notify me"));
    options->addChild(s->notify);
    s->form->addChild(item("Options", options, false));

    s->location = std::make_shared<ToggleGroup>();
    s->systemManaged = std::make_shared<Radio>("Let System Manage My File Location");
    s->separate = std::make_shared<Radio>("I Want to Save in Separate Location");
    auto column = std::make_shared<LayoutGroup>();
    auto columnLayout = std::make_shared<VerticalLayout>();
    columnLayout->setGap(8);
    column->setLayout(columnLayout);
    for (const auto& r : {s->systemManaged, s->separate}) {
        // Sharing one group is what makes the two radios exclude each other.
        r->setToggleGroup(s->location);
        column->addChild(r);
    }
    s->form->addChild(item("Save lists", column, false));

    s->progress = std::make_shared<HProgressBar>(0.35);
    s->progress->setLayoutData(HorizontalLayoutData::fillHorizontal());
    s->form->addChild(item("Lists", s->progress, false));
    box->addChild(s->form);

    auto buttons = std::make_shared<LayoutGroup>();
    auto buttonsLayout = std::make_shared<HorizontalLayout>();
    buttonsLayout->setGap(10);
    buttonsLayout->setHorizontalAlign(HorizontalAlign::Right);
    buttons->setLayout(buttonsLayout);
    s->cancel = std::make_shared<Button>("Cancel");
    s->login = std::make_shared<Button>("Login");
    s->login->setMinWidth(96);
    buttons->addChild(s->cancel);
    buttons->addChild(s->login);
    box->addChild(buttons);
    // This ties the login button to the form's submit event; without it a press would not reach
    // the listener at the end of this function. The cancel button gets no handler here.
    s->form->setSubmitButton(s->login);
    s->app->addChild(box);

    s->emailValidator = std::make_shared<EmailValidator>();
    s->passwordValidator = std::make_shared<StringValidator>();
    // The form keeps its listener, and this object keeps the form. A shared pointer in the
    // listener would close that ring, and none of them would ever be freed.
    std::weak_ptr<SampleForm> weak = s;
    // Both validators are wired in the same way, each to its own field.
    for (auto [validator, field] : std::vector<std::pair<ValidatorPtr, TextInputPtr>>{{s->emailValidator, s->email},
                                                                                    {s->passwordValidator, s->password}}) {
        std::weak_ptr<TextInput> f = field;
        // Reads the text when validation runs, not when it is wired, so it sees what was typed
        // last. An input that is already gone counts as empty text.
        validator->setValueFunction([f] {
            auto input = f.lock();
            return platform::runtime::Value(input ? input->text() : std::string());
        });
        // Clears the message left by an earlier failed submit; otherwise a corrected field would
        // keep showing its error.
        validator->addEventListener(ValidationResultEvent::VALID, [f](platform::runtime::Event&) {
            if (auto input = f.lock()) input->setErrorString(std::nullopt);
        });
        // The cast is unchecked and relies on INVALID events being sent as ValidationResultEvent
        // objects.
        validator->addEventListener(ValidationResultEvent::INVALID, [f](platform::runtime::Event& e) {
            if (auto input = f.lock()) input->setErrorString(static_cast<ValidationResultEvent&>(e).errorMessages());
        });
    }
    // If the caller has dropped the returned object, the lock fails and a submit does nothing.
    s->form->addEventListener(ControlEvent::SUBMIT, [weak](platform::runtime::Event&) {
        if (auto self = weak.lock()) self->submit();
    });
    return s;
}

}  // namespace korvel::testing
