/*
 * Carries a control from a changed property to a finished layout. A setter stores its value and
 * raises a flag, which puts the control in its stage's ValidationQueue; validateNow() then applies
 * pending styles, calls update(), places the focus ring and swaps in the flags raised meanwhile.
 * Three guards steer this: validating_ blocks re-entry, inUpdate_ diverts new flags to the delayed
 * sets, and applyingStyles_ tells setStyle() whether the theme or the owner is writing. Overrides
 * of update() report through saveMeasurements(), which settles the actual sizes against explicit
 * sizes and limits.
 */
#include "platform/ui/core/UIControl.hpp"

#include <algorithm>
#include <unordered_set>

#include "platform/display/Stage.hpp"
#include "platform/ui/core/ValidationQueue.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/style/FallbackTheme.hpp"
#include "platform/ui/style/Theme.hpp"

namespace platform::ui {

namespace {

// Every live control, so that a new theme can restyle them all. Main thread only, like all of
// the kit.
std::unordered_set<UIControl*>& registry() {
    // Holds raw pointers: the constructor inserts and the destructor erases, so an entry lasts as
    // long as its control.
    static std::unordered_set<UIControl*> r;
    return r;
}

// Lowers a flag when its scope ends, by return or by exception. It writes false rather than
// restoring the earlier value, so of two nested on one flag the inner would already lower it.
struct FlagReset {
    bool& flag;
    ~FlagReset() { flag = false; }
};

bool finiteSize(double v) { return std::isfinite(v) && v >= 0; }

}  // namespace

std::string controlStateName(ControlState state) {
    switch (state) {
        case ControlState::Up: return "up";
        case ControlState::Hover: return "hover";
        case ControlState::Down: return "down";
        case ControlState::Disabled: return "disabled";
        case ControlState::Enabled: return "enabled";
        case ControlState::Focused: return "focused";
        case ControlState::Error: return "error";
    }
    // Reached by a value that has no case above; without a default label a compiler can warn about
    // a newly added state.
    return "?";
}

UIControl::UIControl() {
    registry().insert(this);
    addEventListener(runtime::Event::ADDED_TO_STAGE, this, &UIControl::onAddedToStage);
}

UIControl::~UIControl() {
    registry().erase(this);
    // Layout data may be shared and outlive the control: leave no entry behind in it.
    if (layoutData_) layoutData_->removeEventListener(runtime::Event::CHANGE, this, &UIControl::layoutDataChanged);
}

std::size_t UIControl::liveCount() { return registry().size(); }

void UIControl::restyleAll(std::optional<StyleContext> context) {
    // Copied: marking a control invalid never creates or destroys one, but keep the walk plain.
    std::vector<UIControl*> all(registry().begin(), registry().end());
    for (UIControl* c : all) {
        // A control not yet initialised gets its styles in its first validation anyway.
        if (!c->initialized_) continue;
        if (context && c->styleContext() != context) continue;
        // The flag alone would only bring on update(); restyle_ is what makes validateNow() call
        // applyStyles() again.
        c->restyle_ = true;
        c->setInvalid(InvalidationFlag::Styles);
    }
}

// --- validation ----------------------------------------------------------------------------

void UIControl::setInvalid(InvalidationFlag flag) {
    // validateNow() replaces the current flags once update() ends, so one stored in invalid_ now
    // would be lost. It goes to delayed_, which becomes the next validation's set. The other two
    // setters below work the same way.
    if (inUpdate_) {
        delayed_.insert(flag);
        return;
    }
    invalid_.insert(flag);
    queueIfOnStage();
}

void UIControl::setInvalid() {
    if (inUpdate_) {
        delayedAll_ = true;
        return;
    }
    allInvalid_ = true;
    queueIfOnStage();
}

void UIControl::setInvalidCustom(const std::string& name) {
    if (inUpdate_) {
        delayedCustom_.insert(name);
        return;
    }
    invalidCustom_.insert(name);
    queueIfOnStage();
}

bool UIControl::isInvalid(InvalidationFlag flag) const { return allInvalid_ || invalid_.contains(flag); }
bool UIControl::isInvalid() const { return allInvalid_ || !invalid_.empty() || !invalidCustom_.empty(); }
bool UIControl::isInvalidCustom(const std::string& name) const { return allInvalid_ || invalidCustom_.contains(name); }

void UIControl::queueIfOnStage() {
    if (queued_) return;
    if (auto s = stage()) ValidationQueue::forStage(*s)->add(*this);
}

void UIControl::onAddedToStage(runtime::Event&) {
    // Flags raised off the stage found no queue to join, so the control joins it here.
    if (!initialized_ || isInvalid()) queueIfOnStage();
}

void UIControl::validateNow() {
    if (validating_) return;
    if (initialized_ && !isInvalid() && !restyle_) return;
    // Keeps the control alive to the end of the function, as listeners or update() may drop the
    // last outside reference.
    auto hold = sharedAs<UIControl>();
    validating_ = true;
    FlagReset reset{validating_};
    // Styles and initialize() run before update(), so what they change counts for this
    // validation; only what update() itself changes waits for the next one.
    if (!initialized_) {
        initialized_ = true;
        restyle_ = false;
        applyStyles();
        // Runs outside applyStyles(), so a style set in initialize() passes the gate as the
        // owner's and overrides the theme's.
        initialize();
        dispatchEvent(std::make_shared<runtime::Event>(ControlEvent::INITIALIZE));
    } else if (restyle_) {
        // Lowered first, so that a restyle requested while styles are being applied stays pending;
        // the guard at the top tests restyle_ for that reason too.
        restyle_ = false;
        applyStyles();
    }
    {
        inUpdate_ = true;
        FlagReset updating{inUpdate_};
        update();
        layoutFocusRing();
    }
    ++validations_;
    // Flags raised before update() have been acted on and are overwritten here. If update()
    // throws, this is not reached and they stay raised.
    invalid_ = std::move(delayed_);
    invalidCustom_ = std::move(delayedCustom_);
    allInvalid_ = delayedAll_;
    // A moved-from set is valid but its contents are unspecified, hence the explicit clears.
    delayed_.clear();
    delayedCustom_.clear();
    delayedAll_ = false;
    // Lowered before the event below, so a creationComplete listener can change a property and
    // call validateNow() with effect.
    validating_ = false;
    if (isInvalid()) queueIfOnStage();
    if (!created_) {
        created_ = true;
        dispatchEvent(std::make_shared<runtime::Event>(ControlEvent::CREATION_COMPLETE));
    }
}

// --- common properties ------------------------------------------------------------------------

void UIControl::setEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    setInvalid(InvalidationFlag::State);
    // Sent after the store, so listeners already read the new value from enabled(); the general
    // stateChange event follows.
    dispatchEvent(std::make_shared<runtime::Event>(v ? ControlEvent::ENABLE : ControlEvent::DISABLE));
    stateChanged();
}

