#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/display/TextField.hpp"
#include "platform/ui/core/SkinHolder.hpp"
#include "platform/ui/core/StyleMixins.hpp"
#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/layout/Layout.hpp"

namespace platform::ui {

// A push button: a text and an optional icon over a background skin, each of which may differ
// per state (up, hover, down, disabled). A release over the button, Space (pressed and
// released) or Enter while it has the focus raises "trigger". The input handlers are virtual,
// so that a subclass can change what a press does.
class Button : public WithTextFormats<Padded<UIControl>> {
public:
    explicit Button(std::optional<std::string> text = std::nullopt);
    ~Button() override;

    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> v);

    ControlState currentState() const override { return enabled() ? state_ : ControlState::Disabled; }
    void setEnabled(bool v) override;
    // The hand cursor over the button (off by default).
    std::string autoCursor() const override;

    // Styles.
    const display::DisplayObjectPtr& backgroundSkin() const { return backgroundSkin_; }
    void setBackgroundSkin(display::DisplayObjectPtr s) { setStyleValue("backgroundSkin", backgroundSkin_, std::move(s)); }
    void setSkinForState(StateKey state, display::DisplayObjectPtr skin);
    display::DisplayObjectPtr getSkinForState(StateKey state) const;
    const display::DisplayObjectPtr& icon() const { return icon_; }
    void setIcon(display::DisplayObjectPtr s) { setStyleValue("icon", icon_, std::move(s)); }
    void setIconForState(StateKey state, display::DisplayObjectPtr icon);
    display::DisplayObjectPtr getIconForState(StateKey state) const;
    void setTextFormatForState(StateKey state, std::optional<text::TextFormat> format);
    std::optional<text::TextFormat> getTextFormatForState(StateKey state) const;
    // Room between icon and text. Infinite beside the text: the two stand at the far ends of the
    // button (a drop-down's arrow at its right edge), at least `minGap` apart.
    double gap() const { return gap_; }
    void setGap(double v) { setStyleValue("gap", gap_, v); }
    double minGap() const { return minGap_; }
    void setMinGap(double v) { setStyleValue("minGap", minGap_, v); }
    HorizontalAlign horizontalAlign() const { return horizontalAlign_; }
    void setHorizontalAlign(HorizontalAlign v) { setStyleValue("horizontalAlign", horizontalAlign_, v, HorizontalAlign::Center); }
    VerticalAlign verticalAlign() const { return verticalAlign_; }
    void setVerticalAlign(VerticalAlign v) { setStyleValue("verticalAlign", verticalAlign_, v, VerticalAlign::Middle); }
    // Where the icon sits beside the text: Left, Right, Top or Bottom.
    RelativePosition iconPosition() const { return iconPosition_; }
    void setIconPosition(RelativePosition v) { setStyleValue("iconPosition", iconPosition_, v, RelativePosition::Left); }
    bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool v) { setStyleValue("embedFonts", embedFonts_, v); }

    const display::TextFieldPtr& textField() const { return textField_; }
    // What shows now.
    display::DisplayObjectPtr currentSkin() const { return background_.current(); }
    display::DisplayObjectPtr currentIcon() const { return iconHolder_.current(); }

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(Button)); }
    std::string className() const override { return "Button"; }

protected:
    void initialize() override;
    void update() override;
    bool defaultTabEnabled() const override { return true; }
    bool isSkinPart(const display::DisplayObject* o) const override;

    // Input: each handler is the button's reaction to one event.
    virtual void handleRollOver(display::MouseEvent& e);
    virtual void handleRollOut(display::MouseEvent& e);
    virtual void handleMouseDown(display::MouseEvent& e);
    virtual void handleStageMouseUp(display::MouseEvent& e);
    virtual void handleClick(display::MouseEvent& e);
    virtual void handleKeyDown(display::KeyboardEvent& e);
    virtual void handleKeyUp(display::KeyboardEvent& e);
    // Raises "trigger" (toggles override it to change their selection first).
    virtual void trigger();
    void changeState(ControlState s);

    // What the current state shows; toggles take their selection into account.
    virtual display::DisplayObjectPtr skinForCurrentState() const;
    virtual display::DisplayObjectPtr iconForCurrentState() const;
    virtual text::TextFormat textFormatForCurrentState() const;
    StateKey stateKey() const { return {currentState(), stateSelected()}; }

    std::map<StateKey, display::DisplayObjectPtr> stateSkins_, stateIcons_;
    std::map<StateKey, std::optional<text::TextFormat>> stateFormats_;

private:
    void stopWatchingStage();
    void layoutContent();

    std::optional<std::string> text_;
    ControlState state_ = ControlState::Up;
    bool pointerOver_ = false;
    bool pressedByKey_ = false;
    std::weak_ptr<display::Stage> watchedStage_;
    display::DisplayObjectPtr backgroundSkin_, icon_;
    double gap_ = 0;
    double minGap_ = 0;
    HorizontalAlign horizontalAlign_ = HorizontalAlign::Center;
    VerticalAlign verticalAlign_ = VerticalAlign::Middle;
    RelativePosition iconPosition_ = RelativePosition::Left;
    bool embedFonts_ = false;
    display::TextFieldPtr textField_;
    SkinHolder background_, iconHolder_;
    double naturalTextWidth_ = 0, naturalTextHeight_ = 0;
    // The tool tip the button gave itself for a text cut short.
    std::optional<std::string> ownToolTip_;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace platform::ui
