#pragma once

#include <memory>
#include <vector>

#include "platform/ui/core/SkinHolder.hpp"
#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/layout/Layout.hpp"

namespace platform::ui {

// A container that places its children with a layout (none: they stay where they are put) over
// an optional background skin. It measures itself from its layout, or takes the stage's size in
// AutoSizeMode::Stage, and lays out again whenever a child control resizes or changes its
// layout data, a child comes or goes, or the layout's settings change.
class LayoutGroup : public UIControl {
public:
    LayoutGroup();
    ~LayoutGroup() override;

    // Styles.
    const LayoutPtr& layout() const { return layout_; }
    void setLayout(LayoutPtr layout);
    const display::DisplayObjectPtr& backgroundSkin() const { return backgroundSkin_; }
    void setBackgroundSkin(display::DisplayObjectPtr skin);
    const display::DisplayObjectPtr& disabledBackgroundSkin() const { return disabledBackgroundSkin_; }
    void setDisabledBackgroundSkin(display::DisplayObjectPtr skin);

    display::DisplayObjectPtr addChildAt(const display::DisplayObjectPtr& child, int index) override;
    display::DisplayObjectPtr removeChildAt(int index) override;
    using UIControl::addChild;
    using UIControl::removeChild;

    // The children the layout places (the background skin and the focus ring are not among them).
    std::vector<display::DisplayObjectPtr> items() const;

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(LayoutGroup)); }
    std::string className() const override { return "LayoutGroup"; }

protected:
    void update() override;
    bool isSkinPart(const display::DisplayObject* o) const override { return background_.holds(o); }
    // Shows the background for the current state; subclasses with more skins extend it.
    virtual void refreshBackgroundSkin();
    // Runs the layout and sizes the group; what update() does besides the skin.
    void layoutContent();
    // Runs the layout over the items (or places none, without one) for the given size.
    LayoutBoundsResult runLayout(const Measurements& m);
    // The group's known size, as the layout sees it.
    Measurements measurements() const;
    // Runs f (which sizes the children itself) without taking the children's resizing for a
    // reason to lay out again.
    template <class F>
    void withoutChildChanges(F&& f) {
        const bool was = ignoreChildChanges_;
        ignoreChildChanges_ = true;
        struct Restore {
            bool& flag;
            bool was;
            ~Restore() { flag = was; }
        } restore{ignoreChildChanges_, was};
        f();
    }
    SkinHolder background_;

private:
    void onLayoutChange(runtime::Event&);
    void onChildChange(runtime::Event&);
    void onStageResize(runtime::Event&);
    void onAddedToStage(runtime::Event&);
    void onRemovedFromStage(runtime::Event&);
    void applyLayout(LayoutPtr layout);

    LayoutPtr layout_;
    display::DisplayObjectPtr backgroundSkin_;
    display::DisplayObjectPtr disabledBackgroundSkin_;
    bool ignoreChildChanges_ = false;
    std::weak_ptr<display::Stage> listenedStage_;
};

using LayoutGroupPtr = std::shared_ptr<LayoutGroup>;

}  // namespace platform::ui
