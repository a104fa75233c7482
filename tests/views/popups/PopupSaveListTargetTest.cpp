/*
 * Drives the save-list dialog as a user would and records what it hands to its callback. A name
 * passes two gates: the field drops forbidden characters as they are typed or pasted, and
 * submitting checks the whole text, which is then either refused with an alert or passed on. Text
 * set by program skips the first gate, which is how the tests reach the second. The list updater
 * is also called directly, to show that it applies the same rules without the dialog. Opened
 * dialogs and alerts are global state, so the looping tests clear them after each case.
 */
#include <gtest/gtest.h>

#include "platform/display/Clipboard.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "views/LibraryTest.hpp"
#include "views/popups/PopupSaveListTarget.hpp"

namespace korvel::testing {
namespace {

using platform::runtime::Event;
using qorxScripts::managers::ZELQUpdater;
using views::popups::PopupSaveListTarget;

// One call of the dialog's callback. The fields are filled by position, so their order must match
// the callback's arguments.
struct Saved {
    bool isAppMaintained;
    std::string filename;
};

class SaveListDialog : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        platform::display::Clipboard::resetForTests();
    }
    // Empties the record of saves first, so a size of 1 later means that this dialog saved once,
    // whatever earlier dialogs did. The callback writes into the fixture, and two frames pass
    // before the caller gets the dialog.
    std::shared_ptr<PopupSaveListTarget> openDialog() {
        saved.clear();
        auto dialog = PopupSaveListTarget::open([this](bool app, const std::string& name) {
            saved.push_back({app, name});
        });
        frame();
        frame();
        return dialog;
    }
    // Sends the text through the stage to the focused field, so the field's character filter
    // applies. Calling setText on the field would bypass it.
    void typeInto(const std::shared_ptr<platform::ui::TextInput>& field, const std::string& text) {
        stage->setFocus(field->stageFocusTarget());
        stage->handleTextInput(text);
    }
    // Pastes with Ctrl+V through the stage. The clipboard must be filled before the key goes down,
    // and the character code is 0 because the key and its modifier carry the command.
    void paste(const std::shared_ptr<platform::ui::TextInput>& field, const std::string& text) {
        stage->setFocus(field->stageFocusTarget());
        platform::display::Clipboard::generalClipboard()->setData(platform::display::ClipboardFormats::TEXT_FORMAT,
                                                                  text);
        platform::display::InputModifiers ctrl;
        ctrl.ctrl = true;
        stage->handleKeyDown(platform::display::Keyboard::V, 0, ctrl);
    }
    void submit(const std::shared_ptr<PopupSaveListTarget>& dialog) {
        click(dialog->btnSubmit);
        frame();
    }
    std::vector<Saved> saved;
};

TEST_F(SaveListDialog, TheNameRulesDecideWhatIsSavedAndWhatIsRefusedWithAnError) {
    struct Case {
        const char* story;
        std::string name;  // set as the field's text, as a paste or a program might
        std::optional<std::string> error;
    };
    // The explicit length 3 keeps the NUL and the b, since a plain literal would end at the NUL
    // and test the valid name "a". The limit comes from the suffix: 250 characters plus the five
    // of ".zelq" make 255, the usual longest file name, and 251 would make 256.
    const std::vector<Case> cases{
        {"an untouched field is refused", "", ZELQUpdater::LIST_NAME_REQUIRED_ERROR},
        {"spaces only count as empty", "    ", ZELQUpdater::LIST_NAME_REQUIRED_ERROR},
        {"spaces around a name are kept and passed on", "  Office  ", std::nullopt},
        {"a slash would leave the folder", "a/b", ZELQUpdater::LIST_NAME_CHARACTER_ERROR},
        {"a NUL would cut the name short", std::string("a\0b", 3), ZELQUpdater::LIST_NAME_CHARACTER_ERROR},
        {"a name as long as a file name may be", std::string(250, 'n'), std::nullopt},
        {"one character more cannot be a file name with its suffix", std::string(251, 'n'),
         ZELQUpdater::LIST_NAME_LENGTH_ERROR},
        {"characters between Z and a are names like others", "[v2]^_`\\", std::nullopt},
    };
    for (const auto& c : cases) {
        auto dialog = openDialog();
        // Set directly, so that a slash or NUL reaches the check on submitting instead of being
        // dropped by the field.
        dialog->txtFileName->setText(c.name);
        submit(dialog);
        if (c.error) {
            EXPECT_TRUE(saved.empty()) << c.story;
            EXPECT_EQ(alertsShown(), std::vector<std::string>{"Error!: " + *c.error}) << c.story;
            EXPECT_TRUE(platform::ui::PopUpManager::isPopUp(dialog.get()))
                << c.story << ": the dialog stays to be mended";
        } else {
            ASSERT_EQ(saved.size(), 1u) << c.story;
            EXPECT_EQ(saved[0].filename, c.name) << c.story << ": the name as typed, without the suffix";
            EXPECT_TRUE(alertsShown().empty()) << c.story;
            EXPECT_FALSE(platform::ui::PopUpManager::isPopUp(dialog.get())) << c.story << ": a saved dialog closes";
        }
        // A refused case leaves the dialog and its alert open. They must go, because the next case
        // compares the complete list of alerts.
        platform::ui::PopUpManager::removeAllPopUps();
        frame();
    }
}

