// Renderings of the library screens with the product's theme and real text, for a person to look
// at: the Load List screen with a few stored lists, and the Save List dialog over it.
#include <gtest/gtest.h>

#include "views/LibraryTest.hpp"
#include "views/popups/PopupSaveListTarget.hpp"

namespace korvel::testing {
namespace {

class LibraryLook : public LibraryTest {};

TEST_F(LibraryLook, TheLoadListScreenAndTheSaveListDialog) {
    useProductLook();
    plant("Site-03-07-2024.zelq");
    plant("Main-01-15-2024.zelq");
    plant("Branch-offices-with-a-rather-long-name-02-01-2024.zelq");
    plant("Lab-11-30-2026.zelq");
    start();
    settle();
    updater->zelqBookmarkMap["Main-01-15-2024.zelq"] = true;
    updater->saveZELQBookmark(nullptr);
    showScreen(1100, 560);
    screen->setX(14);
    screen->setY(14);
    showListing();
    updater->checkZELQAges();
    updater->onZELQLoad(updater->zelqFileListAC->get(1));
    settle();
    screen->gridZELQ->setInvalid(platform::ui::InvalidationFlag::Data);
    screen->onZELQFilesDeleted(*std::make_shared<platform::runtime::Event>("shown"));
    frame();
    render("library-load-list.png", "Load List screen");

    click(screen->btnCheckForUpdate);
    screen->txtLoginUsername->setText("lists@example.com");
    render("library-load-list-login.png", "Load List screen, login strip");

    auto dialog = views::popups::PopupSaveListTarget::open({});
    frame();
    dialog->txtFileName->setText("Office copy");
    render("library-save-list.png", "Save List dialog");
}

}  // namespace
}  // namespace korvel::testing
