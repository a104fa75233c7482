#pragma once

#include <memory>
#include <optional>
#include <string>

namespace shared::qorxScripts::crashreport {

// The settings of the template application base: where the update descriptor and the crash
// reports live, and whether the start-up update check and the What's New popup run. The main
// class writes the two addresses after the template base has taken the instance.
class AppTemplateConfiguration {
public:
    static std::shared_ptr<AppTemplateConfiguration> getInstance();

    std::optional<std::string> updateCheckURL;
    std::optional<std::string> crashReportSubmissionURL;
    // Off: neither the start-up check nor the one after the crash notice runs.
    bool checkForUpdates = true;
    bool showWhatsNew = false;
};

}  // namespace shared::qorxScripts::crashreport