void UIControl::setIncludeInLayout(bool v) {
    if (v == includeInLayout_) return;
    includeInLayout_ = v;
    dispatchEvent(std::make_shared<runtime::Event>(ControlEvent::LAYOUT_DATA_CHANGE));
}

void UIControl::setLayoutData(LayoutDataPtr data) {
    // The gate comes before the equality test: an owner who passes the data already in place still
    // claims the style against the theme.
    if (!setStyle("layoutData", [this] { setLayoutData(nullptr); })) return;
    if (data == layoutData_) return;
    // The listener moves with the data; left on the old object, it would go on reporting changes
    // to data no longer used here.
    if (layoutData_) layoutData_->removeEventListener(runtime::Event::CHANGE, this, &UIControl::layoutDataChanged);
    layoutData_ = std::move(data);
    if (layoutData_) layoutData_->addEventListener(runtime::Event::CHANGE, this, &UIControl::layoutDataChanged);
    dispatchEvent(std::make_shared<runtime::Event>(ControlEvent::LAYOUT_DATA_CHANGE));
}

void UIControl::layoutDataChanged(runtime::Event&) {
    dispatchEvent(std::make_shared<runtime::Event>(ControlEvent::LAYOUT_DATA_CHANGE));
}

void UIControl::stateChanged() { dispatchEvent(std::make_shared<runtime::Event>(ControlEvent::STATE_CHANGE)); }

