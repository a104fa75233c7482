/*
 * Shows a row's selection as a check box or a radio button and raises EVENT_ITEM_SELECT when the
 * user changes it. For check boxes the row's data is the source of truth: update() copies its
 * state into the control, and onSelectionChanged() writes a change back before it raises the
 * event. The binding_ flag separates these two directions. Radio buttons write nothing to the data
 * and rely on their toggle group. The grid variants set their style first and then run the base
 * set-up.
 */
#include "shared/views/renderers/CheckboxRenderer.hpp"

#include "platform/runtime/Event.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "shared/qorxScripts/interfaces/ISelectable.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace shared::views::renderers {

using namespace platform::ui;
using platform::runtime::Event;
using platform::runtime::Value;
using platform::runtime::ValueMap;
using qorxScripts::interfaces::ISelectable;

namespace {

// Gives null for data that is no object or does not implement ISelectable. The pointer does not
// own the object, so callers keep the Value in a local while they use it.
ISelectable* selectableOf(const Value& data) {
    return data.isObject() ? dynamic_cast<ISelectable*>(data.asObject().get()) : nullptr;
}

void raiseItemSelect(LayoutGroupItemRenderer& renderer) {
    renderer.dispatchEvent(std::make_shared<Event>(CheckboxRenderer::EVENT_ITEM_SELECT, false, false));
}

}  // namespace

CheckboxRenderer::CheckboxRenderer() = default;

// Once the check box exists its state is the answer; before that, the stored value is.
bool CheckboxRenderer::isSelected() const { return cbSelect ? cbSelect->selected() : _isSelected; }

// The stored value is only a fallback: update() shows it when the row's data carries no selection
// state of its own.
bool CheckboxRenderer::setIsSelected(bool v) {
    if (v != _isSelected) {
        _isSelected = v;
        setInvalid(InvalidationFlag::Data);
    }
    return _isSelected;
}

void CheckboxRenderer::setText(std::optional<std::string> v) {
    if (v == _text) return;
    _text = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

void CheckboxRenderer::setIsEditable(bool v) {
    if (v == _isEditable) return;
    _isEditable = v;
    setInvalid(InvalidationFlag::Data);
}

// Looks for the state in a selectable object first, then in a map's "isSelected" field. Null means
// the data has no such state, which is different from false.
std::optional<bool> CheckboxRenderer::itemState() const {
    const Value item = data();
    if (auto* selectable = selectableOf(item)) return selectable->isSelected();
    if (item.isMap() && item.has("isSelected")) return item.get("isSelected").toBool(false);
    return std::nullopt;
}

void CheckboxRenderer::initialize() {
    auto layout = std::make_shared<HorizontalLayout>();
    // The alignment is read once, here, so a derived class has to set it before it calls this
    // method.
    layout->setHorizontalAlign(horizontalAlign);
    layout->setVerticalAlign(VerticalAlign::Middle);
    setLayout(layout);
    cbSelect = std::make_shared<Check>();
    cbSelect->addEventListener(Event::CHANGE, this, &CheckboxRenderer::onSelectionChanged);
    addChild(cbSelect);
    LayoutGroupItemRenderer::initialize();
}

void CheckboxRenderer::update() {
    if (isInvalid(InvalidationFlag::Data) && cbSelect) {
        // Showing the row's state is not the user's choice: it neither writes nor announces.
        binding_ = true;
        cbSelect->setSelected(itemState().value_or(_isSelected));
        binding_ = false;
        if (_text) cbSelect->setText(_text);
        if (!_isEditable) cbSelect->setEnabled(false);
    }
    LayoutGroupItemRenderer::update();
}

// Writes the new state to the row, then raises the event, so a listener that reads the data finds
// it up to date. Data of neither kind is left alone, but the event is still raised.
void CheckboxRenderer::onSelectionChanged(Event&) {
    if (binding_) return;
    const bool state = cbSelect->selected();
    Value item = data();
    if (auto* selectable = selectableOf(item)) {
        if (selectable->isSelected() == state) return;  // already so: nothing changed
        selectable->setIsSelected(state);
    } else if (item.isMap() && item.has("isSelected")) {
        if (item.get("isSelected").toBool(false) == state) return;
        // The change is made in a copy of the fields, which then becomes the row's new data; the
        // other fields are carried over.
        ValueMap fields = item.asMap();
        fields["isSelected"] = Value(state);
        setData(Value(std::move(fields)));
    }
    raiseItemSelect(*this);
}

void GridViewCheckboxRenderer::initialize() {
    setVariant(themes::SharedTheme::THEME_VARIANT_NATIVE_GRIDVIEW_ROW);
    // Must come before the base call, which hands the alignment to the layout.
    horizontalAlign = HorizontalAlign::Center;
    CheckboxRenderer::initialize();
}

void RadioRenderer::setText(std::optional<std::string> v) {
    if (v == _text) return;
    _text = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

const ToggleGroupPtr& RadioRenderer::setToggleGroup(ToggleGroupPtr group) {
    if (group != _toggleGroup) {
        _toggleGroup = std::move(group);
        setInvalid(InvalidationFlag::Data);
    }
    return _toggleGroup;
}

void RadioRenderer::initialize() {
    setLayout(std::make_shared<AnchorLayout>());
    _rbSelect = std::make_shared<Radio>();
    // A group given before the build is joined here; one given later is joined in update().
    if (_toggleGroup) _toggleGroup->addItem(_rbSelect);
    _rbSelect->setLayoutData(AnchorLayoutData::center());
    _rbSelect->addEventListener(Event::CHANGE, this, &RadioRenderer::onSelectionChanged);
    addChild(_rbSelect);
    LayoutGroupItemRenderer::initialize();
}

void RadioRenderer::update() {
    if (isInvalid(InvalidationFlag::Data) && _rbSelect) {
        if (_text) _rbSelect->setText(_text);
        // An index below zero means the button is not in the group yet. Without the test each data
        // validation would add it again.
        if (_toggleGroup && _toggleGroup->getItemIndex(_rbSelect.get()) < 0) _toggleGroup->addItem(_rbSelect);
    }
    LayoutGroupItemRenderer::update();
}

void RadioRenderer::onSelectionChanged(Event&) {
    // A change that leaves the button unselected raises nothing, so only the newly chosen row
    // announces itself.
    if (_rbSelect->selected()) raiseItemSelect(*this);
}

void RadioRenderer::resetFields() {
    if (!_rbSelect) return;
    // Removed first, so that the steps below cannot reach onSelectionChanged(). The button also
    // leaves its group before it is deselected, which keeps the group out of that change.
    _rbSelect->removeEventListener(Event::CHANGE, this, &RadioRenderer::onSelectionChanged);
    if (_toggleGroup && _toggleGroup->getItemIndex(_rbSelect.get()) >= 0) _toggleGroup->removeItem(_rbSelect);
    _rbSelect->setSelected(false);
}

void GridViewRadioRenderer::initialize() {
    setVariant(themes::SharedTheme::THEME_VARIANT_NATIVE_GRIDVIEW_ROW);
    RadioRenderer::initialize();
}

}  // namespace shared::views::renderers
