#pragma once

#include <map>
#include <memory>
#include <optional>

#include "platform/ui/core/SkinHolder.hpp"
#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/layout/Layout.hpp"
#include "platform/ui/skins/FillStyle.hpp"

namespace platform::ui {

// A skin drawn by code: a control of its own (so it measures and validates like one) that
// follows the state of the control showing it and redraws when that state, its size or its
// settings change. It draws into its device pixels: the size it is drawn at is rounded to the
// stage's pixel grid, so edges stay sharp at every scale.
class ProgrammaticSkin : public UIControl, public StateObserver {
public:
    ProgrammaticSkin();
    ~ProgrammaticSkin() override;
    void setStateContext(const std::shared_ptr<UIControl>& context) override;
    std::shared_ptr<UIControl> stateContext() const { return stateContext_.lock(); }
    // The state of the control that shows the skin (Up when shown by nothing). A skin reports
    // its control's state as its own, so that views nested in it follow the same control.
    StateKey state() const;
    ControlState currentState() const override { return state().state; }
    bool stateSelected() const override { return state().selected; }
    std::string className() const override { return "ProgrammaticSkin"; }

protected:
    void update() override;
    // Draws the skin at its current size.
    virtual void draw(double width, double height) = 0;
    // The drawn size on the device grid.
    double snap(double v) const;

private:
    void onStateChange(runtime::Event&);
    std::weak_ptr<UIControl> stateContext_;
};

// A skin that fills and outlines one path, with a fill and a border per state of its control:
// the value set for the exact state, else the selected one while selected, the disabled one
// while disabled, else the default.
class BaseGraphicsPathSkin : public ProgrammaticSkin {
public:
    explicit BaseGraphicsPathSkin(std::optional<FillStyle> fill = std::nullopt,
                                  std::optional<LineStyle> border = std::nullopt);

    const std::optional<FillStyle>& fill() const { return fill_; }
    void setFill(std::optional<FillStyle> v) { set(fill_, std::move(v)); }
    const std::optional<LineStyle>& border() const { return border_; }
    void setBorder(std::optional<LineStyle> v) { set(border_, std::move(v)); }
    const std::optional<FillStyle>& disabledFill() const { return disabledFill_; }
    void setDisabledFill(std::optional<FillStyle> v) { set(disabledFill_, std::move(v)); }
    const std::optional<LineStyle>& disabledBorder() const { return disabledBorder_; }
    void setDisabledBorder(std::optional<LineStyle> v) { set(disabledBorder_, std::move(v)); }
    const std::optional<FillStyle>& selectedFill() const { return selectedFill_; }
    void setSelectedFill(std::optional<FillStyle> v) { set(selectedFill_, std::move(v)); }
    const std::optional<LineStyle>& selectedBorder() const { return selectedBorder_; }
    void setSelectedBorder(std::optional<LineStyle> v) { set(selectedBorder_, std::move(v)); }
    void setFillForState(StateKey state, std::optional<FillStyle> fill);
    std::optional<FillStyle> getFillForState(StateKey state) const;
    void setBorderForState(StateKey state, std::optional<LineStyle> border);
    std::optional<LineStyle> getBorderForState(StateKey state) const;

    // What the skin draws in its control's current state.
    std::optional<FillStyle> currentFill() const;
    std::optional<LineStyle> currentBorder() const;

    std::string className() const override { return "BaseGraphicsPathSkin"; }

protected:
    void draw(double width, double height) override;
    // Adds the path (fill and border are begun already); `inset` is half the border's
    // thickness, where a border centred on the path stays inside the box.
    virtual void drawPath(double width, double height, double inset) = 0;
    // Draws the border on its own after the fill (skins whose border is not the outline).
    virtual bool bordersOutline() const { return true; }
    virtual void drawBorder(double, double, const LineStyle&) {}

private:
    template <class T>
    void set(T& slot, T v) {
        if (slot == v) return;
        slot = std::move(v);
        setInvalid(InvalidationFlag::Styles);
    }
    std::optional<FillStyle> fill_, disabledFill_, selectedFill_;
    std::optional<LineStyle> border_, disabledBorder_, selectedBorder_;
    std::map<StateKey, std::optional<FillStyle>> stateFills_;
    std::map<StateKey, std::optional<LineStyle>> stateBorders_;
};

// A rectangle with rounded corners (a radius of 0: square).
class RectangleSkin : public BaseGraphicsPathSkin {
public:
    using BaseGraphicsPathSkin::BaseGraphicsPathSkin;
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double v);
    std::string className() const override { return "RectangleSkin"; }

protected:
    void drawPath(double w, double h, double inset) override;

private:
    double cornerRadius_ = 0;
};

