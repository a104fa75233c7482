#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/AlertChoice.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/Header.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/Panel.hpp"

namespace platform::ui {

// The button an alert was closed with.
struct AlertResult {
    int index = -1;
    std::string text;
};

// A message with a title and a row of buttons, shown as a modal pop-up centred over the
// application. The first button takes the focus, so Enter or Space answers it and Tab moves to
// the next. Pressing a button removes the alert and then calls its callback with that button.
class Alert : public Panel {
public:
    static inline const std::string CHILD_VARIANT_MESSAGE_LABEL = "alert_messageLabel";
    static inline const std::string CHILD_VARIANT_HEADER = "alert_header";
    static inline const std::string CHILD_VARIANT_BUTTON_BAR = "alert_buttonBar";

    using CloseCallback = std::function<void(const AlertResult&)>;

    Alert();

    // Shows a new alert over the top-level application (null when there is none to show it over).
    static std::shared_ptr<Alert> show(const std::string& text, const std::optional<std::string>& title = std::nullopt,
                                       const std::vector<std::string>& buttons = {"OK"}, CloseCallback closeCallback = {});

    // The same with buttons that carry the caller's answers: the callback hears the pressed
    // button's answer (none when the alert was answered with an index no button has).
    template <typename Answer>
    static std::shared_ptr<Alert> ask(const std::string& text, const std::optional<std::string>& title,
                                      sys::AlertChoices<Answer> choices,
                                      std::function<void(std::optional<Answer>)> onAnswer) {
        const std::vector<std::string> labels = sys::labelsOf(choices);
        return show(text, title, labels,
                    [choices = std::move(choices), onAnswer = std::move(onAnswer)](const AlertResult& r) {
                        if (onAnswer) onAnswer(sys::answerAt(choices, r.index));
                    });
    }
    const std::string& text() const { return text_; }
    void setText(std::string v);
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> v);
    const std::vector<std::string>& buttons() const { return buttonTexts_; }
    // Empty: one "OK".
    void setButtons(std::vector<std::string> texts);
    void setCloseCallback(CloseCallback cb) { closeCallback_ = std::move(cb); }

    const LabelPtr& messageLabel() const { return messageLabel_; }
    const HeaderPtr& headerControl() const { return header_; }
    ButtonPtr button(int index) const;
    bool answered() const { return answered_; }
    // What pressing button `index` does (once; later calls do nothing).
    void answer(int index);

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(Alert)); }
    std::string className() const override { return "Alert"; }

protected:
    void initialize() override;
    void update() override;

private:
    void onButtonTrigger(runtime::Event& e);

    std::string text_;
    std::optional<std::string> title_;
    std::vector<std::string> buttonTexts_{"OK"};
    CloseCallback closeCallback_;
    bool answered_ = false;
    bool autoWidth_ = false;
    double naturalWidth_ = 0;
    HeaderPtr header_;
    LabelPtr messageLabel_;
    LayoutGroupPtr buttonBar_;
    std::vector<ButtonPtr> buttons_;
};

using AlertPtr = std::shared_ptr<Alert>;

}  // namespace platform::ui
