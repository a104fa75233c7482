#pragma once

#include <optional>
#include <string>

#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/ToggleButton.hpp"

namespace views::others {

// A self-contained about panel: the product name, "Version: v (build)", "Your IP is: ip", a Start
// at Login box and two links. It acts on none of them: its owner gives the texts and listens for
// the three events raised on the panel.
class AboutKorvelView : public platform::ui::LayoutGroup {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_SHOW_LOG{"event-korvel-show-log"};
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_START_AT_LOGIN{
        "event-korvel-start-at-login"};
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_OPEN_ZELQ_CONVERTER{
        "event-korvel-open-zelq-converter"};

    AboutKorvelView() = default;

    const std::optional<std::string>& version() const { return _version; }
    void setVersion(std::optional<std::string> v) { _version = std::move(v); }
    const std::optional<std::string>& buildNumber() const { return _buildNumber; }
    void setBuildNumber(std::optional<std::string> v) { _buildNumber = std::move(v); }
    const std::optional<std::string>& userIP() const { return _userIP; }
    void setUserIP(std::optional<std::string> v);
    bool isStartAtLogin() const { return _isStartAtLogin; }

    platform::ui::LabelPtr txtVersion;
    platform::ui::LabelPtr txtUserIP;
    platform::ui::CheckPtr cbStartAtLogin;
    platform::ui::LabelPtr lblConverter;
    platform::ui::LabelPtr lblShowLog;

    void onStartAtLoginChange(platform::runtime::Event&);
    void onZELQConverterRequest(platform::runtime::Event&);
    void onShowLogRequested(platform::runtime::Event&);

    std::string className() const override { return "AboutKorvelView"; }

protected:
    void update() override;
    void initialize() override;

private:
    std::optional<std::string> _version, _buildNumber, _userIP;
    bool _isStartAtLogin = false;
};

}  // namespace views::others
