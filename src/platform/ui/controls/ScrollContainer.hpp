#pragma once

#include <memory>

#include "platform/display/MouseEvent.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/ScrollBar.hpp"
#include "platform/ui/controls/Scroller.hpp"
#include "platform/ui/core/StyleMixins.hpp"

namespace platform::ui {

// The content of a scrolling container: a layout group laid out for the visible size that
// grows to its content, shown through a window of the visible size at the scroll position.
class ScrollViewPort : public LayoutGroup {
public:
    void setVisibleSize(std::optional<double> width, std::optional<double> height);
    double contentWidth() const { return contentWidth_; }
    double contentHeight() const { return contentHeight_; }
    // Where the container is scrolled to; a view port that shows only what is in view (a list's)
    // lays out again when it moves.
    virtual void setScrollPosition(double, double) {}
    std::optional<StyleContext> styleContext() const override { return std::nullopt; }
    std::string className() const override { return "ScrollViewPort"; }

protected:
    void update() override;
    const std::optional<double>& visibleWidth() const { return visibleWidth_; }
    const std::optional<double>& visibleHeight() const { return visibleHeight_; }
    void setContentSize(double width, double height) {
        contentWidth_ = width;
        contentHeight_ = height;
    }

private:
    std::optional<double> visibleWidth_, visibleHeight_;
    double contentWidth_ = 0, contentHeight_ = 0;
};

// A container whose content scrolls. Children added to it go into its view port and are placed
// by its layout; the view port sits inside the paddings, clipped to the visible area. Scroll
// bars show per policy: fixed bars take room beside the content, floating ones lie over its
// edge and hide a moment after the last scroll. The wheel scrolls it. Raises "scroll" (not
// bubbling) whenever the position changes.
class ScrollContainer : public Padded<UIControl> {
public:
    // How long floating bars stay after the last scroll.
    static constexpr double HIDE_SCROLL_BARS_MS = 1000;

    ScrollContainer();
    ~ScrollContainer() override;

    // The content's child list.
    int numChildren() const override;
    display::DisplayObjectPtr addChild(const display::DisplayObjectPtr& child) override;
    display::DisplayObjectPtr addChildAt(const display::DisplayObjectPtr& child, int index) override;
    display::DisplayObjectPtr removeChild(const display::DisplayObjectPtr& child) override;
    display::DisplayObjectPtr removeChildAt(int index) override;
    display::DisplayObjectPtr getChildAt(int index) const override;
    display::DisplayObjectPtr getChildByName(const std::string& name) const override;
    int getChildIndex(const display::DisplayObjectPtr& child) const override;
    void setChildIndex(const display::DisplayObjectPtr& child, int index) override;

    // Styles.
    const LayoutPtr& layout() const { return viewPort_->layout(); }
    void setLayout(LayoutPtr layout);
    const display::DisplayObjectPtr& backgroundSkin() const { return backgroundSkin_; }
    void setBackgroundSkin(display::DisplayObjectPtr skin);
    const display::DisplayObjectPtr& disabledBackgroundSkin() const { return disabledBackgroundSkin_; }
    void setDisabledBackgroundSkin(display::DisplayObjectPtr skin);
    bool fixedScrollBars() const { return fixedScrollBars_; }
    void setFixedScrollBars(bool v) { setStyleValue("fixedScrollBars", fixedScrollBars_, v); }
    bool autoHideScrollBars() const { return autoHideScrollBars_; }
    void setAutoHideScrollBars(bool v) { setStyleValue("autoHideScrollBars", autoHideScrollBars_, v, true); }

    ScrollPolicy scrollPolicyX() const { return scroller_->scrollPolicyX(); }
    void setScrollPolicyX(ScrollPolicy p);
    ScrollPolicy scrollPolicyY() const { return scroller_->scrollPolicyY(); }
    void setScrollPolicyY(ScrollPolicy p);
    double scrollX() const { return scroller_->scrollX(); }
    void setScrollX(double v) { scroller_->setScrollX(v); }
    double scrollY() const { return scroller_->scrollY(); }
    void setScrollY(double v) { scroller_->setScrollY(v); }
    double minScrollX() const { return scroller_->minScrollX(); }
    double minScrollY() const { return scroller_->minScrollY(); }
    double maxScrollX() const { return scroller_->maxScrollX(); }
    double maxScrollY() const { return scroller_->maxScrollY(); }
    // Scrolls as little as needed for a rectangle of the content to show; true when it moved.
    bool scrollToRectangle(const display::Rectangle& r);
    // The visible part of the view port, in this container's coordinates.
    display::Rectangle getViewPortVisibleBounds() const;
    const std::shared_ptr<Scroller>& scroller() const { return scroller_; }
    const std::shared_ptr<HScrollBar>& horizontalScrollBar() const { return hBar_; }
    const std::shared_ptr<VScrollBar>& verticalScrollBar() const { return vBar_; }
    const std::shared_ptr<ScrollViewPort>& viewPort() const { return viewPort_; }

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(ScrollContainer)); }
    std::string className() const override { return "ScrollContainer"; }

protected:
    // A container whose content is its own kind of view port (a list's, which makes renderers
    // only for the rows in view).
    explicit ScrollContainer(std::shared_ptr<ScrollViewPort> viewPort);
    void update() override;
    bool isSkinPart(const display::DisplayObject* o) const override;
    // Room above and below the view port for a header and a footer (a panel's).
    virtual double topViewPortOffset() { return 0; }
    virtual double bottomViewPortOffset() { return 0; }
    // The narrowest the container may measure for what takes the offsets.
    virtual double minimumChromeWidth() { return 0; }
    // Places what takes the offsets, once the container's size is known.
    virtual void layoutChrome() {}
    // Shows the background for the state; subclasses add more.
    virtual void refreshBackgroundSkin();
    SkinHolder background_;
    std::shared_ptr<ScrollViewPort> viewPort_;

private:
    void attachParts();
    void onAddedToStage(runtime::Event&);
    void onScroll(runtime::Event&);
    void onWheel(display::MouseEvent& e);
    void onBarChange(runtime::Event&);
    void onViewPortResize(runtime::Event&);
    void applyScroll();
    void showBarsForAWhile();

    display::DisplayObjectPtr backgroundSkin_, disabledBackgroundSkin_;
    bool fixedScrollBars_ = false;
    bool autoHideScrollBars_ = true;
    std::shared_ptr<Scroller> scroller_;
    std::shared_ptr<HScrollBar> hBar_;
    std::shared_ptr<VScrollBar> vBar_;
    bool showH_ = false, showV_ = false;
    runtime::FrameLoop::TaskId hideTask_ = 0;
    double visibleW_ = 0, visibleH_ = 0;
};

using ScrollContainerPtr = std::shared_ptr<ScrollContainer>;

}  // namespace platform::ui
