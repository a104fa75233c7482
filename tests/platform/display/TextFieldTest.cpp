/*
 * Drives a text field directly and through the stage that routes mouse, key, text and composition
 * input to it. The fixture puts one 200 by 20 input field at (20, 30) on a 400 by 300 stage, and
 * its layout engine has fixed character sizes, so expected positions can be worked out by hand.
 * Stage calls go in; text, caret, selection, change count, cursor and the window's text-input flag
 * are read back. Typed input goes to the focused object, so tests that type click the field first.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include "platform/display/Clipboard.hpp"
#include "platform/display/DisplayContext.hpp"
#include "platform/display/DisplayErrors.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/Mouse.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextEvent.hpp"
#include "platform/display/TextField.hpp"
#include "platform/text/FixedAdvanceTextLayoutEngine.hpp"
#include "support/VirtualTime.hpp"

using namespace platform::display;
using platform::runtime::Event;

namespace {

// Stands in for the native window and only remembers the flag, so a test can see when the stage
// switches text input on for a focused field and off again.
class FakeWindow : public StageWindow {
public:
    bool textInputEnabled() const override { return on; }
    void setTextInputEnabled(bool v) override { on = v; }
    bool on = false;
};

// Every character 10 wide, every line 16 high (12 ascent, 4 descent), 2 pixels of gutter.
std::shared_ptr<const platform::text::TextLayoutEngine> fixedEngine() {
    return std::make_shared<platform::text::FixedAdvanceTextLayoutEngine>(10, 12, 4);
}

}  // namespace

class TextFieldTest : public korvel::testing::VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        // The clipboard is reached through a static accessor and outlives a single test, so it is
        // reset before each one.
        Clipboard::resetForTests();
        stage = Stage::create(400, 300);
        stage->setWindow(window);
        field = std::make_shared<TextField>(fixedEngine());
        field->setX(20);
        field->setY(30);
        field->setWidth(200);
        field->setHeight(20);
        field->setType(TextFieldType::Input);
        stage->addChild(field);
        // Counts edits made by the user; the tests below expect setText() and an uncommitted
        // composition to leave the count alone.
        field->addEventListener(Event::CHANGE, [this](Event&) { ++changes; });
    }
    void clickField() {
        // Stage coordinates: 5 pixels right of and below the field's corner at (20, 30), so the
        // press lands inside it and gives it the focus.
        stage->handleMouseDown(25, 35);
        stage->handleMouseUp(25, 35);
    }

    // Members are destroyed in reverse order, so the field and the stage go before the display
    // context and this window.
    std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();
    // The cursor choice is the test's own, and goes after the stage.
    platform::display::DisplayContext display;
    StagePtr stage;
    TextFieldPtr field;
    int changes = 0;
};

TEST_F(TextFieldTest, GeometryAndMeasuresWithTheFixedAdvanceEngine) {
    field->setType(TextFieldType::Dynamic);
    field->setMultiline(true);
    field->setText("ab\ncde");
    EXPECT_EQ(field->numLines(), 2);
    // The widest line counts, without the gutter: "cde" is 3 * 10 = 30, and two lines are 2 * 16 =
    // 32 high.
    EXPECT_DOUBLE_EQ(field->textWidth(), 30);
    EXPECT_DOUBLE_EQ(field->textHeight(), 32);
    // Index 1 is "b": 2 of gutter plus one character gives x 12. Index 4 is "d", because the
    // newline takes index 2, and it sits one line lower, at 2 + 16 = 18.
    EXPECT_EQ(field->getCharBoundaries(1), Rectangle(12, 2, 10, 16));
    EXPECT_EQ(field->getCharBoundaries(4), Rectangle(12, 18, 10, 16));
    // An index past the text yields an empty result, while the line queries below throw for a line
    // that does not exist.
    EXPECT_FALSE(field->getCharBoundaries(99));
    EXPECT_EQ(field->getLineIndexOfChar(4), 1);
    EXPECT_EQ(field->getLineOffset(1), 3);
    // The newline belongs to the line it ends, so "ab" has length 3 and the next line starts at
    // offset 3.
    EXPECT_EQ(field->getLineLength(0), 3);
    EXPECT_EQ(field->getLineText(1), "cde");
    EXPECT_EQ(field->getCharIndexAtPoint(15, 25), 4);
    // The point lies level with the first line but right of its last character, which counts as no
    // character.
    EXPECT_EQ(field->getCharIndexAtPoint(150, 10), -1);
    EXPECT_THROW(field->getLineOffset(5), RangeError);
    EXPECT_THROW(field->getLineMetrics(-1), RangeError);

    // Auto-size follows the text, in the field's width and the display object's bounds.
    field->setAutoSize(TextFieldAutoSize::Left);
    field->setText("four");
    // Four characters plus the gutter on both sides: 4 * 10 + 2 * 2 = 44. The height of 20 is
    // likewise 16 + 2 * 2.
    EXPECT_DOUBLE_EQ(field->width(), 44);
    EXPECT_EQ(field->getBounds(stage.get()), Rectangle(20, 30, 44, 20));
    // Code points, not bytes.
    field->setText("€€");
    EXPECT_EQ(field->length(), 2);
    EXPECT_DOUBLE_EQ(field->width(), 24);
}

TEST_F(TextFieldTest, TextWithMarkupCharactersShowsAsWritten) {
    field->setText("1 < 2 & <b>3</b>");
    EXPECT_EQ(field->text(), "1 < 2 & <b>3</b>");
    EXPECT_EQ(field->length(), 16);
    auto copy = std::make_shared<TextField>(fixedEngine());
    // A round trip: htmlText() has to escape the markup characters, or parsing here would turn the
    // written tags into formatting.
    copy->setHtmlText(field->htmlText());
    EXPECT_EQ(copy->text(), "1 < 2 & <b>3</b>");
    copy->setHtmlText("<font color=\"#FF0000\">a &lt; b</font><br><b>c&amp;d</b>");
    EXPECT_EQ(copy->text(), "a < b\nc&d");
    EXPECT_EQ(copy->getTextFormat(0, 1).color, 0xFF0000u);
    // The line break becomes one newline at index 5, so the range from 6 to 7 covers "c", the
    // first bold character.
    EXPECT_EQ(copy->getTextFormat(6, 7).bold, true);
}

TEST_F(TextFieldTest, TypingThroughTheStageEditsAndRaisesChange) {
    clickField();
    EXPECT_EQ(stage->focus(), field);
    EXPECT_TRUE(window->on);
    stage->handleTextInput("héllo");  // one code point for é
    EXPECT_EQ(field->text(), "héllo");
    EXPECT_EQ(field->caretIndex(), 5);
    stage->handleKeyDown(Keyboard::BACKSPACE, 8);
    // Backspace left "héll" with the caret at 4; shift and left extend the selection back over the
    // last "l".
    stage->handleKeyDown(Keyboard::LEFT, 0, InputModifiers{.shift = true});
    EXPECT_EQ(field->selectedText(), "l");
    stage->handleTextInput("p");
    EXPECT_EQ(field->text(), "hélp");
    // The insertion, the backspace and the typing over the selection make three: moving the
    // selection raises nothing, and a replacement counts once.
    EXPECT_EQ(changes, 3);
    // A listener that takes the key or the text first leaves the field alone.
    auto token = field->addEventListener(TextEvent::TEXT_INPUT, [](Event& e) { e.preventDefault(); });
    stage->handleTextInput("x");
    EXPECT_EQ(field->text(), "hélp");
    // Without this the listener would go on cancelling the text typed below.
    field->removeEventListener(token);
    // Select all, then type over it.
    stage->handleKeyDown(Keyboard::A, 'a', InputModifiers{.ctrl = true});
    EXPECT_EQ(field->selectedText(), "hélp");
    stage->handleTextInput("new");
    EXPECT_EQ(field->text(), "new");
    // A press on the field's empty part puts the caret at the end.
    stage->handleMouseDown(200, 35);
    stage->handleMouseUp(200, 35);
    EXPECT_EQ(field->caretIndex(), 3);
    // Focus elsewhere switches text input off again.
    stage->setFocus(nullptr);
    EXPECT_FALSE(window->on);
}

// The field's drawing alone, focused with the caret on, as black pixels on white: one row as
// text, "#" where something is drawn.
std::string drawnRow(const TextField& field, int y, int width = 80) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, 40);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // A new image surface starts out black, so black drawing would not show without the white
    // ground.
    cairo_paint(cr);
    platform::text::TextDrawOptions options;
    // Focus and caret are set by hand, so the row does not depend on the stage's focus or the
    // blink phase.
    options.focused = true;
    options.caretVisible = true;
    field.model().draw(cr, 0, 0, options);
    // Cairo requires a flush before the pixels are read directly.
    cairo_surface_flush(surface);
    std::string row;
    const auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int x = 0; x < width; ++x) {
        // Rows are stride bytes apart, which may exceed width * 4. Each pixel is a 32-bit word
        // whose upper 8 bits are unused, hence the mask on the next line.
        const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
        row += (pixel & 0xFFFFFF) == 0xFFFFFF ? '.' : '#';
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return row;
}

TEST_F(TextFieldTest, AnInputMethodsCompositionShowsUnderlinedAtTheCaretUntilItIsCommitted) {
    clickField();
    stage->handleTextInput("ab");
    // The number is the caret's place within the composition: 1 puts it after "x". The underline
    // starts after "ab", at 2 + 20 = 22, and runs for 30 pixels.
    stage->handleTextEditing("xyz", 1);
    EXPECT_EQ(field->compositionText(), "xyz");
    EXPECT_EQ(field->text(), "ab") << "the composition is no part of the text";
    EXPECT_EQ(changes, 1) << "and no change";
    // Characters are 10 wide after a 2-pixel gutter; the underline lies one pixel under the
    // ascent (y 15), the caret is one pixel wide at its insertion point.
    EXPECT_EQ(drawnRow(*field, 15).substr(0, 56), std::string(22, '.') + std::string(30, '#') + "....")
        << "only the three composed characters are underlined";
    // At 2 + 20 + 10 = 32 the caret is hidden in the underline's own row, so a row above it is
    // examined.
    EXPECT_EQ(drawnRow(*field, 8)[32], '#') << "the caret stands after the first composed character";

    stage->handleTextEditing("xy", 2);
    // Two characters underline columns 22 to 41 and the caret takes column 42, which makes 21
    // marks in a run.
    EXPECT_EQ(drawnRow(*field, 15).substr(0, 46), std::string(22, '.') + std::string(21, '#') + "...")
        << "the caret at the composition's end, right after its underline";
    stage->handleTextInput("XY");  // the method commits
    EXPECT_EQ(field->text(), "abXY");
    EXPECT_EQ(field->compositionText(), "");
    EXPECT_EQ(drawnRow(*field, 15), std::string(42, '.') + "#" + std::string(37, '.'))
        << "committed text is not underlined: only the caret crosses the row";

    stage->handleTextEditing("q", 1);
    stage->handleTextEditing("", 0);
    EXPECT_EQ(field->compositionText(), "") << "an empty composition ends it";
    stage->handleTextEditing("q", 1);
    stage->setFocus(nullptr);
    EXPECT_EQ(field->compositionText(), "") << "so does leaving the field";
    EXPECT_EQ(field->text(), "abXY");

    field->setType(TextFieldType::Dynamic);
    stage->setFocus(field);
    stage->handleTextEditing("q", 1);
    EXPECT_EQ(field->compositionText(), "") << "a field that takes no input shows none";
}

TEST_F(TextFieldTest, RestrictionAndMaximumApplyToTypingAndPasting) {
    field->setRestrict("0-9.");
    field->setMaxChars(6);
    clickField();
    stage->handleTextInput("a1b2");
    EXPECT_EQ(field->text(), "12");
    Clipboard::generalClipboard()->setData(ClipboardFormats::TEXT_FORMAT, "x3.4y56789");
    stage->handleKeyDown(Keyboard::V, 'v', InputModifiers{.ctrl = true});
    // The restriction is applied before the maximum: the paste becomes "3.456789", and the four
    // free places take "3.45". Cutting to four characters first would have left only "3.4".
    EXPECT_EQ(field->text(), "123.45");
    // Code set by the program is not restricted.
    field->setText("abc");
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(TextFieldTest, ClipboardRequestsCopyCutAndKeepPasswordsOff) {
    field->setText("secret");
    clickField();
    stage->handleKeyDown(Keyboard::A, 'a', InputModifiers{.ctrl = true});
    stage->handleKeyDown(Keyboard::C, 'c', InputModifiers{.ctrl = true});
    EXPECT_EQ(Clipboard::generalClipboard()->getData(ClipboardFormats::TEXT_FORMAT), "secret");
    stage->handleKeyDown(Keyboard::X, 'x', InputModifiers{.ctrl = true});
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(changes, 1);

    // Removes the "secret" left by the cut above, so that an empty clipboard below shows that the
    // password was not copied.
    Clipboard::generalClipboard()->clear();
    field->setDisplayAsPassword(true);
    field->setText("hunter2");
    stage->handleKeyDown(Keyboard::A, 'a', InputModifiers{.ctrl = true});
    stage->handleKeyDown(Keyboard::C, 'c', InputModifiers{.ctrl = true});
    stage->handleKeyDown(Keyboard::X, 'x', InputModifiers{.ctrl = true});
    EXPECT_FALSE(Clipboard::generalClipboard()->getData(ClipboardFormats::TEXT_FORMAT));
    EXPECT_EQ(field->text(), "hunter2");
}

TEST_F(TextFieldTest, CursorFocusAndTabReachOnlyWhatTakesText) {
    auto label = std::make_shared<TextField>(fixedEngine());
    label->setText("label");
    label->setSelectable(false);
    label->setY(100);
    stage->addChild(label);
    stage->handleMouseMove(25, 35);
    EXPECT_EQ(stage->currentCursor(), MouseCursor::IBEAM);
    stage->handleMouseMove(25, 105);
    EXPECT_EQ(stage->currentCursor(), MouseCursor::ARROW);
    stage->handleMouseDown(25, 105);
    EXPECT_EQ(stage->focus(), nullptr);
    stage->handleKeyDown(Keyboard::TAB, 9);
    // Tab starts with nothing focused and passes over the label, which cannot be selected.
    EXPECT_EQ(stage->focus(), field);
}

TEST_F(TextFieldTest, CaretBlinksOnTheFrameLoopClockWhileFocused) {
    stage->renderIfNeeded();
    clickField();
    // Clears the redraw that focusing asked for, so the one seen after the interval comes from the
    // blink.
    stage->renderIfNeeded();
    advance(TextField::CARET_BLINK_MS);
    EXPECT_TRUE(stage->needsRender());
    stage->renderIfNeeded();
    stage->setFocus(nullptr);
    stage->renderIfNeeded();
    // Several intervals pass without focus; a blink still running would have asked for a redraw by
    // now.
    advance(5 * TextField::CARET_BLINK_MS);
    EXPECT_FALSE(stage->needsRender());
}
