/*
 * Builds a message box from a Panel whose header is the title, whose content is a word-wrapped
 * label and whose footer is the row of buttons. The setters for text, title and buttons only store
 * values and mark the data invalid; update then rebuilds the buttons and works out a width. A
 * pressed button goes through onButtonTrigger to answer, which removes the pop-up, runs the
 * callback and dispatches the close event.
 */
#include "platform/ui/popups/Alert.hpp"

#include <algorithm>

#include "platform/display/Stage.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/popups/PopUpManager.hpp"

namespace platform::ui {

namespace {
// The width an alert takes for its message when nobody gives it one.
constexpr double kMinWidth = 280, kMaxWidth = 480, kStageMargin = 40;
}  // namespace

Alert::Alert() : header_(std::make_shared<Header>()), messageLabel_(std::make_shared<Label>()), buttonBar_(std::make_shared<LayoutGroup>()) {
    header_->setVariant(CHILD_VARIANT_HEADER);
    messageLabel_->setVariant(CHILD_VARIANT_MESSAGE_LABEL);
    buttonBar_->setVariant(CHILD_VARIANT_BUTTON_BAR);
    setHeader(header_);
    setFooter(buttonBar_);
}

std::shared_ptr<Alert> Alert::show(const std::string& text, const std::optional<std::string>& title,
                                   const std::vector<std::string>& buttons, CloseCallback closeCallback) {
    auto app = Application::topLevelApplication();
    if (!app) return nullptr;
    auto alert = std::make_shared<Alert>();
    alert->setText(text);
    alert->setTitle(title);
    alert->setButtons(buttons);
    alert->setCloseCallback(std::move(closeCallback));
    PopUpManager::addPopUp(alert, app, true, true);
    return alert;
}

void Alert::setText(std::string v) {
    if (v == text_) return;
    text_ = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

void Alert::setTitle(std::optional<std::string> v) {
    if (v == title_) return;
    title_ = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

void Alert::setButtons(std::vector<std::string> texts) {
    // Filled in before the comparison, so an empty list given to an alert that already has the
    // single "OK" changes nothing.
    if (texts.empty()) texts = {"OK"};
    if (texts == buttonTexts_) return;
    buttonTexts_ = std::move(texts);
    setInvalid(InvalidationFlag::Data);
}

ButtonPtr Alert::button(int index) const {
    // buttons_ is filled by update, so the result is null for every index until the first update
    // has run.
    return index >= 0 && index < int(buttons_.size()) ? buttons_[std::size_t(index)] : nullptr;
}

void Alert::answer(int index) {
    if (answered_) return;
    // Set before anything else, so a callback that calls answer again does nothing.
    answered_ = true;
    AlertResult result{index, index >= 0 && index < int(buttonTexts_.size()) ? buttonTexts_[std::size_t(index)] : ""};
    // Keeps the alert alive to the end, since removing the pop-up may drop the last other
    // reference.
    auto hold = sharedAs<Alert>();
    // Gone first, so that a callback that shows the next alert finds the focus free.
    PopUpManager::removePopUp(hold);
    if (closeCallback_) {
        auto cb = std::move(closeCallback_);
        closeCallback_ = nullptr;
        cb(result);
    }
    dispatchEvent(runtime::Event::CLOSE);
}

void Alert::onButtonTrigger(runtime::Event& e) {
    // update adds the buttons in the order of buttonTexts_, so the position found here is the
    // index that answer expects.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].get() == e.target()) return answer(int(i));
}

void Alert::initialize() {
    auto content = std::make_shared<HorizontalLayout>();
    setLayout(content);
    messageLabel_->setWordWrap(true);
    // Layout data already on the label, like a layout already on the button bar below, is kept;
    // these are only defaults.
    if (!messageLabel_->layoutData()) messageLabel_->setLayoutData(HorizontalLayoutData::fillHorizontal());
    addChild(messageLabel_);
    if (!buttonBar_->layout()) {
        auto bar = std::make_shared<HorizontalLayout>();
        bar->setHorizontalAlign(HorizontalAlign::Right);
        bar->setGap(8);
        bar->setPadding(10);
        buttonBar_->setLayout(bar);
    }
}

void Alert::update() {
    if (isInvalid(InvalidationFlag::Data)) {
        header_->setText(title_);
        header_->setVisible(title_.has_value());
        setHeader(title_ ? header_ : nullptr);
        messageLabel_->setText(text_);
        // The row is rebuilt whole. Listeners come off first, so an old button that someone still
        // holds can no longer answer the alert.
        for (auto& b : buttons_) {
            b->removeEventListener(ControlEvent::TRIGGER, this, &Alert::onButtonTrigger);
            buttonBar_->removeChild(b);
        }
        buttons_.clear();
        for (const auto& t : buttonTexts_) {
            auto b = std::make_shared<Button>(t);
            b->setMinWidth(80);
            b->addEventListener(ControlEvent::TRIGGER, this, &Alert::onButtonTrigger);
            buttonBar_->addChild(b);
            buttons_.push_back(b);
        }
    }
    // Without a width from its owner, the alert is as wide as its message needs, within limits.
    if (!explicitWidth() || autoWidth_) {
        // Measured the first time and after new data; other updates reuse naturalWidth_ but still
        // look at the stage's width again.
        if (isInvalid(InvalidationFlag::Data) || !autoWidth_) {
            // With wrapping off and no set width, the label can report the width its text needs
            // unwrapped.
            messageLabel_->setWordWrap(false);
            messageLabel_->resetWidth();
            messageLabel_->validateNow();
            buttonBar_->validateNow();
            naturalWidth_ = std::max(messageLabel_->width(), buttonBar_->width()) + paddingWidth();
            messageLabel_->setWordWrap(true);
        }
        auto s = stage();
        // A stage 400 wide allows 400 - 40 = 360, so a message needing 700 gets 360. On a stage
        // 300 wide, 260 is raised to 280, because std::clamp needs an upper limit that is not
        // below the lower one.
        const double maxW = std::max(kMinWidth, std::min(kMaxWidth, s ? s->stageWidth() - kStageMargin : kMaxWidth));
        // Marks the width set below as the alert's own, so later updates still enter this block
        // although an explicit width is now present.
        autoWidth_ = true;
        setWidth(std::clamp(naturalWidth_, kMinWidth, maxW));
    }
    Panel::update();
}

}  // namespace platform::ui
