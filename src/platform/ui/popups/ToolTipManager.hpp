#pragma once

#include <memory>

#include "platform/display/Stage.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/ui/controls/Label.hpp"

namespace platform::ui {

// The small text that appears under the pointer over a control with a tool tip.
class ToolTip : public Label {
public:
    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(ToolTip)); }
    std::string className() const override { return "ToolTip"; }
};

// Shows a control's tool tip when the pointer rests over it for a moment, and hides it when
// the pointer leaves or presses. One per stage, made by the application root.
class ToolTipManager : public runtime::EventDispatcher {
public:
    static constexpr double SHOW_DELAY_MS = 600;

    explicit ToolTipManager(const std::shared_ptr<display::Stage>& stage);
    ~ToolTipManager() override;
    void dispose();

    // The tip showing now (null when none).
    std::shared_ptr<ToolTip> current() const { return shown_ ? tip_ : nullptr; }

    std::string className() const override { return "ToolTipManager"; }

private:
    void onOver(runtime::Event& e);
    void onOut(display::MouseEvent& e);
    void onDown(runtime::Event& e);
    void showFor(const std::shared_ptr<UIControl>& control);
    void hide();

    std::weak_ptr<display::Stage> stage_;
    std::weak_ptr<UIControl> target_;
    std::shared_ptr<ToolTip> tip_ = std::make_shared<ToolTip>();
    runtime::FrameLoop::TaskId pending_ = 0;
    bool shown_ = false;
};

}  // namespace platform::ui
