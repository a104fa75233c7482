/*
 * Drives text inputs, text areas, labels and forms the way a user and a program would, and checks
 * text, events, layout and leftover copies of a password. Keys and typed text go to the stage,
 * which passes them to whatever has the focus, so a control is added, validated by a frame and
 * focused before input is sent. Text set by code can be read from the control at once but reaches
 * the inner text field only at validation, which is why many checks come after a frame. The
 * clipboard is shared by the whole program and is reset before each test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiTestSupport.hpp"
#include "platform/display/Clipboard.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/runtime/Secret.hpp"
#include "platform/runtime/SecretAllocator.hpp"
#include "platform/ui/controls/Form.hpp"
#include "platform/ui/controls/FormItem.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/TextArea.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "support/HeapSecret.hpp"

using namespace platform::ui;
namespace display = platform::display;
using display::Keyboard;
using platform::runtime::Event;

class TextInputTest : public korvel::testing::UiTest {
protected:
    // The base fixture is set up first. The clipboard outlives a test, so without the reset a text
    // copied in one test could be pasted in the next.
    void SetUp() override {
        UiTest::SetUp();
        display::Clipboard::resetForTests();
    }
    // Adds an input to the stage and moves the focus to it. The frame comes before the focus so
    // that the input has been validated once. What takes the focus is the object stageFocusTarget
    // names, not necessarily the input itself. An input made earlier stays on the stage but no
    // longer gets the keys.
    std::shared_ptr<TextInput> focusedInput(const std::string& text = "") {
        auto input = std::make_shared<TextInput>(text);
        stage->addChild(input);
        frame();
        stage->setFocus(input->stageFocusTarget());
        return input;
    }
    // Sends a key press with Ctrl held and character code 0, so it acts as a shortcut and types
    // nothing.
    void ctrl(std::uint32_t key) {
        display::InputModifiers m;
        m.ctrl = true;
        stage->handleKeyDown(key, 0, m);
    }
    void clip(const std::string& text) {
        display::Clipboard::generalClipboard()->setData(display::ClipboardFormats::TEXT_FORMAT, text);
    }
    // The marker tells a clipboard without text from one that holds an empty string.
    std::string clipboard() {
        return display::Clipboard::generalClipboard()->getData(display::ClipboardFormats::TEXT_FORMAT).value_or("<empty>");
    }
};

TEST_F(TextInputTest, TypedAndPastedTextPassesTheRestrictionAndTheMaximum) {
    struct Case {
        const char* story;
        std::optional<std::string> restrict;
        // Zero stands for no limit: the first rows use it and expect their text whole.
        int maxChars;
        std::string typed, pasted;
        std::string expected;
    };
    // In the second row the range A-z runs through the character codes and so takes in the
    // brackets and the caret that lie between Z and a, while the escaped hyphen is a plain
    // character. The last row has 3 characters typed and room for 2 more, so only "de" of the
    // pasted "defgh" gets in.
    const std::vector<Case> cases{
        {"non-ASCII text arrives whole", std::nullopt, 0, "Grüße, Łódź 東京", "", "Grüße, Łódź 東京"},
        {"a pasted full stop and slash are dropped, a bracket between Z and a is kept", "A-z 0-9_\\-", 0, "",
         "my.list/[v2]^x", "mylist[v2]^x"},
        {"typing outside the restriction changes nothing", "0-9", 0, "a1b2", "", "12"},
        {"the maximum applies to typing and pasting alike", std::nullopt, 5, "abc", "defgh", "abcde"},
    };
    for (const auto& c : cases) {
        auto input = focusedInput();
        input->setRestrict(c.restrict);
        input->setMaxChars(c.maxChars);
        // Lets the restriction and the maximum reach the inner field before text arrives.
        frame();
        // The whole string arrives as one input event, so the restriction has to sort out single
        // characters: "a1b2" becomes "12".
        if (!c.typed.empty()) stage->handleTextInput(c.typed);
        if (!c.pasted.empty()) {
            clip(c.pasted);
            ctrl(Keyboard::V);
        }
        EXPECT_EQ(input->text(), c.expected) << c.story;
        stage->removeChild(input);
    }
}

TEST_F(TextInputTest, ClipboardRoundTripButNeverOutOfAPasswordField) {
    auto from = focusedInput("secret words");
    ctrl(Keyboard::A);
    ctrl(Keyboard::C);
    EXPECT_EQ(clipboard(), "secret words") << "Ctrl+A, Ctrl+C copies the text";
    // The new input takes the focus, so the paste goes here and the first input keeps its text.
    auto to = focusedInput();
    ctrl(Keyboard::V);
    EXPECT_EQ(to->text(), "secret words") << "Ctrl+V pastes it";
    ctrl(Keyboard::A);
    ctrl(Keyboard::X);
    EXPECT_EQ(to->text(), "") << "Ctrl+X cuts";
    EXPECT_EQ(clipboard(), "secret words");

    // A known text that a copy or a cut out of the password field would overwrite.
    clip("before");
    auto password = focusedInput("hunter2");
    password->setDisplayAsPassword(true);
    // Password display is applied by validation, so a frame runs before the shortcuts are sent.
    frame();
    ctrl(Keyboard::A);
    ctrl(Keyboard::C);
    ctrl(Keyboard::X);
    EXPECT_EQ(clipboard(), "before") << "a password is neither copied nor cut to the clipboard";
    // A refused cut must also leave the text in place, or the user would lose it without having it
    // on the clipboard.
    EXPECT_EQ(password->text(), "hunter2");
}

TEST_F(TextInputTest, ChangeIsRaisedForTypingAndForCode) {
    auto input = focusedInput();
    std::vector<std::string> seen;
    // Counts only events whose target is the input itself; reading text() inside the listener
    // shows that the new text is already there when the event is raised.
    input->addEventListener(Event::CHANGE, [&](Event& e) {
        if (e.target() == input.get()) seen.push_back(input->text());
    });
    int bubbledFromField = 0;
    // Listens at the top of the tree, where a bubbling event from the field inside the input would
    // arrive with another target.
    stage->addEventListener(Event::CHANGE, [&](Event& e) {
        if (e.target() != input.get()) ++bubbledFromField;
    });
    stage->handleTextInput("a");
    stage->handleTextInput("b");
    input->setText("xy");
    // Sets the same text again, which must raise nothing, so three entries are expected from four
    // changes.
    input->setText("xy");
    const std::vector<std::string> expected{"a", "ab", "xy"};
    EXPECT_EQ(seen, expected) << "each typed character and each real change by code, once";
    EXPECT_EQ(bubbledFromField, 0) << "the inner field's own event does not leak out";
    frame();
    EXPECT_EQ(input->textField()->text(), "xy") << "the code's text reaches the field at validation";
}

// The states have a fixed order: disabled hides an error, and an error hides the focus. Each step
// adds a condition without taking the earlier ones away, and the state is read without a frame
// between, so it has to be right at once.
TEST_F(TextInputTest, FocusAndErrorStates) {
    auto input = std::make_shared<TextInput>();
    stage->addChild(input);
    frame();
    EXPECT_EQ(input->currentState(), ControlState::Enabled);
    stage->setFocus(input->stageFocusTarget());
    EXPECT_EQ(input->currentState(), ControlState::Focused);
    input->setErrorString("This field is required.");
    EXPECT_EQ(input->currentState(), ControlState::Error) << "an error shows over the focus";
    input->setEnabled(false);
    EXPECT_EQ(input->currentState(), ControlState::Disabled);
}

TEST_F(TextInputTest, EnterSubmitsAFormFromAnInputButNotFromATextArea) {
    auto form = std::make_shared<Form>();
    auto name = std::make_shared<TextInput>();
    auto notes = std::make_shared<TextArea>();
    auto send = std::make_shared<Button>("Send");
    form->addChild(std::make_shared<FormItem>("Name", name));
    form->addChild(std::make_shared<FormItem>("Notes", notes));
    form->addChild(send);
    form->setSubmitButton(send);
    stage->addChild(form);
    frame();
    int submits = 0;
    form->addEventListener(ControlEvent::SUBMIT, [&](Event&) { ++submits; });
    stage->setFocus(name->stageFocusTarget());
    // 13 is the character code of a carriage return, sent along with the key code as a keyboard
    // would.
    stage->handleKeyDown(Keyboard::ENTER, 13);
    EXPECT_EQ(submits, 1) << "Enter in a one-line input submits";
    stage->setFocus(notes->stageFocusTarget());
    stage->handleKeyDown(Keyboard::ENTER, 13);
    EXPECT_EQ(submits, 1) << "Enter in a text area is a line break";
    EXPECT_EQ(notes->text(), "\n");
    // Brings the button's layout up to date before a point inside it is turned into stage
    // coordinates.
    send->validateNow();
    auto p = send->localToGlobal({5, 5});
    // A click is a press and a release at the same point, so both are sent.
    stage->handleMouseDown(p.x, p.y);
    stage->handleMouseUp(p.x, p.y);
    EXPECT_EQ(submits, 2) << "the submit button submits";
    // Added only now, so that the first Enter in this input still submitted.
    name->addEventListener(platform::display::KeyboardEvent::KEY_DOWN, [](Event& e) { e.preventDefault(); });
    stage->setFocus(name->stageFocusTarget());
    stage->handleKeyDown(Keyboard::ENTER, 13);
    EXPECT_EQ(submits, 2) << "an Enter a listener prevented does not submit";
}

TEST_F(TextInputTest, SettingTextOnlyInvalidatesSoATextAreaLaysOutOncePerValidation) {
    auto area = std::make_shared<TextArea>();
    area->setSize(200, 100);
    stage->addChild(area);
    frame();
    // The count already includes the first layout, so the test measures the difference and not an
    // absolute number.
    const auto before = area->textApplications();
    std::string log;
    // Each round replaces the whole text with a longer one. If setText laid out at once, this
    // would cost 500 layouts of a growing text; it must only mark the area, and the next frame
    // lays out the last text.
    for (int i = 0; i < 500; ++i) {
        log += "line " + std::to_string(i) + "\n";
        area->setText(log);
    }
    frame();
    EXPECT_EQ(area->textApplications(), before + 1) << "five hundred replacements, one layout";
    // Five hundred lines of 16 pixels make about 8000 pixels of text in an area 100 high.
    EXPECT_GT(area->maxScrollY(), 0) << "the long text scrolls";

    auto label = std::make_shared<Label>();
    stage->addChild(label);
    frame();
    // The thousand texts may cost the next frame only one validation, and the last one, "count
    // 999", is what the field shows.
    for (int i = 0; i < 1000; ++i) label->setText("count " + std::to_string(i));
    const auto validations = label->validationCount();
    frame();
    EXPECT_EQ(label->validationCount(), validations + 1);
    EXPECT_EQ(label->textField()->text(), "count 999");
}

TEST_F(TextInputTest, LabelsMeasureTheirTextAndWrapWithinAGivenWidth) {
    auto label = std::make_shared<Label>("abc");
    // Validated by hand because the label is on no stage. Three characters give 3 * 10 + 4 = 34
    // wide, and one line gives 16 + 4 = 20 high.
    label->validateNow();
    // Ten pixels a character and 16 a line, with the text field's 2-pixel gutter all round.
    EXPECT_EQ(label->width(), 34);
    EXPECT_EQ(label->height(), 20);
    auto wrapped = std::make_shared<Label>("aaaa bbbb cccc");
    wrapped->setWordWrap(true);
    // The gutter leaves 60 pixels, or six characters. Two words with their space need 90, so each
    // word gets a line of its own.
    wrapped->setWidth(64);
    wrapped->validateNow();
    EXPECT_EQ(wrapped->textField()->numLines(), 3) << "three words in three lines";
    EXPECT_EQ(wrapped->height(), 3 * 16 + 4);
    auto html = std::make_shared<Label>();
    // The tags become formats and do not count as characters, so positions 0 to 4 of the plain
    // text cover the word "bold".
    html->setHtmlText("<b>bold</b> and <u>under</u>");
    html->validateNow();
    EXPECT_EQ(html->textField()->text(), "bold and under");
    EXPECT_EQ(html->textField()->getTextFormat(0, 4).bold, true);
}

TEST_F(TextInputTest, TextAreaScrollsToKeepTheCaretInView) {
    auto area = std::make_shared<TextArea>();
    area->setSize(200, 100);
    area->setPadding(0);
    stage->addChild(area);
    frame();
    stage->setFocus(area->stageFocusTarget());
    for (int i = 0; i < 20; ++i) {
        stage->handleTextInput("line");
        stage->handleKeyDown(Keyboard::ENTER, 13);
        frame();
    }
    EXPECT_EQ(area->scrollY(), area->maxScrollY()) << "typing at the end keeps the end in view";
    EXPECT_GT(area->scrollY(), 0);
    display::InputModifiers m;
    m.ctrl = true;
    // Ctrl+Home moves the caret to the very start of the text, not only to the start of its line.
    stage->handleKeyDown(Keyboard::HOME, 0, m);
    frame();
    EXPECT_EQ(area->scrollY(), 0) << "the caret at the start brings the start back";
}

TEST_F(TextInputTest, ALabelTooSmallForItsTextEndsItWithAnEllipsisAndOffersItWholeAsToolTip) {
    // Ten pixels a character; the text field's gutter takes four of the width.
    struct Case {
        const char* story;
        std::string text;
        bool wrap;
        double width;
        std::optional<double> maxHeight;
        bool truncated;
        double height;
    };
    // A width of 104 leaves room for ten characters: "fw-01" needs 50 pixels, the 16-character
    // identifier 160. A width of 64 leaves six characters, so a ten-letter word cannot fit even on
    // a line of its own. Three wrapped lines need 3 * 16 + 4 = 52, which the last row limits to
    // 40.
    for (const Case& c : std::vector<Case>{
             {"an identifier that fits its column", "fw-01", false, 104, std::nullopt, false, 20},
             {"an identifier wider than its column", "fw-nyc-edge-0001", false, 104, std::nullopt, true, 20},
             {"wrapped words that fit, however many lines", "aaaa bbbb cccc", true, 64, std::nullopt, false, 52},
             {"a word wider than the wrapped column", "aaaaaaaaaa b", true, 64, std::nullopt, true, 20},
             {"wrapped lines below the label's maximum height", "aaaa bbbb cccc", true, 64, 40, true, 40},
         }) {
        SCOPED_TRACE(c.story);
        auto label = std::make_shared<Label>(c.text);
        label->setWordWrap(c.wrap);
        label->setWidth(c.width);
        // Set only when the row has one, so the other labels grow with their lines.
        if (c.maxHeight) label->setMaxHeight(*c.maxHeight);
        stage->addChild(label);
        frame();
        EXPECT_EQ(label->isTruncated(), c.truncated);
        EXPECT_EQ(label->height(), c.height);
        EXPECT_LE(label->textField()->textWidth(), c.width - 4) << "nothing runs out of the label";
        // Compared with the complete text of the row, so a tool tip made from the shortened text
        // would fail.
        EXPECT_EQ(label->toolTip(), c.truncated ? std::optional<std::string>(c.text) : std::nullopt);
        // Wide enough again: whole, and the tool tip it gave itself is gone.
        label->setWidth(400);
        // At this width each text fits on one line, so even the row with a maximum height has
        // nothing left to cut.
        frame();
        EXPECT_FALSE(label->isTruncated());
        EXPECT_EQ(label->toolTip(), std::nullopt);
        stage->removeChild(label);
    }
    auto own = std::make_shared<Label>("fw-nyc-edge-0001");
    // Set before the label finds out that it is too narrow, so the automatic tool tip meets one
    // that is already there.
    own->setToolTip("Firewall at the NYC edge");
    own->setWidth(64);
    stage->addChild(own);
    frame();
    EXPECT_TRUE(own->isTruncated());
    EXPECT_EQ(own->toolTip(), "Firewall at the NYC edge") << "the owner's tool tip stays";
}

// The two rows differ only in their label text, so a difference in x can come only from the empty
// label.
TEST_F(TextInputTest, AFormItemWithoutTextPutsItsFieldInTheColumnOfFields) {
    auto form = std::make_shared<Form>();
    auto named = std::make_shared<TextInput>();
    auto unnamed = std::make_shared<TextInput>();
    auto first = std::make_shared<FormItem>("Check For Update Every", named, false);
    auto second = std::make_shared<FormItem>("", unnamed, false);
    for (const auto& item : {first, second}) {
        item->setTextPosition(RelativePosition::Left);
        item->setGap(8);
        form->addChild(item);
    }
    stage->addChild(form);
    frame();
    // Shows that the label column takes up space. Without this check both fields could sit at 0
    // and the comparison below would still pass.
    EXPECT_GT(named->x(), 0);
    EXPECT_EQ(unnamed->x(), named->x()) << "a row with an empty label lines up with the others, not under the labels";
}

TEST_F(TextInputTest, APasswordFieldKeepsNoCopyOfWhatItNoLongerShows) {
    // The test looks for leftovers in freed memory, so it means something only where the allocator
    // wipes what is freed.
    if (!platform::runtime::wipesFreedMemory()) GTEST_SKIP() << "a sanitizer build's allocator does not wipe";
    using korvel::testing::HeapSecret;
    struct Case {
        const char* story;
        std::function<void(TextInput&)> change;
    };
    // Each row takes the password out of the field by a different route, since setting text,
    // deleting and typing over a selection may each replace the stored text in their own way.
    const std::vector<Case> cases{
        {"cleared by the program after a sign-in", [](TextInput& input) { input.setText(""); }},
        {"replaced by a shorter text", [](TextInput& input) { input.setText("x"); }},
        {"deleted with Backspace",
         [this](TextInput&) {
             // One key press per character, with the caret at the end after typing, so the field
             // ends up empty.
             for (std::size_t i = 0; i < HeapSecret::LENGTH; ++i) stage->handleKeyDown(Keyboard::BACKSPACE, 0, {});
         }},
        {"selected and typed over",
         [this](TextInput&) {
             ctrl(Keyboard::A);
             stage->handleTextInput("y");
         }},
    };
    for (const auto& c : cases) {
        // Declared outside the inner block so that it outlives the input and can still be asked
        // once the input is gone.
        HeapSecret password;
        {
            auto input = focusedInput();
            input->setDisplayAsPassword(true);
            frame();
            std::string clear = password.clearText();
            // Typed one character at a time with a frame after each, so that the field passes
            // through every shorter text and any storage it outgrows on the way is covered by the
            // check too.
            for (char typed : clear) {
                stage->handleTextInput(std::string(1, typed));
                frame();
            }
            // The test's own copy has to go first, or the check would find that one and blame the
            // field.
            platform::runtime::wipe(clear);
            {
                // As a sign-in takes it; the Secret wipes its copy when it goes.
                const platform::runtime::Secret read(input->text());
                ASSERT_EQ(read.size(), HeapSecret::LENGTH) << c.story;
            }
            c.change(*input);
            frame();
            // Asked after a frame, so the change has also reached the inner field, while the input
            // is still on the stage and still held here.
            EXPECT_FALSE(password.inHeap()) << c.story << ": while the field is still shown";
            // Takes the input off the stage; the last reference held by this test goes at the end
            // of the block.
            stage->removeChild(input);
        }
        // One more frame after the input was let go, so that work still waiting for it is done
        // before the second check.
        frame();
        EXPECT_FALSE(password.inHeap()) << c.story << ": once the field is gone";
    }
}
