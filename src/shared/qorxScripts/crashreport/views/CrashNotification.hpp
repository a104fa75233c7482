#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display/Handle.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/ScrollContainer.hpp"
#include "shared/feathers/controls/TitleWindow.hpp"
#include "shared/qorxScripts/crashreport/CrashReport.hpp"
#include "shared/qorxScripts/crashreport/views/ICrashReportPreview.hpp"
#include "shared/qorxScripts/updater/UpdateNotificationViews.hpp"

namespace shared::qorxScripts::crashreport::views {

// The modal notice at start-up after a run that did not end cleanly. With a crash log it offers
// "Submit Crash Report", "Do Not Submit" and a "Preview Report" link that shows the report's text
// below; without one, only "Continue". It never closes itself: its owner removes it on either of
// its events.
class CrashNotification : public feathers::controls::TitleWindow {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event>& EVENT_CLOSE =
        updater::IUpdateNotification::EVENT_CLOSE;
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_SUBMIT_REPORT{
        "event-submit-crash-report"};
    static inline const std::string WARNING_ICON = "theme/images/warning.png";

    CrashNotification();

    std::string crashLogFilePath;
    bool crashLogExists = false;

    const CrashReportPtr& crashReport() const { return _crashReport; }
    void initializeReport();

    const std::string messageWithCrashLog;
    const std::string messageWithoutCrashLog;
    const std::string defaultFont;

    // The message as shown, with the maker's name in place.
    std::string messageText() const;

    bool isReportShowing = false;
    platform::display::Handle<platform::ui::LayoutGroup> messageContainer;
    std::shared_ptr<platform::ui::ScrollContainer> reviewContainer;
    std::shared_ptr<ICrashReportPreview> reviewPreview;
    platform::ui::LabelPtr lblReview;
    platform::ui::LabelPtr lblMessage;
    platform::ui::ButtonPtr btnSubmit;
    platform::ui::ButtonPtr btnClose;
    double windowOriginalHeight = 0;

    void onSubmit(platform::runtime::Event& e);
    void onCloseEvent(platform::runtime::Event& e);
    void onReview(platform::runtime::Event& e);
    void showReview();
    void hideReview();
    std::shared_ptr<platform::ui::ScrollContainer> reviewReportContainer();

    std::string className() const override { return "CrashNotification"; }

protected:
    void initialize() override;

private:
    CrashReportPtr _crashReport;
};

using CrashNotificationPtr = std::shared_ptr<CrashNotification>;

}  // namespace shared::qorxScripts::crashreport::views
