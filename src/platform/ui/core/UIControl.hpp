#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>

#include "platform/display/Sprite.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/core/ControlState.hpp"
#include "platform/ui/core/InvalidationFlag.hpp"
#include "platform/ui/core/LayoutData.hpp"

namespace platform::ui {

class FocusManager;

// The key under which a theme keeps the style functions of a class of control.
using StyleContext = std::type_index;

// The base of every control of the kit.
//
// Validation cycle: a setter that changes a value stores it and marks an aspect invalid
// (setInvalid); the control then waits in its stage's validation queue, which validates every
// waiting control once, parents first, just before the stage renders. The first validation
// applies the theme's styles, runs initialize() once, then update(); later ones run update()
// only. "creationComplete" follows the first update. validateNow() validates at once, also in
// the middle of another control's layout. A control off the stage keeps its flags until it is
// added to one (or validated by hand).
//
// Size: width and height are the control's laid-out size (actualWidth, actualHeight). A size set
// by the owner is explicit and wins; otherwise the control measures itself in update() and
// reports the result through saveMeasurements, bounded by its minimum and maximum.
//
// Styles: a style property's setter asks setStyle first. While the theme styles the control, a
// style that the owner has set is refused; a style the owner sets at any other time becomes the
// owner's for good. Before the theme styles a control again (a new variant, a new theme) every
// value it set earlier is cleared, so the theme only ever changes what it created itself. The
// size setters (width, height, their minimum and maximum) and the layout data pass the same gate,
// so a size the owner or a layout gave a control is never replaced by the theme's.
class UIControl : public display::Sprite {
public:
    UIControl();
    ~UIControl() override;

    // --- validation -------------------------------------------------------------------------
    void setInvalid(InvalidationFlag flag);
    // Every aspect, custom ones included.
    void setInvalid();
    void setInvalidCustom(const std::string& name);
    bool isInvalid(InvalidationFlag flag) const;
    // Whether any aspect is invalid.
    bool isInvalid() const;
    bool isInvalidCustom(const std::string& name) const;
    // Validates now if anything is invalid (initialising first when needed). Safe to call from
    // another control's update; does nothing while this control is validating already.
    void validateNow();
    bool isInitialized() const { return initialized_; }
    // Whether the control is inside its own validation right now.
    bool isValidatingNow() const { return validating_; }
    // Whether the first validation has completed ("creationComplete" was raised).
    bool isCreated() const { return created_; }
    std::uint64_t validationCount() const { return validations_; }

    // --- common properties --------------------------------------------------------------------
    bool enabled() const { return enabled_; }
    virtual void setEnabled(bool v);
    // Whether layouts place this control; a control out of the layout keeps its position.
    bool includeInLayout() const { return includeInLayout_; }
    void setIncludeInLayout(bool v);
    const LayoutDataPtr& layoutData() const { return layoutData_; }
    void setLayoutData(LayoutDataPtr data);
    template <class T>
    std::shared_ptr<T> layoutDataAs() const {
        return std::dynamic_pointer_cast<T>(layoutData_);
    }
    const std::optional<std::string>& toolTip() const { return toolTip_; }
    void setToolTip(std::optional<std::string> text) { toolTip_ = std::move(text); }

    // --- size ---------------------------------------------------------------------------------
    double width() const override;
    double height() const override;
    void setWidth(double v) override;
    void setHeight(double v) override;
    void setSize(double w, double h) { setWidth(w), setHeight(h); }
    const std::optional<double>& explicitWidth() const { return explicitWidth_; }
    const std::optional<double>& explicitHeight() const { return explicitHeight_; }
    // Back to measuring that dimension.
    void resetWidth();
    void resetHeight();
    double minWidth() const { return actualMinWidth_; }
    double minHeight() const { return actualMinHeight_; }
    double maxWidth() const { return actualMaxWidth_; }
    double maxHeight() const { return actualMaxHeight_; }
    void setMinWidth(double v);
    void setMinHeight(double v);
    void setMaxWidth(double v);
    void setMaxHeight(double v);
    const std::optional<double>& explicitMinWidth() const { return explicitMinWidth_; }
    const std::optional<double>& explicitMinHeight() const { return explicitMinHeight_; }
    const std::optional<double>& explicitMaxWidth() const { return explicitMaxWidth_; }
    const std::optional<double>& explicitMaxHeight() const { return explicitMaxHeight_; }
    void resetMinWidth();
    void resetMinHeight();
    void resetMaxWidth();
    void resetMaxHeight();
    double actualWidth() const { return actualWidth_; }
    double actualHeight() const { return actualHeight_; }
    double actualMinWidth() const { return actualMinWidth_; }
    double actualMinHeight() const { return actualMinHeight_; }
    double actualMaxWidth() const { return actualMaxWidth_; }
    double actualMaxHeight() const { return actualMaxHeight_; }
    AutoSizeMode autoSizeMode() const { return autoSizeMode_; }
    void setAutoSizeMode(AutoSizeMode mode);

