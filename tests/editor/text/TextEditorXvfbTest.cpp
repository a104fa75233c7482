// A read-only editor with word wrap in a real window, as the crash report shows one, driven from
// outside with xdotool: a double click selects a word, Ctrl+A and Ctrl+C put the whole text on the
// system clipboard (read back from it), and the wheel reaches the last wrapped line.
#include <cmath>
#include <memory>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "editor/text/TextEditor.hpp"
#include "platform/window/SdlWindow.hpp"
#include "platform/window/XvfbFixture.hpp"

using editor::text::TextEditor;
using editor::text::TextEditorPosition;
using korvel::testing::runToEnd;
using korvel::testing::VirtualDisplay;
using platform::window::SdlWindow;
using platform::window::WindowOptions;

namespace {

class TextEditorXvfbTest : public korvel::testing::XvfbTest {};

// SDL gives the caller a buffer to free, so the text is copied into a string first. A null result
// turns into an empty string, and SDL_free accepts null, so one path serves both.
std::string clipboardText() {
    char* raw = SDL_GetClipboardText();
    std::string text = raw ? raw : "";
    SDL_free(raw);
    return text;
}

TEST_F(TextEditorXvfbTest, AReadOnlyWrappedReportIsSelectedCopiedAndScrolledToItsEnd) {
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (package xvfb); the real-window test cannot run";
    if (xdotool.empty()) GTEST_SKIP() << "xdotool is not installed; nothing can click into the window";

    VirtualDisplay x(xvfb);
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    useDisplay(x);
    WindowOptions options;
    options.title = "Korvel crash report";
    options.width = 600;
    options.height = 400;
    options.stopLoopOnClose = false;
    auto window = SdlWindow::create(options);

    std::string text = "Crash report\nsignal SIGSEGV in frame renderer\n";
    for (int i = 0; i < 80; ++i)
        text += "frame " + std::to_string(i) +
                " at a place in the program with a description long enough to wrap in the window once or twice\n";
    const std::string lastLine =
        "end of the report, a last line that is long enough to wrap in the window as well, "
        "so that the wheel has to go on past its first row";
    text += lastLine;
    auto editor = std::make_shared<TextEditor>(text, true);
    editor->setWordWrap(true);
    editor->setShowLineNumbers(false);
    editor->setSize(600, 400);
    window->stage()->addChild(editor);
    ASSERT_TRUE(
        pumpUntil(*window, [&] { return window->presentedFrames() > 0 && editor->getTextLineRendererAtIndex(1); }));

    const std::string id = std::to_string(window->x11WindowId());
    const auto at = [](double v) { return std::to_string(int(std::lround(v))); };
    // "SIGSEGV" is characters 7 to 14 of line 1.
    auto word = editor->getTextEditorPositionBoundaries(TextEditorPosition(1, 9));
    ASSERT_TRUE(word);
    // Aiming at the centre of the character keeps the pointer inside it after rounding to whole
    // pixels.
    const auto inWord = editor->localToGlobal({word->x + word->width / 2, word->y + word->height / 2});
    ASSERT_EQ(runToEnd({xdotool, "mousemove", "--window", id, at(inWord.x), at(inWord.y)}), 0);
    // The click names no window and lands wherever the pointer is, so the move must come first.
    ASSERT_EQ(runToEnd({xdotool, "click", "--repeat", "2", "--delay", "80", "1"}), 0);
    ASSERT_TRUE(pumpUntil(*window, [&] { return editor->hasSelection(); })) << "the clicks did not arrive";
    EXPECT_EQ(editor->selectedText(), "SIGSEGV") << "a double click selects the word";

    ASSERT_EQ(runToEnd({xdotool, "key", "--window", id, "ctrl+a"}), 0);
    // xdotool ending does not mean the editor has handled the key. Waiting for the full selection
    // keeps Ctrl+C from copying just the word.
    ASSERT_TRUE(pumpUntil(*window, [&] { return editor->selectedText() == text; })) << "Ctrl+A selects everything";
    ASSERT_EQ(runToEnd({xdotool, "key", "--window", id, "ctrl+c"}), 0);
    EXPECT_TRUE(pumpUntil(*window, [&] { return clipboardText() == text; })) << "Ctrl+C copies the whole report";

    const int last = static_cast<int>(editor->lines()->length()) - 1;
    // Without the check that maxScrollY is above 0, a text with nothing to scroll would count as
    // finished at once, since 0 >= 0 - 0.5.
    const auto reachedEnd = [&] {
        auto renderer = editor->getTextLineRendererAtIndex(last);
        return renderer && editor->maxScrollY() > 0 && editor->scrollY() >= editor->maxScrollY() - 0.5;
    };
    const auto middle = editor->localToGlobal({300, 200});
    ASSERT_EQ(runToEnd({xdotool, "mousemove", "--window", id, at(middle.x), at(middle.y)}), 0);
    // X button 5 is the wheel turned down: at most 40 rounds of 10 steps. A round that moves
    // nothing is no failure by itself; the assertion after the loop decides.
    for (int round = 0; round < 40 && !reachedEnd(); ++round) {
        const double before = editor->scrollY();
        ASSERT_EQ(runToEnd({xdotool, "click", "--repeat", "10", "--delay", "5", "5"}), 0);
        pumpUntil(*window, [&] { return editor->scrollY() != before; });
    }
    ASSERT_TRUE(reachedEnd()) << "the wheel stopped at " << editor->scrollY() << " of " << editor->maxScrollY();
    auto renderer = editor->getTextLineRendererAtIndex(last);
    EXPECT_EQ(renderer->text(), lastLine);
    // One row is about one line height and two rows are about two, so 1.5 tells them apart.
    EXPECT_GT(renderer->height(), 1.5 * editor->lineHeight()) << "the last line is wrapped";
    // The renderer's lower edge goes through global coordinates into the editor's own, the space
    // in which it is compared with the view port.
    const auto bottom = editor->globalToLocal(renderer->localToGlobal({0, renderer->height()}));
    const auto& port = editor->getViewPortVisibleBounds();
    EXPECT_LE(bottom.y, port.y + port.height + 0.5) << "the last wrapped line shows whole";
    screenshot("editor-crash-report.png");
    window->close();
}

}  // namespace
