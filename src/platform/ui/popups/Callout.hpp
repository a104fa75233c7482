#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display/KeyboardEvent.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/core/SkinHolder.hpp"
#include "platform/ui/core/StyleMixins.hpp"
#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/layout/Layout.hpp"
#include "platform/ui/popups/PopUpManager.hpp"

namespace platform::ui {

// A pop-up box next to the object it is about (its origin), with an arrow pointing at it. It
// takes the side given, or (Auto) the first of below, above, right and left where it fits.
// It closes on a press outside it and on Escape, which it takes (unless told not to close on a
// press outside), and when its origin leaves the stage, raising "close" once.
class Callout : public Padded<UIControl> {
public:
    Callout();
    ~Callout() override;

    // Shows `content` in a new callout as a pop-up over the origin's stage.
    static std::shared_ptr<Callout> show(const display::DisplayObjectPtr& content, const display::DisplayObjectPtr& origin,
                                         RelativePosition position = RelativePosition::Auto, bool modal = true,
                                         PopUpManager::OverlayFactory customOverlayFactory = {});

    const display::DisplayObjectPtr& content() const { return content_; }
    void setContent(display::DisplayObjectPtr content);
    display::DisplayObjectPtr origin() const { return origin_.lock(); }
    void setOrigin(const display::DisplayObjectPtr& origin);
    RelativePosition position() const { return position_; }
    void setPosition(RelativePosition p);
    bool closeOnPointerOutside() const { return closeOnPointerOutside_; }
    void setCloseOnPointerOutside(bool v) { closeOnPointerOutside_ = v; }
    // The side the callout took (where its origin is, seen from the origin: Bottom is below it).
    RelativePosition placedSide() const { return placedSide_; }
    bool isOpen() const { return open_; }
    // Removes the callout and raises "close" (once).
    void close();

    // Styles.
    const display::DisplayObjectPtr& backgroundSkin() const { return backgroundSkin_; }
    void setBackgroundSkin(display::DisplayObjectPtr s) { setStyleValue("backgroundSkin", backgroundSkin_, std::move(s)); }
    // The arrow of each side, drawn pointing away from the box.
    void setArrowSkin(RelativePosition side, display::DisplayObjectPtr skin);
    display::DisplayObjectPtr arrowSkin(RelativePosition side) const;
    // Room between the arrow's point and the origin.
    double originGap() const { return originGap_; }
    void setOriginGap(double v) { setStyleValue("originGap", originGap_, v); }

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(Callout)); }
    std::string className() const override { return "Callout"; }

protected:
    void update() override;
    bool isSkinPart(const display::DisplayObject* o) const override;
    // Places the callout by its origin (after it knows its size).
    void place();

private:
    void onStageMouseDown(runtime::Event& e);
    void onStageKeyDown(display::KeyboardEvent& e);
    void stopWatchingStage();
    void onOriginRemoved(runtime::Event& e);
    void onAddedToStage(runtime::Event& e);
    void onRemovedFromStage(runtime::Event& e);

    display::DisplayObjectPtr content_;
    std::weak_ptr<display::DisplayObject> origin_;
    RelativePosition position_ = RelativePosition::Auto;
    RelativePosition placedSide_ = RelativePosition::Bottom;
    bool closeOnPointerOutside_ = true;
    bool open_ = false;
    display::DisplayObjectPtr backgroundSkin_;
    std::map<RelativePosition, display::DisplayObjectPtr> arrows_;
    double originGap_ = 0;
    SkinHolder background_, arrow_;
    std::weak_ptr<display::Stage> watchedStage_;
};

using CalloutPtr = std::shared_ptr<Callout>;

// A callout that shows a text.
class TextCallout : public Callout {
public:
    TextCallout();
    static std::shared_ptr<TextCallout> show(const std::string& text, const display::DisplayObjectPtr& origin,
                                             RelativePosition position = RelativePosition::Auto, bool modal = true,
                                             PopUpManager::OverlayFactory customOverlayFactory = {});

    const std::optional<std::string>& text() const { return label_->text(); }
    void setText(std::optional<std::string> v) { label_->setText(std::move(v)); }
    bool wordWrap() const { return label_->wordWrap(); }
    void setWordWrap(bool v);
    const LabelPtr& label() const { return label_; }

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(TextCallout)); }
    std::string className() const override { return "TextCallout"; }

protected:
    void update() override;

private:
    LabelPtr label_;
};

using TextCalloutPtr = std::shared_ptr<TextCallout>;

}  // namespace platform::ui
