/*
 * Asks for consent to take over an older data folder, merges that folder into the current user
 * folder on a worker thread and reports the outcome on the main thread. A press of the button
 * opens the folder browser, a confirmed choice submits the copy, and the posted result ends in
 * either the success or the failure handler. Two flags, one for the open browser and one for the
 * running copy, keep these steps from overlapping. The source folder must be set before a choice
 * is confirmed, or the attempt ends in an error alert.
 */
#include "views/popups/PopupCookieCopyingMac.hpp"

#include <filesystem>
#include <system_error>

#include "core/logging/Logger.hpp"
#include "platform/fs/File.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/popups/Alert.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "qorxScripts/managers/SOController.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "qorxScripts/valueObjects/SharedObjectConstants.hpp"
#include "shared/qorxScripts/ui/utils/Spacer.hpp"
#include "shared/qorxScripts/utils/FileUtil.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace views::popups {

using namespace platform::ui;
using core::logging::Logger;
using platform::runtime::Event;
using qorxScripts::managers::SOController;
using qorxScripts::managers::ZELQUpdater;
using qorxScripts::valueObjects::SharedObjectConstants;
using shared::themes::SharedTheme;
namespace stdfs = std::filesystem;

namespace {

// Builds texts such as "Cannot copy /a/b: Permission denied"; onCopyFailed later shows them to the
// user unchanged.
[[noreturn]] void fail(const std::string& what, const stdfs::path& path, const std::error_code& ec) {
    throw std::runtime_error(what + " " + path.string() + ": " + ec.message());
}

}  // namespace

PopupCookieCopyingMac::CopyResult PopupCookieCopyingMac::copyFolderMerging(const std::string& from,
                                                                           const std::string& to) {
    std::error_code ec;
    // canonical fails on a path that does not exist, so a missing source is reported before
    // anything is created in the destination.
    const stdfs::path source = stdfs::canonical(from, ec);
    if (ec) fail("Cannot read the folder", from, ec);
    if (!stdfs::is_directory(source, ec)) throw std::runtime_error("Cannot copy " + from + ": it is not a folder");
    // The destination may not exist yet, so it is made absolute and normalized by its text alone.
    const stdfs::path target = stdfs::absolute(to, ec).lexically_normal();
    if (ec) fail("Cannot use the folder", to, ec);
    // Compares the paths component by component. If the source runs out first, the target is the
    // source or lies inside it, and the walk could meet its own output. With source /a/b, the
    // target /a/b/c is refused, while /a/bc passes because "bc" differs from "b".
    const auto [s, t] = std::mismatch(source.begin(), source.end(), target.begin(), target.end());
    if (s == source.end()) throw std::runtime_error("Cannot copy " + from + " into itself");
    (void)t;

    const auto folderMode = stdfs::perms::owner_all;
    const auto fileMode = stdfs::perms::owner_read | stdfs::perms::owner_write;
    // An existing folder returns early and keeps its permissions; owner-only access is set just
    // for a folder made here.
    auto makeFolder = [&](const stdfs::path& path) {
        if (stdfs::is_directory(stdfs::symlink_status(path, ec))) return;
        stdfs::create_directories(path, ec);
        if (ec) fail("Cannot create the folder", path, ec);
        stdfs::permissions(path, folderMode, ec);
    };

    CopyResult result;
    makeFolder(target);
    // The iterator does not descend into linked folders; links themselves are left out below.
    stdfs::recursive_directory_iterator it(source, stdfs::directory_options::none, ec);
    if (ec) fail("Cannot list the folder", source, ec);
    // A failed increment turns the iterator into the end iterator, so the loop stops as if it were
    // done. The check after the loop is what tells such a failure from a complete walk.
    for (const stdfs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) fail("Cannot list the folder", source, ec);
        const stdfs::path path = it->path();
        // Keeps the position within the tree: with source /old and target /new, /old/x/y.txt goes
        // to /new/x/y.txt.
        const stdfs::path destination = target / stdfs::relative(path, source);
        // Examines the entry itself rather than what it points to; otherwise a link would pass for
        // a file or folder below.
        const auto status = it->symlink_status(ec);
        if (ec) fail("Cannot read", path, ec);
        if (stdfs::is_symlink(status)) {
            ++result.linksSkipped;
            continue;
        }
        // The walk yields a folder before its contents, so the parent exists by the time a file is
        // copied. Entries that are neither folders nor regular files, such as sockets, are passed
        // over without being counted.
        if (stdfs::is_directory(status)) {
            makeFolder(destination);
        } else if (stdfs::is_regular_file(status)) {
            // A link in the destination is replaced, never written through.
            if (stdfs::is_symlink(stdfs::symlink_status(destination, ec))) stdfs::remove(destination, ec);
            // Without overwrite_existing, a file already present in the destination would end the
            // merge with an error.
            stdfs::copy_file(path, destination, stdfs::copy_options::overwrite_existing, ec);
            if (ec) fail("Cannot copy", path, ec);
            stdfs::permissions(destination, fileMode, ec);
            ++result.files;
        }
    }
    if (ec) fail("Cannot list the folder", source, ec);
    return result;
}

PopupCookieCopyingMac::PopupCookieCopyingMac() {
    setCloseEnabled(true);
    setTitle(TITLE);
}

