#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "app/ShellViews.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "shared/feathers/controls/TitleWindow.hpp"

namespace views::popups {

// "Migrate Cookie": the one-time offer to copy an older version's per-user folder into this
// version's. "Locate" asks the user to confirm a folder (the confirmation is the consent; the copy
// always starts from the folder the shell found), then the folder is merged in the background:
// files of the same name are replaced, others kept. The check box stores "do not ask again" at
// once. A failed copy is reported and the dialog stays, "Locate" usable again.
class PopupCookieCopyingMac : public shared::feathers::controls::TitleWindow, public app::IMigrationDialog {
public:
    static inline const std::string TITLE = "Migrate Cookie";
    static inline const std::string MESSAGE =
        "Korvel has detected saved data from an older version. To protect your privacy, Korvel needs your "
        "permission to copy the old settings. To grant permission, click on the Locate button below and confirm "
        "the folder in the file browser dialog (the target location will be populated automatically).";
    static inline const std::string DO_NOT_SHOW_TEXT = "I prefer not to use older data. Do not show this prompt again.";

    // What a merge did: files copied and symbolic links left alone.
    struct CopyResult {
        std::size_t files = 0;
        std::size_t linksSkipped = 0;
    };
    // Merges the folder tree `from` into `to` (created as needed, folders 0700, files 0600),
    // replacing files of the same name and keeping the others. Symbolic links are never followed
    // nor copied, so nothing outside `from` is read. Throws with the reason on the first failure.
    static CopyResult copyFolderMerging(const std::string& from, const std::string& to);

    PopupCookieCopyingMac();

    void setSourceFile(const std::string& folder) override { sourceFile = folder; }

    std::optional<std::string> sourceFile;
    bool isFilePathBrowsing = false;
    bool isCopying = false;
    platform::ui::LabelPtr lblMessage;
    platform::ui::CheckPtr cbDoNotShow;
    platform::ui::ButtonPtr btnLocate;

    void onLocate(platform::runtime::Event&);
    void onFolderSelectCancelled();
    void onFolderSelected();
    void onFilesCopied();
    void onCopyFailed(const std::string& message);
    void onDNSChange(platform::runtime::Event&);
    void onCloseWindow(platform::runtime::Event&);

    std::string className() const override { return "PopupCookieCopyingMac"; }

protected:
    void initialize() override;
};

}  // namespace views::popups
