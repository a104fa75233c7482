// The editor with a long text: 100,000 lines (every tenth long enough to wrap several times) in
// an editor of 1128 by 768 with word wrap on and a search for a word that is on every line.
// Measured on the real clock and the real text engine, each frame validated and rendered:
//   load    the editor made, wrapped, searched and shown in its first frame;
//   colour  the frames until the colour manager has reached the last line (slices of 16 ms);
//   scroll  a page down per frame, 300 frames;
//   type    one character typed at the end of the text and shown, 200 keystrokes;
//   memory  the process's peak resident size.
// Scroll, type and memory are printed with their aims and the ratio to them (below 1 is within).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor/text/TextEditor.hpp"
#include "editor/text/syntax/parser/PlainTextLineParser.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/FrameLoop.hpp"

using editor::text::TextEditor;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void report(const char* name, double value, const char* unit, double aim) {
    std::printf("%-28s %10.3f %-3s aim %6.1f %-3s ratio %.2f\n", name, value, unit, aim, unit, value / aim);
}

std::string longText(int lines) {
    const auto line = [](int i) {
        std::string text = "Line " + std::to_string(i) + " of the crash report, with a few words to search in";
        if (i % 10 == 0)
            for (int k = 0; k < 6; ++k) text += " and a long tail of words that wrap the line in the view";
        return text;
    };
    // Sized once, as an owner that read a file would hold it.
    std::size_t size = 0;
    for (int i = 0; i < lines; ++i) size += line(i).size() + 1;
    std::string text;
    text.reserve(size);
    for (int i = 0; i < lines; ++i) {
        if (i > 0) text += '\n';
        text += line(i);
    }
    return text;
}

double peakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// One frame as the program runs it: frame listeners and validation, then the render.
void frame(platform::display::Stage& stage) {
    stage.dispatchFrame();
    stage.renderIfNeeded();
}

}  // namespace

int main() {
    platform::runtime::FrameLoop::resetForTests(std::make_shared<platform::runtime::SteadyClock>());
    auto stage = platform::display::Stage::create(1128, 768);
    // What the process holds before any long text: the libraries, fonts and the stage's surface.
    {
        auto small = std::make_shared<TextEditor>(std::string("a small text"), false);
        small->setSize(1128, 768);
        stage->addChild(small);
        frame(*stage);
        stage->removeChild(small);
    }
    const double baselineMb = peakMb();
    const int lineCount = 100000;
    std::string text = longText(lineCount);
    const std::size_t textBytes = text.size();

    auto t0 = Clock::now();
    // Handed over, as the crash notice hands the report it read.
    auto editor = std::make_shared<TextEditor>(std::move(text), false);
    editor->setWordWrap(true);
    // Set by the owner, so that the colour manager really colours every line.
    editor->setParser(std::make_shared<editor::text::syntax::parser::PlainTextLineParser>());
    editor->setSize(1128, 768);
    stage->addChild(editor);
    auto search = editor->find(std::string("search"));
    frame(*stage);
    const double loadMs = msSince(t0);

    t0 = Clock::now();
    int colourFrames = 0;
    const auto& last = editor->lines()->get(lineCount - 1);
    while (!last->styleRanges && colourFrames < 10000) {
        frame(*stage);
        ++colourFrames;
    }
    const double colourMs = msSince(t0);

    const int scrollFrames = 300;
    std::vector<double> scroll;
    const double page = editor->getViewPortVisibleBounds().height;
    for (int i = 0; i < scrollFrames; ++i) {
        t0 = Clock::now();
        editor->setScrollY(std::min(editor->scrollY() + page, editor->maxScrollY()));
        frame(*stage);
        scroll.push_back(msSince(t0));
    }
    const double scrolledTo = editor->scrollY();

    const int keys = 200;
    std::vector<double> typing;
    const int end = static_cast<int>(last->text.size());
    editor->setSelection(lineCount - 1, end, lineCount - 1, end);
    // Setting the selection does not scroll; the first keystroke would otherwise bring the caret
    // into view, and a jump across the text is a scroll's cost, not a keystroke's.
    editor->scrollToCaret();
    frame(*stage);
    auto focus = editor->stageFocusTarget();
    stage->setFocus(editor);
    // The frame that shows the focus (its ring, the caret's line) is not a keystroke's.
    frame(*stage);
    for (int i = 0; i < keys; ++i) {
        t0 = Clock::now();
        stage->handleTextInput(i % 7 == 6 ? " " : "x");
        frame(*stage);
        typing.push_back(msSince(t0));
    }

    const auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return v.empty() ? 0 : sum / static_cast<double>(v.size());
    };
    const auto worst = [](const std::vector<double>& v) {
        return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    };

    std::printf("%d lines, %zu bytes, word wrap on, %zu matches of \"search\"\n", lineCount, textBytes,
                search ? search->results.size() : 0);
    std::printf("colouring reached the last line after %d frames, %.1f ms\n", colourFrames, colourMs);
    std::printf("scrolled %d pages to %.0f of %.0f px\n", scrollFrames, scrolledTo, editor->maxScrollY());
    std::printf("%-28s %10.3f ms\n", "load (first frame shown)", loadMs);
    report("scroll a page, mean frame", mean(scroll), "ms", 8);
    report("scroll a page, worst frame", worst(scroll), "ms", 8);
    report("type at end, mean key", mean(typing), "ms", 2);
    report("type at end, worst key", worst(typing), "ms", 2);
    report("peak memory", peakMb(), "MB", 50);
    std::printf("%-28s %10.3f MB\n", "  of which before the text", baselineMb);
    const bool typed = editor->lines()->get(lineCount - 1)->text.size() == static_cast<std::size_t>(end + keys);
    if (!typed || !focus) {
        std::printf("the typed text did not reach the editor\n");
        return 1;
    }
    return 0;
}