void PopupCookieCopyingMac::initialize() {
    auto layout = std::make_shared<VerticalLayout>();
    layout->setHorizontalAlign(HorizontalAlign::Center);
    layout->setGap(10);
    layout->setPadding(10);
    setLayout(layout);
    setBackgroundSkin(std::make_shared<RectangleSkin>(FillStyle::solidColor(0xF8F8F8)));

    lblMessage = std::make_shared<Label>(MESSAGE);
    lblMessage->setWordWrap(true);
    lblMessage->setLayoutData(VerticalLayoutData::fillHorizontal());
    addChild(lblMessage);
    addChild(std::make_shared<shared::qorxScripts::ui::utils::Spacer>(1, 2));
    cbDoNotShow = std::make_shared<Check>(DO_NOT_SHOW_TEXT);
    cbDoNotShow->addEventListener(Event::CHANGE, this, &PopupCookieCopyingMac::onDNSChange);
    addChild(cbDoNotShow);

    auto footer = std::make_shared<LayoutGroup>();
    footer->setVariant(SharedTheme::THEME_VARIANT_TITLE_WINDOW_FOOTER);
    btnLocate = std::make_shared<Button>("Locate");
    btnLocate->setVariant(SharedTheme::THEME_VARIANT_LARGE_BUTTON);
    btnLocate->addEventListener(ControlEvent::TRIGGER, this, &PopupCookieCopyingMac::onLocate);
    footer->addChild(btnLocate);
    addEventListener(Event::CLOSE, this, &PopupCookieCopyingMac::onCloseWindow);
    setFooter(footer);
    TitleWindow::initialize();
}

void PopupCookieCopyingMac::onLocate(Event&) {
    // A second copy into the folder being written would race the first.
    if (isFilePathBrowsing || isCopying) return;
    isFilePathBrowsing = true;
    // The browser callbacks hold only a weak reference, so a pending choice neither keeps the
    // dialog alive nor calls into a destroyed one.
    std::weak_ptr<PopupCookieCopyingMac> weak = sharedAs<PopupCookieCopyingMac>();
    try {
        shared::qorxScripts::utils::FileUtil::browseForDirectory(
            "Select Cookie Folder",
            [weak](const platform::fs::File::Ptr&) {
                if (auto self = weak.lock()) self->onFolderSelected();
            },
            [weak] {
                if (auto self = weak.lock()) self->onFolderSelectCancelled();
            },
            sourceFile ? std::make_shared<platform::fs::File>(*sourceFile) : nullptr);
    } catch (const std::exception& e) {
        // If the browser could not be opened, neither callback will reset the flag; left set, it
        // would block each later press of the button.
        isFilePathBrowsing = false;
        Alert::show(e.what(), std::string("Error!"), {"OK"});
    }
}

void PopupCookieCopyingMac::onFolderSelectCancelled() { isFilePathBrowsing = false; }

void PopupCookieCopyingMac::onFolderSelected() {
    isFilePathBrowsing = false;
    if (isCopying) return;
    if (!sourceFile) {
        onCopyFailed("No folder of an older version was given.");
        return;
    }
    isCopying = true;
    std::weak_ptr<PopupCookieCopyingMac> weak = sharedAs<PopupCookieCopyingMac>();
    // Both paths are copied into the task as strings, so the worker never reads the dialog's
    // fields.
    const std::string from = *sourceFile;
    const std::string to = ZELQUpdater::userFolder()->nativePath();
    platform::fs::FileWorker::instance().submit([weak, from, to](const platform::fs::MainThreadPoster& main) {
        std::optional<std::string> error;
        CopyResult result;
        try {
            result = copyFolderMerging(from, to);
        } catch (const std::exception& e) {
            // The exception is reduced to its text here, so that the failure can travel to the
            // main thread along with the result.
            error = e.what();
        }
        // Flags, alerts and stored settings are handled on the main thread. If the dialog has been
        // destroyed by then, the outcome is dropped, although the files are already copied.
        main.post([weak, error, result] {
            auto self = weak.lock();
            if (!self) return;
            // After a failure, result still has its initial zeros, so this line is logged for
            // completed merges only.
            if (result.linksSkipped > 0)
                Logger::info("The older version's data held " + std::to_string(result.linksSkipped) +
                             " symbolic links; they were not copied");
            if (error) {
                self->onCopyFailed(*error);
            } else {
                self->onFilesCopied();
            }
        });
    });
}

void PopupCookieCopyingMac::onCopyFailed(const std::string& message) {
    isCopying = false;
    Logger::warning("The older version's data could not be copied: " + message);
    Alert::show(message, std::string("Error!"), {"OK"});
}

void PopupCookieCopyingMac::onFilesCopied() {
    isCopying = false;
    // The marker is stored only after a complete merge; a failed one leaves it untouched.
    SOController::saveProperty(SharedObjectConstants::IS_COOKIE_COPY_PROCESSED_FROM_KORVEL_2_TO_3,
                               platform::runtime::Value(true));
    // These calls come after the merge, when the copied files are already in the user folder.
    auto updater = ZELQUpdater::getInstance();
    updater->getSavedUserLogin();
    updater->getUpdaterPreferences();
    Event close(Event::CLOSE);
    onCloseWindow(close);
}

// Runs on both ticking and unticking, so clearing the box stores false again.
void PopupCookieCopyingMac::onDNSChange(Event&) {
    SOController::saveProperty(SharedObjectConstants::DNS_COOKIE_COPY_MESSAGE,
                               platform::runtime::Value(cbDoNotShow->selected()));
}

// Serves the window's close event as well as a successful copy. It does not stop a copy that is
// still running.
void PopupCookieCopyingMac::onCloseWindow(Event&) {
    PopUpManager::removePopUp(sharedAs<platform::display::DisplayObject>());
}

}  // namespace views::popups