TEST_F(SaveListDialog, TheListUpdaterRefusesTheSameNamesWhenAskedToSaveDirectly) {
    struct Case {
        const char* story;
        std::string name;
        std::optional<std::string> error;
    };
    // The good name has to stay last. The refused cases expect an empty folder, and the folder is
    // not emptied between cases, so one placed after "Office" would count its file.
    const std::vector<Case> cases{
        {"spaces only would make a file of spaces", "   ", ZELQUpdater::LIST_NAME_REQUIRED_ERROR},
        {"a slash is refused, not turned into another name", "a/b", ZELQUpdater::LIST_NAME_CHARACTER_ERROR},
        {"a NUL likewise", std::string("a\0b", 3), ZELQUpdater::LIST_NAME_CHARACTER_ERROR},
        {"a name too long for a file", std::string(251, 'n'), ZELQUpdater::LIST_NAME_LENGTH_ERROR},
        {"a good name is stored", "Office", std::nullopt},
    };
    start();
    settle();
    // The folder must exist even when nothing is stored, because iterating over a missing
    // directory throws.
    std::filesystem::create_directories(userFolder());
    for (const auto& c : cases) {
        updater->saveUrbitaryFileSys(c.name);
        // A refused name gets the same time to produce a file as a good one, so an empty folder
        // means a refusal and not a save still under way.
        settle();
        advance(600);
        settle();
        // Counts all entries, whatever their names, so a bad name that was changed and then stored
        // would show up too. The empty braces become the end iterator.
        const auto stored = std::distance(std::filesystem::directory_iterator(userFolder()), {});
        if (c.error) {
            EXPECT_EQ(stored, 0) << c.story;
            EXPECT_EQ(alertsShown(), std::vector<std::string>{"Error!: " + *c.error}) << c.story;
        } else {
            EXPECT_TRUE(std::filesystem::exists(userFolder() / "Office.zelq")) << c.story;
            EXPECT_TRUE(alertsShown().empty()) << c.story;
        }
        platform::ui::PopUpManager::removeAllPopUps();
        frame();
    }
}

TEST_F(SaveListDialog, TypedAndPastedTextKeepOnlyTheCharactersANameMayHold) {
    struct Case {
        const char* story;
        std::string typed, pasted, expected;
    };
    const std::vector<Case> cases{
        {"a full stop and a slash are dropped when typed", "my.list/v2", "", "mylistv2"},
        {"and when pasted", "", "my.list/v2", "mylistv2"},
        {"a pasted NUL or line break never reaches the name", "", std::string("a\0b\nc", 5), "abc"},
        {"brackets, caret and backslash lie between Z and a", "", "[x]^\\y", "[x]^\\y"},
        {"spaces, digits, hyphens and underscores stay", "Site 12_a-b", "", "Site 12_a-b"},
    };
    for (const auto& c : cases) {
        auto dialog = openDialog();
        // Each case fills only one of the two texts, and the empty one is skipped so that the
        // other route is tested alone.
        if (!c.typed.empty()) typeInto(dialog->txtFileName, c.typed);
        if (!c.pasted.empty()) paste(dialog->txtFileName, c.pasted);
        EXPECT_EQ(dialog->txtFileName->text(), c.expected) << c.story;
        platform::ui::PopUpManager::removeAllPopUps();
        frame();
    }
}

TEST_F(SaveListDialog, TheFirstChoiceIsTheDefaultAndTheSecondAsksForASeparateLocation) {
    auto dialog = openDialog();
    dialog->txtFileName->setText("Office");
    submit(dialog);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved[0].isAppMaintained) << "untouched radios keep the list in the program's storage";

    // Opening a second dialog clears the earlier save, so the entry read below belongs to this
    // one.
    dialog = openDialog();
    dialog->txtFileName->setText("Office");
    // Items count from zero, so this is the second choice. It has to be made before submitting,
    // when the callback receives it.
    click(dialog->rgSaveChoice->getItemAt(1));
    submit(dialog);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_FALSE(saved[0].isAppMaintained);
    EXPECT_EQ(dialog->title().value_or(""), "Save List");
}

TEST_F(SaveListDialog, EnterSubmitsOnceAndClosingOtherwiseSavesNothing) {
    auto dialog = openDialog();
    int raised = 0;
    // Counts the dialog's own event, not the callback, so a repeated event would show even if
    // nothing more were saved.
    dialog->addEventListener(PopupSaveListTarget::EVENT_SET_SAVELIST_PREF, [&raised](Event&) { ++raised; });
    typeInto(dialog->txtFileName, "Office");
    stage->handleKeyDown(platform::display::Keyboard::ENTER, 13);
    frame();
    EXPECT_EQ(raised, 1) << "Enter in the name field submits";
    // Calls the handler directly, as a late second submit would. The local pointer keeps the
    // dialog alive after it has closed.
    dialog->onFormSubmit(*std::make_shared<Event>("submit"));
    EXPECT_EQ(raised, 1) << "a dialog that has submitted cannot raise a second event";

    // 0 closes with the button and 1 with Escape while the name field has the focus. A valid name
    // is filled in first, so that an empty record comes from the closing and not from a refused
    // name.
    for (const auto closing : {0, 1}) {
        auto other = openDialog();
        other->txtFileName->setText("Office");
        frame();
        if (closing == 0) click(other->closeButton);
        else {
            stage->setFocus(other->txtFileName->stageFocusTarget());
            stage->handleKeyDown(platform::display::Keyboard::ESCAPE, 27);
        }
        frame();
        EXPECT_TRUE(saved.empty()) << (closing == 0 ? "the close button" : "Escape") << " saves nothing";
        EXPECT_FALSE(platform::ui::PopUpManager::isPopUp(other.get()));
    }
}

}  // namespace
}  // namespace korvel::testing