// --- size ---------------------------------------------------------------------------------------

double UIControl::width() const { return actualWidth_ * std::abs(scaleX()); }
double UIControl::height() const { return actualHeight_ * std::abs(scaleY()); }

// width() and height() return the stored size times the scale, so the requested size is divided by
// it: at scaleX 2, setWidth(100) stores 50 and width() gives 100 again. At scale 0 the value is
// stored undivided. The actual size is written at once, ahead of validation.
void UIControl::setExplicitSize(std::optional<double>& explicitSize, double& actualSize, double scale, double v) {
    if (!finiteSize(v)) return;
    if (scale > 0) v /= scale;
    if (explicitSize == v) return;
    explicitSize = v;
    if (actualSize != v) {
        actualSize = v;
        invalidateRender();
    }
    setInvalid(InvalidationFlag::Size);
}

// Sizes and layout data pass the style gate too: a theme that sizes a control (a tab's height,
// a button's minimum height) must neither replace a size its owner or a layout gave it nor keep
// its own once a restyle takes the theme's values back.
void UIControl::setWidth(double v) {
    if (!setStyle("width", [this] { resetWidth(); })) return;
    setExplicitSize(explicitWidth_, actualWidth_, std::abs(scaleX()), v);
}
void UIControl::setHeight(double v) {
    if (!setStyle("height", [this] { resetHeight(); })) return;
    setExplicitSize(explicitHeight_, actualHeight_, std::abs(scaleY()), v);
}

// The last actual width stays in place until the next saveMeasurements() call replaces it with a
// measured one.
void UIControl::resetWidth() {
    if (!explicitWidth_) return;
    explicitWidth_.reset();
    setInvalid(InvalidationFlag::Size);
}

void UIControl::resetHeight() {
    if (!explicitHeight_) return;
    explicitHeight_.reset();
    setInvalid(InvalidationFlag::Size);
}

namespace {
void setExplicit(std::optional<double>& slot, double v, UIControl& c) {
    // Unlike a width or height, a limit may be infinite, which for a maximum means unbounded.
    if (std::isnan(v) || v < 0 || slot == v) return;
    slot = v;
    c.setInvalid(InvalidationFlag::Size);
}
void resetExplicit(std::optional<double>& slot, UIControl& c) {
    if (!slot) return;
    slot.reset();
    c.setInvalid(InvalidationFlag::Size);
}
}  // namespace

void UIControl::setMinWidth(double v) {
    if (!setStyle("minWidth", [this] { resetMinWidth(); })) return;
    setExplicit(explicitMinWidth_, v, *this);
    // Copied at once, so minWidth() is current before the next validation. After resetMinWidth()
    // the actual minimum keeps its old value until saveMeasurements() runs.
    if (explicitMinWidth_) actualMinWidth_ = *explicitMinWidth_;
}
void UIControl::setMinHeight(double v) {
    if (!setStyle("minHeight", [this] { resetMinHeight(); })) return;
    setExplicit(explicitMinHeight_, v, *this);
    if (explicitMinHeight_) actualMinHeight_ = *explicitMinHeight_;
}
void UIControl::setMaxWidth(double v) {
    if (!setStyle("maxWidth", [this] { resetMaxWidth(); })) return;
    setExplicit(explicitMaxWidth_, v, *this);
    if (explicitMaxWidth_) actualMaxWidth_ = *explicitMaxWidth_;
}
void UIControl::setMaxHeight(double v) {
    if (!setStyle("maxHeight", [this] { resetMaxHeight(); })) return;
    setExplicit(explicitMaxHeight_, v, *this);
    if (explicitMaxHeight_) actualMaxHeight_ = *explicitMaxHeight_;
}
void UIControl::resetMinWidth() { resetExplicit(explicitMinWidth_, *this); }
void UIControl::resetMinHeight() { resetExplicit(explicitMinHeight_, *this); }
void UIControl::resetMaxWidth() { resetExplicit(explicitMaxWidth_, *this); }
void UIControl::resetMaxHeight() { resetExplicit(explicitMaxHeight_, *this); }

void UIControl::setAutoSizeMode(AutoSizeMode mode) {
    if (mode == autoSizeMode_) return;
    autoSizeMode_ = mode;
    setInvalid(InvalidationFlag::Size);
}