// A rectangle rounded at the two corners of one side only (a tab joins what lies below it).
class TabSkin : public BaseGraphicsPathSkin {
public:
    using BaseGraphicsPathSkin::BaseGraphicsPathSkin;
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double v);
    RelativePosition cornerRadiusPosition() const { return cornerRadiusPosition_; }
    void setCornerRadiusPosition(RelativePosition v);
    std::string className() const override { return "TabSkin"; }

protected:
    void drawPath(double w, double h, double inset) override;

private:
    double cornerRadius_ = 0;
    RelativePosition cornerRadiusPosition_ = RelativePosition::Top;
};

// A filled box with its border drawn only as one line along the bottom (underline) or the top
// (overline) edge.
class EdgeLineSkin : public BaseGraphicsPathSkin {
public:
    EdgeLineSkin(bool bottom, std::optional<FillStyle> fill, std::optional<LineStyle> border)
        : BaseGraphicsPathSkin(std::move(fill), std::move(border)), bottom_(bottom) {}

protected:
    void drawPath(double w, double h, double inset) override;
    bool bordersOutline() const override { return false; }
    void drawBorder(double w, double h, const LineStyle& border) override;

private:
    bool bottom_;
};

class UnderlineSkin : public EdgeLineSkin {
public:
    explicit UnderlineSkin(std::optional<FillStyle> fill = std::nullopt, std::optional<LineStyle> border = std::nullopt)
        : EdgeLineSkin(true, std::move(fill), std::move(border)) {}
    std::string className() const override { return "UnderlineSkin"; }
};

class OverlineSkin : public EdgeLineSkin {
public:
    explicit OverlineSkin(std::optional<FillStyle> fill = std::nullopt, std::optional<LineStyle> border = std::nullopt)
        : EdgeLineSkin(false, std::move(fill), std::move(border)) {}
    std::string className() const override { return "OverlineSkin"; }
};

// The largest circle that fits, centred.
class CircleSkin : public BaseGraphicsPathSkin {
public:
    using BaseGraphicsPathSkin::BaseGraphicsPathSkin;
    std::string className() const override { return "CircleSkin"; }

protected:
    void drawPath(double w, double h, double inset) override;
};

// A triangle filling the box, its point at one side (an arrow or a sort mark).
class TriangleSkin : public BaseGraphicsPathSkin {
public:
    using BaseGraphicsPathSkin::BaseGraphicsPathSkin;
    RelativePosition pointPosition() const { return pointPosition_; }
    void setPointPosition(RelativePosition v);
    std::string className() const override { return "TriangleSkin"; }

protected:
    void drawPath(double w, double h, double inset) override;

private:
    RelativePosition pointPosition_ = RelativePosition::Top;
};

// Shows one display object at a time, chosen by the state of its control as the path skins
// choose their fills, stretched to the skin's size.
class MultiSkin : public ProgrammaticSkin {
public:
    const display::DisplayObjectPtr& defaultView() const { return defaultView_; }
    void setDefaultView(display::DisplayObjectPtr v) { set(defaultView_, std::move(v)); }
    const display::DisplayObjectPtr& disabledView() const { return disabledView_; }
    void setDisabledView(display::DisplayObjectPtr v) { set(disabledView_, std::move(v)); }
    const display::DisplayObjectPtr& selectedView() const { return selectedView_; }
    void setSelectedView(display::DisplayObjectPtr v) { set(selectedView_, std::move(v)); }
    void setViewForState(StateKey state, display::DisplayObjectPtr view);
    display::DisplayObjectPtr getViewForState(StateKey state) const;
    // The view shown now.
    display::DisplayObjectPtr currentView() const;
    std::string className() const override { return "MultiSkin"; }

protected:
    void update() override;
    void draw(double, double) override {}
    bool isSkinPart(const display::DisplayObject* o) const override { return shown_.holds(o); }

private:
    void set(display::DisplayObjectPtr& slot, display::DisplayObjectPtr v) {
        if (slot == v) return;
        slot = std::move(v);
        setInvalid(InvalidationFlag::Styles);
    }
    display::DisplayObjectPtr defaultView_, disabledView_, selectedView_;
    std::map<StateKey, display::DisplayObjectPtr> stateViews_;
    SkinHolder shown_;
};

}  // namespace platform::ui
