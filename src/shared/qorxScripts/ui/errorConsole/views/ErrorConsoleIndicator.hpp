#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/AssetLoader.hpp"
#include "shared/qorxScripts/ui/errorConsole/views/ErrorLogPopup.hpp"

namespace shared::qorxScripts::ui::errorConsole::views {

// The visible side of the error console: the red indicator handed once to the footer (through
// the global bus) when the first error arrives after the application exists, grey once clicked,
// and the log popup it opens (one at a time, not modal, following every new error while open).
class ErrorConsoleIndicator {
public:
    static inline const std::string ICON_UNSEEN = "theme/images/icoRoundError.png";
    static inline const std::string ICON_SEEN = "theme/images/icoRoundErrorGray.png";

    ErrorConsoleIndicator() = delete;

    // Makes the error console show its entries here from now on.
    static void install();

    // Brings the indicator and an open popup up to date with the log.
    static void showError();
    static void onShowErrorRequest(platform::runtime::Event& e);
    static void onChangeLogClosed(platform::runtime::Event& e);

    static const std::shared_ptr<platform::ui::AssetLoader>& btnError();
    static const ErrorLogPopupPtr& errorLogWindow();

    static void resetForTests();
};

}  // namespace shared::qorxScripts::ui::errorConsole::views
