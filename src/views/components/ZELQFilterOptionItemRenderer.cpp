/*
 * Shows an option's caption and builds the control that its kind asks for. initialize makes the
 * caption and a spacer, update adds the control behind them once an option arrives, and an update
 * without an option takes it off again. A click or a switch change ends in raiseUserAction, which
 * sends the option itself to the row's listeners.
 */
#include "views/components/ZELQFilterOptionItemRenderer.hpp"

#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/ToggleSwitch.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/ui/utils/Spacer.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace views::components {

using namespace platform::ui;
using platform::runtime::Event;
using platform::runtime::Value;
using shared::qorxScripts::events::GeneralEvent;
using shared::themes::SharedTheme;

ZELQFilterOptionItemRenderer::ZELQFilterOptionItemRenderer() = default;

void ZELQFilterOptionItemRenderer::initialize() {
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setGap(20);
    layout->setPadding(4);
    layout->setVerticalAlign(VerticalAlign::Middle);
    setLayout(layout);

    lblTitle = std::make_shared<Label>();
    platform::text::TextFormat format;
    format.font = SharedTheme::DEFAULT_FONT;
    format.size = SharedTheme::DEFAULT_FONT_SIZE();
    lblTitle->setTextFormat(format);
    addChild(lblTitle);

    auto spacer = std::make_shared<shared::qorxScripts::ui::utils::Spacer>();
    // The spacer takes the free width, so the control that update adds after it lands at the right
    // end.
    spacer->setLayoutData(std::make_shared<HorizontalLayoutData>(100));
    addChild(spacer);
    LayoutGroupItemRenderer::initialize();
}

void ZELQFilterOptionItemRenderer::update() {
    if (isInvalid(InvalidationFlag::Data)) {
        if (auto option = data().asObjectOf<ZELQFilterOption>()) {
            lblTitle->setText(option->label);
            // A refresh while a control is present changes only the caption, so the row never
            // holds two controls.
            if (!control) {
                if (auto made = getControl(option)) {
                    addChild(made);
                    control = made;
                }
            }
        } else {
            resetFields();
        }
    }
    LayoutGroupItemRenderer::update();
}

std::shared_ptr<UIControl> ZELQFilterOptionItemRenderer::getControl(const ZELQFilterOptionPtr& option) {
    // An option without a kind gets no control, and the row then shows its caption alone.
    if (!option || !option->componentType) return nullptr;
    switch (*option->componentType) {
        case ZELQFilterOptionComponentType::Button: {
            auto button = std::make_shared<Button>();
            button->setText(option->componentLabel);
            button->setVariant(SharedTheme::THEME_VARIANT_SECTION_BUTTON);
            button->addEventListener(ControlEvent::TRIGGER, this, &ZELQFilterOptionItemRenderer::onButtonTriggered);
            return button;
        }
        case ZELQFilterOptionComponentType::ToggleSwitch: {
            auto toggle = std::make_shared<ToggleSwitch>();
            // The state is set before the listener is added, so filling the row is not reported as
            // a user action; an absent value counts as off.
            toggle->setSelected(option->componentValue.value_or(false));
            toggle->addEventListener(Event::CHANGE, this, &ZELQFilterOptionItemRenderer::onToggleChange);
            return toggle;
        }
    }
    return nullptr;
}

void ZELQFilterOptionItemRenderer::resetFields() {
    if (!control) return;
    // Listeners go first, while the handle still reaches the control: removing it from the row may
    // end its life.
    releaseControlListeners();
    if (control->parent().get() == this) removeChild(control);
    control.reset();
}

void ZELQFilterOptionItemRenderer::releaseControlListeners() {
    if (!control) return;
    // Both kinds of listener are removed, so the control's type need not be known here.
    control->removeEventListener(ControlEvent::TRIGGER, this, &ZELQFilterOptionItemRenderer::onButtonTriggered);
    control->removeEventListener(Event::CHANGE, this, &ZELQFilterOptionItemRenderer::onToggleChange);
}

void ZELQFilterOptionItemRenderer::onButtonTriggered(Event&) { raiseUserAction(); }

void ZELQFilterOptionItemRenderer::onToggleChange(Event& e) {
    auto* toggle = dynamic_cast<ToggleSwitch*>(e.currentTarget());
    auto option = data().asObjectOf<ZELQFilterOption>();
    // Written before the event goes out, so a listener reading the option sees the new state.
    if (toggle && option) option->componentValue = toggle->selected();
    raiseUserAction();
}

void ZELQFilterOptionItemRenderer::raiseUserAction() {
    dispatchEvent(std::make_shared<GeneralEvent>(EVENT_ON_USER_ACTION, data()));
}

}  // namespace views::components