    // --- styles -------------------------------------------------------------------------------
    const std::optional<std::string>& variant() const { return variant_; }
    // A new variant styles an initialised control again at its next validation.
    void setVariant(std::optional<std::string> v);
    // The class under which themes keep this control's style functions; each control class of
    // the kit names itself, so that subclasses share their base's look. None: not styled.
    virtual std::optional<StyleContext> styleContext() const { return std::nullopt; }
    // The style gate (see the class comment): true when the named style may change now. `clear`
    // is how the theme's value is taken back again; it is recorded when the theme sets the style.
    bool setStyle(const std::string& name, std::function<void()> clear = {});
    // Whether the theme set the style (and may replace it), or the owner did.
    bool isStyleSetByTheme(const std::string& name) const { return themeStyles_.contains(name); }
    bool isStyleSetByCode(const std::string& name) const { return codeStyles_.contains(name); }
    bool isApplyingStyles() const { return applyingStyles_; }
    // Clears what the theme set and styles the control afresh (called by the first validation
    // and when the variant or the theme changes).
    void applyStyles();
    // Marks every initialised control (of the context, or all) to be styled again at its next
    // validation; the theme calls it when it or its style functions change.
    static void restyleAll(std::optional<StyleContext> context = std::nullopt);
    // How many controls are alive (what a test of build-and-dispose cycles watches).
    static std::size_t liveCount();

    // The focus ring's skin (a style): shown over the control while it has the keyboard focus
    // and the focus came by keyboard.
    const display::DisplayObjectPtr& focusRectSkin() const { return focusRectSkin_; }
    void setFocusRectSkin(display::DisplayObjectPtr skin);

    // --- focus --------------------------------------------------------------------------------
    // Whether the control takes part in focus (Tab order, setFocus).
    bool focusEnabled() const { return focusEnabled_; }
    void setFocusEnabled(bool v);
    // The focus manager of the application root this control lives under, or null.
    std::shared_ptr<FocusManager> focusManager() const;
    // Called by the focus manager: whether the focus ring shows (keyboard focus only).
    virtual void showFocus(bool show);
    bool focusShown() const { return focusShown_; }
    // The display object that takes the stage's focus for this control (an inner text field of a
    // text input); the control itself by default.
    virtual display::InteractiveObjectPtr stageFocusTarget() { return sharedAs<display::InteractiveObject>(); }
    // Whether the control can take the focus now (focus enabled, enabled, visible).
    virtual bool canTakeFocus() const;

    // The state skins and state-aware children follow; Enabled or Disabled unless overridden.
    virtual ControlState currentState() const { return enabled_ ? ControlState::Enabled : ControlState::Disabled; }
    virtual bool stateSelected() const { return false; }

    // A property read by name, for validators that name a source's property ("text").
    virtual std::optional<runtime::Value> propertyValue(const std::string& name) const;

    // Retires the control: the theme's styles are cleared and every direct child control is
    // disposed, in child order. Children stay attached, the control stays where it is, and its
    // own listeners stay: the owner decides what happens to it next.
    virtual void dispose();
    bool isDisposed() const { return disposed_; }

    bool allowsMouseFocus() const override;
    std::string className() const override { return "UIControl"; }

    // The control's own parts (skins, bars, the focus ring) go straight into its child list,
    // past any handing-on of the content's child list. `index` counts in that raw list.
    void addPart(const display::DisplayObjectPtr& part, int index = -1);
    void removePart(const display::DisplayObjectPtr& part);

