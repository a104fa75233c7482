/*
 * Runs a search input that shares its place with filter chips. Typing, Enter and Clear are
 * reported on the bar itself, while chips arrive and are withdrawn over the global bus. chips_ is
 * the record of the current filters: handlers change it and then call updateUIPostFiltration,
 * which matches the renderers to it and shifts the input's left padding. The padding waits 100 ms
 * so that the chip row can be measured, and Clear delays its event as long when there were chips.
 * Both delayed calls hold the bar weakly, so they do nothing once it is gone.
 */
#include "shared/views/containers/SearchBarComponentView.hpp"

#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/events/SearchInputEvent.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/views/Shown.hpp"

namespace shared::views::containers {

using namespace platform::ui;
using platform::runtime::Event;
using platform::runtime::Value;
using qorxScripts::events::GlobalEventDispatcher;
using qorxScripts::events::SearchInputEvent;
using renderers::SearchAddOnFilterRenderer;

namespace {

// A chip without a type gives an empty string, so such chips replace one another as if they shared
// a type.
std::string typeOf(const Value& chip) { return chip.isMap() ? chip.get("type").toOptionalString().value_or("") : ""; }

// The pointer leads into the event and is good only while the event lives; a value that is no map
// gives null, and the callers then add or remove nothing.
const Value* chipOf(const SearchInputEvent& e) { return e.value().isMap() ? &e.value() : nullptr; }

// A chip whose removeEvent is missing or empty raises nothing, so it disappears without notice to
// its owner.
void raiseOnBus(const Value& chip) {
    const auto type = chip.get("removeEvent").toOptionalString();
    if (type && !type->empty())
        GlobalEventDispatcher::getInstance()->dispatchEvent(std::make_shared<Event>(*type, false, false));
}

}  // namespace

SearchBarComponentView::SearchBarComponentView() : isIPad(qorxScripts::utils::Mobile::isIPad()) {}

std::string SearchBarComponentView::text() const { return txtSearch ? txtSearch->text() : _text.value_or(""); }

// The input takes the text at the next update(), so on a bar already built text() returns the old
// content until then.
void SearchBarComponentView::setText(std::optional<std::string> v) {
    _text = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

void SearchBarComponentView::setPrompt(std::optional<std::string> v) {
    _prompt = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

void SearchBarComponentView::initialize() {
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setVerticalAlign(VerticalAlign::Middle);
    layout->setGap(isIPad ? 12 : 6);
    setLayout(layout);
    // The caption, like showClear below, is read only while the bar is built; changing either
    // afterwards has no effect on what is shown.
    if (_labelSearch) {
        auto caption = std::make_shared<Label>(_labelSearch);
        caption->setTextFormat(
            platform::text::TextFormat(themes::SharedTheme::DEFAULT_FONT, isIPad ? 18 : 12, searchLabelColour, true));
        addChild(caption);
    }
    auto textGroup = std::make_shared<LayoutGroup>();
    textGroup->setLayout(std::make_shared<AnchorLayout>());
    textGroup->setLayoutData(HorizontalLayoutData::fillHorizontal());
    addChild(textGroup);
    txtSearch = std::make_shared<TextInput>(_text.value_or(""), _prompt);
    txtSearch->setLayoutData(std::make_shared<AnchorLayoutData>(std::nullopt, 0, std::nullopt, 0, std::nullopt, 0));
    txtSearch->addEventListener(Event::CHANGE, this, &SearchBarComponentView::onTextInputChange);
    txtSearch->addEventListener(platform::display::KeyboardEvent::KEY_DOWN, this,
                                &SearchBarComponentView::onEnterKeyPressed);
    textGroup->addChild(txtSearch);
    // The chips lie over the input's left end; the kit has no horizontal list, so a row of chips.
    auto chips = std::make_shared<LayoutGroup>();
    auto chipLayout = std::make_shared<HorizontalLayout>();
    chipLayout->setGap(4);
    chipLayout->setVerticalAlign(VerticalAlign::Middle);
    chips->setLayout(chipLayout);
    chips->setLayoutData(
        std::make_shared<AnchorLayoutData>(std::nullopt, std::nullopt, std::nullopt, 2, std::nullopt, 0));
    setShown(chips, false);
    textGroup->addChild(chips);
    lstFiltration = chips;
    if (showClear) {
        btnClear = std::make_shared<Button>();
        btnClear->setWidth(isIPad ? 43 : 27);
        btnClear->setHeight(isIPad ? 41 : 26);
        btnClear->setVariant(themes::SharedTheme::IMAGE_VARIANT_CROSS_BLUE_ICON);
        btnClear->setUseHandCursor(true);
        btnClear->addEventListener(ControlEvent::TRIGGER, this, &SearchBarComponentView::onClearSearchButtonClicked);
        addChild(btnClear);
    }
    // The handlers do not check which bar a chip is meant for, so a bar takes chip events from the
    // bus whoever raised them.
    auto bus = GlobalEventDispatcher::getInstance();
    bus->addEventListener(SearchInputEvent::ADD_ON_FILTRATION, this, &SearchBarComponentView::onAddOnFiltration);
    bus->addEventListener(SearchInputEvent::REMOVE_ADD_ON_FILTRATION, this,
                          &SearchBarComponentView::removeOnAddOnFiltration);
    LayoutGroup::initialize();
}

void SearchBarComponentView::update() {
    if (isInvalid(InvalidationFlag::Data) && txtSearch) {
        txtSearch->setText(_text.value_or(""));
        txtSearch->setPrompt(_prompt);
    }
    LayoutGroup::update();
}

// Does nothing before the input exists or while it has no focus manager.
void SearchBarComponentView::setFocus() {
    if (auto manager = txtSearch ? txtSearch->focusManager() : nullptr) manager->setFocus(txtSearch);
}

void SearchBarComponentView::raise(const std::string& type, Value value) {
    dispatchEvent(std::make_shared<SearchInputEvent>(type, std::move(value)));
}

void SearchBarComponentView::onTextInputChange(Event&) { raise(SearchInputEvent::SEARCH, Value(txtSearch->text())); }

void SearchBarComponentView::onEnterKeyPressed(platform::display::KeyboardEvent& e) {
    if (e.keyCode == platform::display::Keyboard::ENTER) raise(SearchInputEvent::ENTER_KEY, Value(txtSearch->text()));
}

void SearchBarComponentView::onClearSearchButtonClicked(Event&) {
    txtSearch->setText("");
    // Without chips there is no owner to wait for, so CLEAR goes out at once; otherwise it follows
    // 100 ms after the chips' own events.
    if (chips_.empty()) {
        raise(SearchInputEvent::CLEAR, Value());
        return;
    }
    // The owners answer synchronously and change the chips while this runs: go over a copy.
    const auto snapshot = chips_;
    for (const auto& chip : snapshot) raiseOnBus(chip);
    // Whatever the owners did, no chip stays shown after Clear.
    chips_.clear();
    updateUIPostFiltration();
    auto weak = std::weak_ptr<SearchBarComponentView>(sharedAs<SearchBarComponentView>());
    platform::runtime::setTimeout(
        [weak] {
            if (auto self = weak.lock()) self->raise(SearchInputEvent::CLEAR, Value());
        },
        100);
}

bool SearchBarComponentView::removeChip(const std::string& type) {
    for (auto it = chips_.begin(); it != chips_.end(); ++it) {
        if (typeOf(*it) != type) continue;
        // Erasing invalidates the iterator, so the loop has to end here; one match is enough
        // because onAddOnFiltration keeps one chip per type.
        chips_.erase(it);
        return true;
    }
    return false;
}

void SearchBarComponentView::onAddOnFiltration(SearchInputEvent& e) {
    const Value* chip = chipOf(e);
    if (!chip) return;
    // Removing before adding keeps the types unique and moves a renewed chip to the end: with A, B
    // shown, a new A leaves B, A.
    removeChip(typeOf(*chip));
    chips_.push_back(*chip);
    updateUIPostFiltration();
}

void SearchBarComponentView::removeOnAddOnFiltration(SearchInputEvent& e) {
    // Only the type is compared, so the event need not carry the chip's other fields.
    if (const Value* chip = chipOf(e)) removeChip(typeOf(*chip));
    updateUIPostFiltration();
}

void SearchBarComponentView::onConnectionFilterRemove(Event& e) {
    auto* renderer = e.currentTargetAs<SearchAddOnFilterRenderer>();
    if (!renderer) return;
    // Held in a local value, because the owner's answer or the refresh below can give this
    // renderer another chip's data or drop it.
    const Value chip = renderer->data();
    // A chip that has gone already (its owner withdrew it meanwhile) raises nothing.
    if (!removeChip(typeOf(chip))) return;
    // The chip has already left chips_, so an owner that answers with a removal finds nothing more
    // to remove, and one that adds the chip anew keeps it.
    raiseOnBus(chip);
    updateUIPostFiltration();
}

// Renderers are reused by position and not tied to a chip. When A goes from A, B, C, the third
// renderer is dropped and the first two are given B and C, which is why the data is set on all of
// them at the end.
void SearchBarComponentView::showChips() {
    if (!lstFiltration) return;
    while (chipRenderers_.size() > chips_.size()) {
        auto gone = chipRenderers_.back();
        chipRenderers_.pop_back();
        gone->removeEventListener(SearchAddOnFilterRenderer::EVENT_REMOVE, this,
                                  &SearchBarComponentView::onConnectionFilterRemove);
        lstFiltration->removeChild(gone);
    }
    while (chipRenderers_.size() < chips_.size()) {
        auto chip = std::make_shared<SearchAddOnFilterRenderer>();
        chip->addEventListener(SearchAddOnFilterRenderer::EVENT_REMOVE, this,
                               &SearchBarComponentView::onConnectionFilterRemove);
        lstFiltration->addChild(chip);
        chipRenderers_.push_back(chip);
    }
    for (std::size_t i = 0; i < chips_.size(); ++i) chipRenderers_[i]->setData(chips_[i]);
}

void SearchBarComponentView::updateUIPostFiltration() {
    if (!lstFiltration || !txtSearch) return;
    showChips();
    // A padding change still waiting from an earlier call is dropped, so a burst of chip events
    // ends in one change, 100 ms after the last of them.
    platform::runtime::clearTimeout(paddingDelay_);
    if (chips_.empty()) {
        setShown(lstFiltration, false);
        txtSearch->setPaddingLeft(6);
        return;
    }
    setShown(lstFiltration, true);
    // The row measures itself first; then typed text starts right of the chips.
    auto weak = std::weak_ptr<SearchBarComponentView>(sharedAs<SearchBarComponentView>());
    // A row measured at 80 gives a padding of 82. The visibility test leaves the padding alone if
    // the row has been hidden meanwhile.
    paddingDelay_ = platform::runtime::setTimeout(
        [weak] {
            if (auto self = weak.lock())
                if (self->lstFiltration->visible()) self->txtSearch->setPaddingLeft(self->lstFiltration->width() + 2);
        },
        100);
}

}  // namespace shared::views::containers
