#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/TextArea.hpp"
#include "shared/feathers/controls/TitleWindow.hpp"
#include "shared/qorxScripts/valueObjects/UpdaterPreferencesVO.hpp"

namespace shared::views::popups {

// "IP Change Log": the logged address changes, newest first, and the check interval of the
// preferences with a "Change" link to the preferences window.
class IPChangeLog : public feathers::controls::TitleWindow {
public:
    IPChangeLog();

    const std::string& ipChangeLogInfo() const { return _ipChangeLogInfo; }
    void setIpChangeLogInfo(std::string v);

    // Opens the preferences window; the settings screen installs it.
    static std::function<void()>& openSettingsHandler();
    // The list updater's preferences, which the product installs: the shared library does not
    // know the updater that owns them. Unset, or giving none, the check reads as disabled.
    using PreferencesSource = std::function<std::shared_ptr<const qorxScripts::valueObjects::UpdaterPreferencesVO>()>;
    static PreferencesSource& preferencesSource();
    // The interval line, from those preferences when the window is built.
    static std::string intervalText();

    std::shared_ptr<platform::ui::TextArea> txtLog;
    platform::ui::LabelPtr lblInterval;
    platform::ui::LabelPtr lblChange;

    void onOpenSettings(platform::runtime::Event&);

    std::string className() const override { return "IPChangeLog"; }

protected:
    void initialize() override;
    void update() override;

private:
    std::string _ipChangeLogInfo;
};

using IPChangeLogPtr = std::shared_ptr<IPChangeLog>;

}  // namespace shared::views::popups
