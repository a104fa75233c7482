#pragma once

#include <memory>

#include "platform/ui/controls/LayoutGroup.hpp"

namespace platform::ui {

class AlertPopUpService;
class FocusManager;
class ToolTipManager;

// The root of an application's controls: as large as the stage, laid out again whenever the
// window is resized. Once on a stage it gives that stage its focus manager and its pop-up
// layer, and shows the platform's alerts as the kit's. The most recent root on a stage is the
// top-level application, over which pop-ups are centred.
class Application : public LayoutGroup {
public:
    Application();
    ~Application() override;

    // The top-level application, or null when none is on a stage.
    static std::shared_ptr<Application> topLevelApplication();

    const std::shared_ptr<FocusManager>& focusManagerOfStage() const { return focusManager_; }

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(Application)); }
    std::string className() const override { return "Application"; }

private:
    void onAddedToStage(runtime::Event&);
    void onRemovedFromStage(runtime::Event&);
    void releaseStageServices();
    std::shared_ptr<FocusManager> focusManager_;
    std::shared_ptr<ToolTipManager> toolTips_;
    std::shared_ptr<AlertPopUpService> alerts_;
};

using ApplicationPtr = std::shared_ptr<Application>;

}  // namespace platform::ui
