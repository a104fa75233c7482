#pragma once

#include "platform/display/KeyboardEvent.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"

namespace platform::ui {

// A group of form items. It raises "submit" when its submit button is triggered or Enter is
// pressed in one of its single-line text inputs (unless a listener of that key prevented it),
// and lines up the fields of items whose text stands beside them.
class Form : public LayoutGroup {
public:
    Form();
    ~Form() override;

    const ButtonPtr& submitButton() const { return submitButton_; }
    void setSubmitButton(ButtonPtr button);
    // Raises "submit".
    void submit();

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(Form)); }
    std::string className() const override { return "Form"; }

protected:
    void update() override;

private:
    void onKeyDown(display::KeyboardEvent& e);
    void onSubmitTrigger(runtime::Event& e);
    ButtonPtr submitButton_;
};

using FormPtr = std::shared_ptr<Form>;

}  // namespace platform::ui
