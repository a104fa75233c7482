/*
 * Declares a progress bar that joins a clamped value range with four skins, two for the enabled
 * and two for the disabled state. Range and skin setters only record the change, and update()
 * brings it to the screen through two skin holders, one behind the other.
 */
#pragma once

#include "platform/ui/core/SkinHolder.hpp"
#include "platform/ui/core/StyleMixins.hpp"
#include "platform/ui/core/UIControl.hpp"

namespace platform::ui {

// A horizontal bar whose fill grows from the left with the value between minimum and maximum.
class HProgressBar : public Padded<UIControl> {
public:
    explicit HProgressBar(double value = 0, double minimum = 0, double maximum = 1);

    double value() const { return value_; }
    // Clamped to the range.
    void setValue(double v);
    double minimum() const { return minimum_; }
    // A minimum above the maximum raises the maximum to it; the value is then clamped to the new
    // range.
    void setMinimum(double v);
    double maximum() const { return maximum_; }
    // A maximum below the minimum stops at the minimum, which leaves an empty range and an empty
    // fill.
    void setMaximum(double v);

    // Styles.
    const display::DisplayObjectPtr& backgroundSkin() const { return backgroundSkin_; }
    void setBackgroundSkin(display::DisplayObjectPtr s) { setStyleValue("backgroundSkin", backgroundSkin_, std::move(s)); }
    const display::DisplayObjectPtr& disabledBackgroundSkin() const { return disabledBackgroundSkin_; }
    // Shown while the bar is disabled; with none set, the normal background stays in use.
    void setDisabledBackgroundSkin(display::DisplayObjectPtr s) {
        setStyleValue("disabledBackgroundSkin", disabledBackgroundSkin_, std::move(s));
    }
    const display::DisplayObjectPtr& fillSkin() const { return fillSkin_; }
    void setFillSkin(display::DisplayObjectPtr s) { setStyleValue("fillSkin", fillSkin_, std::move(s)); }
    const display::DisplayObjectPtr& disabledFillSkin() const { return disabledFillSkin_; }
    void setDisabledFillSkin(display::DisplayObjectPtr s) { setStyleValue("disabledFillSkin", disabledFillSkin_, std::move(s)); }

    // The fill's width now.
    double fillWidth() const;

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(HProgressBar)); }
    std::string className() const override { return "HProgressBar"; }

protected:
    // Skins are chosen again only when styles or state are invalid; measuring and placing happen
    // on every run.
    void update() override;
    bool isSkinPart(const display::DisplayObject* o) const override { return background_.holds(o) || fill_.holds(o); }

private:
    // Kept so that minimum_ <= value_ <= maximum_.
    double value_, minimum_, maximum_;
    display::DisplayObjectPtr backgroundSkin_, disabledBackgroundSkin_, fillSkin_, disabledFillSkin_;
    SkinHolder background_, fill_;
};

}  // namespace platform::ui
