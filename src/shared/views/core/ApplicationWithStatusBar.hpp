#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display/Handle.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "shared/qorxScripts/core/HalvoricTemplateApplication.hpp"

namespace shared::views::core {

// The template application with a status bar along the bottom: a status text in the middle, the
// version at the right end and, left of it, the items given to setRightButtonItem. Once built,
// children added to it go into the content column above the bar.
class ApplicationWithStatusBar : public qorxScripts::core::HalvoricTemplateApplication {
public:
    static constexpr int statusYPos = 24;
    static constexpr int footerItemGap = 6;

    ApplicationWithStatusBar() = default;

    const std::optional<std::string>& statusText() const { return _statusText; }
    const std::optional<std::string>& setStatusText(std::optional<std::string> v);
    const std::optional<std::string>& versionText() const { return _versionText; }
    const std::optional<std::string>& setVersionText(std::optional<std::string> v);

    platform::display::DisplayObjectPtr addChild(const platform::display::DisplayObjectPtr& child) override;
    platform::display::DisplayObjectPtr addChildAt(const platform::display::DisplayObjectPtr& child,
                                                   int index) override;
    platform::display::DisplayObjectPtr removeChild(const platform::display::DisplayObjectPtr& child) override;
    platform::display::DisplayObjectPtr removeChildAt(int index) override;

    // Before the frame is built, an item waits and is placed when it is.
    void setRightButtonItem(const platform::display::DisplayObjectPtr& item);
    void removeRightButtonItem(const platform::display::DisplayObjectPtr& item);

    platform::display::Handle<platform::ui::LayoutGroup> statusBar;
    platform::ui::LabelPtr statusBarText;
    platform::display::Handle<platform::ui::LayoutGroup> rootContainer;
    platform::display::Handle<platform::ui::LayoutGroup> versionContainer;
    platform::ui::LabelPtr versionBarText;
    platform::display::Handle<platform::ui::LayoutGroup> rightItemsContainer;

    std::string className() const override { return "ApplicationWithStatusBar"; }

protected:
    void initialize() override;
    void update() override;

private:
    // Keeps the items 6 pixels left of the version, whatever the text's width.
    void placeRightItems();
    void onBarResize(platform::runtime::Event&) { placeRightItems(); }
    std::optional<std::string> _statusText;
    std::optional<std::string> _versionText;
    std::vector<platform::display::DisplayObjectPtr> waitingItems_;
};

}  // namespace shared::views::core