    // Called by the validation queue.
    bool queued_ = false;

protected:
    // Runs once, at the first validation, after the theme's styles.
    virtual void initialize() {}
    // Acts on the invalid aspects (isInvalid tells which); runs at every validation.
    virtual void update() {}
    // Stores measured sizes (bounded by the explicit minimum and maximum; an explicit size wins)
    // and raises "resize" when the actual size changed. True when anything changed.
    bool saveMeasurements(double width, double height, double minWidth = 0, double minHeight = 0,
                          double maxWidth = std::numeric_limits<double>::infinity(),
                          double maxHeight = std::numeric_limits<double>::infinity());
    // The style setter every style property goes through: the gate, then a change test (a NaN
    // never equals anything), then the store and the STYLES flag. `empty` is the value the
    // theme's setting is cleared to. True when the value changed.
    template <class T>
    bool setStyleValue(const std::string& name, T& slot, T value, T empty = T{},
                       InvalidationFlag flag = InvalidationFlag::Styles) {
        if (!setStyle(name, [this, &slot, empty, flag] {
                slot = empty;
                setInvalid(flag);
            }))
            return false;
        if (styleEquals(slot, value)) return false;
        slot = std::move(value);
        setInvalid(flag);
        return true;
    }
    // A style kept per key (a skin, an icon or a text format per state, an arrow per side): one
    // gate entry per key, cleared by dropping the key's entry.
    template <class Map, class K, class V>
    bool setKeyedStyleValue(const std::string& name, Map& map, const K& key, V value) {
        if (!setStyle(name, [this, &map, key] {
                map.erase(key);
                setInvalid(InvalidationFlag::Styles);
            }))
            return false;
        auto it = map.find(key);
        if (it != map.end() && it->second == value) return false;
        map[key] = std::move(value);
        setInvalid(InvalidationFlag::Styles);
        return true;
    }
    template <class Map, class V>
    bool setStateStyleValue(const std::string& name, Map& map, StateKey key, V value) {
        return setKeyedStyleValue(name + ":" + stateKeyName(key), map, key, std::move(value));
    }
    // A style whose change needs more than a store (a listener moved from one object to the
    // next): `apply` stores the new value (or the empty one when the theme's value is cleared).
    template <class T, class Apply>
    bool setStyleWith(const std::string& name, const T& current, T value, T empty, Apply apply) {
        if (!setStyle(name, [apply, empty] { apply(empty); })) return false;
        if (styleEquals(current, value)) return false;
        apply(std::move(value));
        return true;
    }
    // Raises "stateChange", which the skins that follow this control's state listen for.
    void stateChanged();
    // Adds, sizes and raises the focus ring while it shows; removes it otherwise. Runs after
    // every update().
    void layoutFocusRing();
    // Whether `object` is one of the control's own parts (skin, focus ring), not content.
    bool isOwnPart(const display::DisplayObject* object) const {
        return (shownFocusRing_ && object == shownFocusRing_.get()) || isSkinPart(object);
    }
    // Controls that take the focus (buttons, inputs) say so; containers and skins do not.
    bool defaultTabEnabled() const override { return false; }
    // Whether the control's own look shows that it has the focus (a text field's focused
    // border); any other Tab stop without a focus ring style shows the theme's ring.
    virtual bool hasFocusedLook() const { return false; }
    // The parts a control adds to its own children besides the focus ring.
    virtual bool isSkinPart(const display::DisplayObject*) const { return false; }

private:
    template <class T>
    static bool styleEquals(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>) return !(a < b) && !(a > b) && !std::isnan(a) && !std::isnan(b);
        else return a == b;
    }
    void setExplicitSize(std::optional<double>& explicitSize, double& actualSize, double scale, double v);
    void queueIfOnStage();
    void onAddedToStage(runtime::Event&);
    void layoutDataChanged(runtime::Event&);

    bool initialized_ = false;
    bool created_ = false;
    bool validating_ = false;
    bool inUpdate_ = false;
    bool disposed_ = false;
    bool restyle_ = false;
    std::uint64_t validations_ = 0;
    std::set<InvalidationFlag> invalid_;
    std::set<std::string> invalidCustom_;
    bool allInvalid_ = true;
    // Flags raised while the control validates wait here for the next validation.
    std::set<InvalidationFlag> delayed_;
    std::set<std::string> delayedCustom_;
    bool delayedAll_ = false;

    bool enabled_ = true;
    bool includeInLayout_ = true;
    LayoutDataPtr layoutData_;
    std::optional<std::string> toolTip_;

    std::optional<double> explicitWidth_, explicitHeight_;
    std::optional<double> explicitMinWidth_, explicitMinHeight_, explicitMaxWidth_, explicitMaxHeight_;
    double actualWidth_ = 0, actualHeight_ = 0;
    double actualMinWidth_ = 0, actualMinHeight_ = 0;
    double actualMaxWidth_ = std::numeric_limits<double>::infinity();
    double actualMaxHeight_ = std::numeric_limits<double>::infinity();
    AutoSizeMode autoSizeMode_ = AutoSizeMode::Content;

    std::optional<std::string> variant_;
    bool applyingStyles_ = false;
    bool clearingStyles_ = false;
    std::set<std::string> codeStyles_;
    std::map<std::string, std::function<void()>> themeStyles_;

    bool focusEnabled_ = true;
    bool focusShown_ = false;
    display::DisplayObjectPtr focusRectSkin_;
    // The theme's ring for a Tab stop whose style gave it none.
    display::DisplayObjectPtr defaultFocusRing_;
    display::DisplayObjectPtr shownFocusRing_;
};

using UIControlPtr = std::shared_ptr<UIControl>;

}  // namespace platform::ui