bool UIControl::saveMeasurements(double w, double h, double minW, double minH, double maxW, double maxH) {
    if (explicitMinWidth_) minW = *explicitMinWidth_;
    if (explicitMinHeight_) minH = *explicitMinHeight_;
    if (explicitMaxWidth_) maxW = *explicitMaxWidth_;
    if (explicitMaxHeight_) maxH = *explicitMaxHeight_;
    // The minimum wins a conflict: minimum 80 with maximum 50 gives 80 for both.
    if (minW > maxW) maxW = minW;
    if (minH > maxH) maxH = minH;
    // A measured width of 30 between limits 40 and 100 becomes 40, but an explicit width of 20 is
    // taken as it is, even below the minimum.
    w = explicitWidth_ ? *explicitWidth_ : std::min(std::max(w, minW), maxW);
    h = explicitHeight_ ? *explicitHeight_ : std::min(std::max(h, minH), maxH);
    bool resized = w != actualWidth_ || h != actualHeight_;
    bool changed = resized || minW != actualMinWidth_ || minH != actualMinHeight_ || maxW != actualMaxWidth_ ||
                   maxH != actualMaxHeight_;
    actualWidth_ = w;
    actualHeight_ = h;
    actualMinWidth_ = minW;
    actualMinHeight_ = minH;
    actualMaxWidth_ = maxW;
    actualMaxHeight_ = maxH;
    if (resized) {
        invalidateRender();
        // Raised after all values are stored, so listeners see a consistent set. A change of
        // limits alone shows only in the return value.
        dispatchEvent(std::make_shared<runtime::Event>(runtime::Event::RESIZE));
    }
    return changed;
}

// --- styles -------------------------------------------------------------------------------------

void UIControl::setVariant(std::optional<std::string> v) {
    if (v == variant_) return;
    variant_ = std::move(v);
    if (initialized_) {
        restyle_ = true;
        setInvalid(InvalidationFlag::Styles);
    }
}

// Suppose the theme sets paddingTop to 4 and the owner then sets 10: the name enters codeStyles_
// and the theme's clear function is dropped, so a restyle neither resets the 10 nor replaces it.
// While values are being cleared nothing is recorded, because a clear function may itself call a
// setter that comes back here.
bool UIControl::setStyle(const std::string& name, std::function<void()> clear) {
    if (applyingStyles_) {
        if (codeStyles_.contains(name)) return false;
        if (!clearingStyles_) themeStyles_[name] = std::move(clear);
        return true;
    }
    if (codeStyles_.insert(name).second && !clearingStyles_) themeStyles_.erase(name);
    return true;
}

void UIControl::applyStyles() {
    applyingStyles_ = true;
    FlagReset applying{applyingStyles_};
    {
        clearingStyles_ = true;
        FlagReset clearing{clearingStyles_};
        // Moved out before the walk, so the theme's new values are recorded in an empty map and a
        // style it no longer sets leaves no entry.
        auto previous = std::move(themeStyles_);
        themeStyles_.clear();
        // setStyle() may have recorded an empty function, which would throw if called.
        for (auto& [name, clear] : previous)
            if (clear) clear();
    }
    // Made again at its next showing, in the colour of the theme now in force.
    defaultFocusRing_.reset();
    Theme::applyStyles(*this);
}

void UIControl::setFocusRectSkin(display::DisplayObjectPtr skin) {
    // Raises Focus instead of the default Styles flag; layoutFocusRing() does the actual swap
    // after the next update().
    setStyleValue("focusRectSkin", focusRectSkin_, std::move(skin), display::DisplayObjectPtr{},
                  InvalidationFlag::Focus);
}

// --- focus ----------------------------------------------------------------------------------------

void UIControl::setFocusEnabled(bool v) {
    if (v == focusEnabled_) return;
    focusEnabled_ = v;
    setInvalid(InvalidationFlag::Focus);
}

std::shared_ptr<FocusManager> UIControl::focusManager() const { return FocusManager::forObject(*this); }

void UIControl::showFocus(bool show) {
    if (show == focusShown_) return;
    focusShown_ = show;
    setInvalid(InvalidationFlag::Focus);
}

