/*
 * Fills a row of buttons from the current screen's own list and runs the handler of the one
 * clicked. On a screen change preTaskBeforeUpdateOnSection empties and disables the row, then
 * updateOnSection enables it and fills it again, with isBackButton set beforehand. Each button is
 * a SectionButtonRecord, "Back" included, so all clicks take the same way through
 * onButtonBarButtonClicked.
 */
#include "shared/qorxScripts/ui/navigator/NavigatorSectionButtons.hpp"

#include "platform/ui/controls/Button.hpp"
#include "platform/ui/data/ItemEvents.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "shared/qorxScripts/ui/navigator/RootNavigatorController.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace shared::qorxScripts::ui::navigator {

namespace ui = platform::ui;

NavigatorSectionButtons::NavigatorSectionButtons() {
    // Made once and appended again at each fill. The controller is held weakly and locked at the
    // click, so "Back" does nothing when it is unset, gone or disposed.
    backButtonRef = std::make_shared<SectionButtonRecord>(
        interfaces::SectionButtonItem{"Back", [this] {
                                          // Only this row's own navigator goes back, and only while it is in use.
                                          const auto controller = _controller.lock();
                                          if (controller && !controller->isDisposed()) controller->pop();
                                      }});
    setLayout(std::make_shared<ui::AnchorLayout>());
    setBackgroundSkin(std::make_shared<ui::RectangleSkin>(
        ui::FillStyle::gradientFill({0xF2F2F2, 0xF2F2F2, 0xC1C1C1}, {1, 1, 1}, {0, 128, 270})));
    _buttonBar = std::make_shared<ui::ButtonBar>();
    auto data = std::make_shared<ui::AnchorLayoutData>();
    data->setVerticalCenter(0);
    data->setRight(10);
    _buttonBar->setLayoutData(data);
    _buttonBar->setDoubleClickEnabled(false);
    _buttonBar->setItemToText([](const platform::runtime::Value& v) {
        const auto record = v.asObjectOf<SectionButtonRecord>();
        // A value that is not a section button record gets an empty label.
        return record ? record->item.label : std::string();
    });
    _buttonBar->setButtonRecycler(ui::ButtonBar::Recycler::withFunction<ui::Button>([] {
        auto button = std::make_shared<ui::Button>();
        button->setDoubleClickEnabled(false);
        button->setVariant(themes::SharedTheme::THEME_VARIANT_SECTION_BUTTON);
        return button;
    }));
    // One listener on the bar serves all buttons, so refilling the bar needs no listeners attached
    // or removed.
    _buttonBar->addEventListener(ui::ButtonBarEvent::ITEM_TRIGGER, this,
                                 &NavigatorSectionButtons::onButtonBarButtonClicked);
}

void NavigatorSectionButtons::initialize() {
    addChildAt(_buttonBar, 0);
    LayoutGroup::initialize();
}

const ui::UIControlPtr& NavigatorSectionButtons::setAdditionalLeftContent(ui::UIControlPtr v) {
    if (_leftContent.set(std::move(v))) setInvalid(ui::InvalidationFlag::Data);
    return _leftContent.get();
}

void NavigatorSectionButtons::update() {
    // The content is anchored 12 pixels from the left edge, opposite the bar, which keeps 10 from
    // the right.
    if (isInvalid(ui::InvalidationFlag::Data))
        _leftContent.apply(
            *this,
            [] {
                auto data = std::make_shared<ui::AnchorLayoutData>();
                data->setVerticalCenter(0);
                data->setLeft(12);
                return data;
            },
            _buttonBar);
    LayoutGroup::update();
}

void NavigatorSectionButtons::preTaskBeforeUpdateOnSection() {
    setEnabled(false);
    _buttonBar->setDataProvider(nullptr);
    // Validating now takes the buttons away at once; otherwise those of the former screen would
    // stay until the next validation.
    _buttonBar->validateNow();
}

void NavigatorSectionButtons::updateOnSection(const vo::NavigatorViewVOPtr& descriptor) {
    // Enabled before the view is checked, so a screen that is no INavigatorView still ends the
    // disabled state; the bar then keeps what it had, which is nothing after
    // preTaskBeforeUpdateOnSection.
    setEnabled(true);
    const auto* view =
        descriptor ? dynamic_cast<interfaces::INavigatorView*>(descriptor->viewWithDisplayObject.get()) : nullptr;
    if (!view) return;
    const auto items = view->sectionButtons();
    if (items && !items->empty()) {
        // A new collection each time leaves the view's own list untouched. Two section buttons
        // with isBackButton set give three records, "Back" last.
        auto records = std::make_shared<Records>();
        for (const auto& item : *items) records->add(std::make_shared<SectionButtonRecord>(item));
        if (isBackButton) records->add(backButtonRef);
        _buttonBar->setDataProvider(records);
    } else if (isBackButton) {
        // A screen with a null or empty list still gets its way back.
        _buttonBar->setDataProvider(std::make_shared<Records>(std::vector<SectionButtonRecordPtr>{backButtonRef}));
    } else {
        _buttonBar->setDataProvider(nullptr);
        _buttonBar->validateNow();
    }
}

// The local record keeps the handler alive while it runs, even if it changes the screen and so
// replaces the bar's data. An item without a handler is ignored.
void NavigatorSectionButtons::onButtonBarButtonClicked(ui::ButtonBarEvent& e) {
    const auto record = e.state.data.asObjectOf<SectionButtonRecord>();
    if (record && record->item.handler) record->item.handler();
}

}  // namespace shared::qorxScripts::ui::navigator