bool UIControl::canTakeFocus() const {
    if (!focusEnabled_ || !enabled_) return false;
    // Visibility is checked up the whole parent chain, since a visible control inside a hidden
    // container can't be seen.
    for (const display::DisplayObject* o = this; o; o = o->parent().get())
        if (!o->visible()) return false;
    return true;
}

bool UIControl::allowsMouseFocus() const { return mouseEnabled() && tabEnabled() && canTakeFocus(); }

void UIControl::layoutFocusRing() {
    display::DisplayObjectPtr wanted = focusShown_ ? focusRectSkin_ : nullptr;
    // A Tab stop whose style has no ring (a label or a picture made a Tab stop, a button drawn as
    // a picture) shows the theme's, so that the keyboard is never on something unmarked.
    if (focusShown_ && !wanted && !hasFocusedLook()) {
        if (!defaultFocusRing_) defaultFocusRing_ = Theme::fallbackTheme()->focusRing();
        wanted = defaultFocusRing_;
    }
    // Covers showing, hiding and replacing alike: a null `wanted` only removes the old ring, and
    // removePart() ignores a null one.
    if (shownFocusRing_ != wanted) {
        removePart(shownFocusRing_);
        shownFocusRing_ = wanted;
        // The ring lies over the control, so it must not catch the mouse events meant for what is
        // beneath.
        if (auto io = std::dynamic_pointer_cast<display::InteractiveObject>(wanted)) io->setMouseEnabled(false);
        if (auto oc = std::dynamic_pointer_cast<display::DisplayObjectContainer>(wanted)) oc->setMouseChildren(false);
    }
    if (!shownFocusRing_) return;
    // With no index this also moves a ring already attached back to the end of the child list,
    // above parts that update() added.
    addPart(shownFocusRing_);
    shownFocusRing_->setX(0);
    shownFocusRing_->setY(0);
    // Unscaled sizes, because the ring is a child and the control's scale already applies to it.
    shownFocusRing_->setWidth(actualWidth_);
    shownFocusRing_->setHeight(actualHeight_);
    // Validated here so that the ring is laid out at its new size in the same pass.
    if (auto c = std::dynamic_pointer_cast<UIControl>(shownFocusRing_)) c->validateNow();
}

void UIControl::addPart(const display::DisplayObjectPtr& part, int index) {
    if (!part) return;
    const int n = static_cast<int>(children().size());
    if (part->parent().get() == this) {
        const auto& kids = children();
        const int from = static_cast<int>(std::find(kids.begin(), kids.end(), part) - kids.begin());
        // Moving a child doesn't lengthen the list, so its last position is n - 1, while a new
        // part may go in at n. With 3 children, index 5 means 2 for a part already there and 3 for
        // a new one.
        const int to = index < 0 || index >= n ? n - 1 : index;
        if (from != to) DisplayObjectContainer::setChildIndex(part, to);
        return;
    }
    DisplayObjectContainer::addChildAt(part, index < 0 || index > n ? n : index);
}

void UIControl::removePart(const display::DisplayObjectPtr& part) {
    if (!part || part->parent().get() != this) return;
    const auto& kids = children();
    DisplayObjectContainer::removeChildAt(static_cast<int>(std::find(kids.begin(), kids.end(), part) - kids.begin()));
}

std::optional<runtime::Value> UIControl::propertyValue(const std::string&) const { return std::nullopt; }

void UIControl::dispose() {
    disposed_ = true;
    {
        // Both flags are needed: without them a clear function that calls a setter, as the one for
        // layoutData does, would register the empty value as the owner's choice.
        applyingStyles_ = true;
        clearingStyles_ = true;
        FlagReset a{applyingStyles_}, c{clearingStyles_};
        auto previous = std::move(themeStyles_);
        themeStyles_.clear();
        for (auto& [name, clear] : previous)
            if (clear) clear();
    }
    // Copied, so the walk stays valid if a child's dispose() changes this child list.
    auto kids = children();
    for (const auto& k : kids)
        if (auto c = std::dynamic_pointer_cast<UIControl>(k)) c->dispose();
}

}  // namespace platform::ui
