/*
 * Restyles lines in time slices after edits, parser changes and resets. Work waits in ranges_, a
 * list of line ranges in ascending order that text changes shift and extend, and process() takes
 * from its front. listening_ is set while the ENTER_FRAME listener is attached, and those frame
 * events drive the remaining slices. A range starts from the context in which the line above it
 * ended, so a changed context at the end of a range queues the next line.
 */
#include "editor/text/managers/ColorManager.hpp"

#include <algorithm>

#include "editor/text/TextEditor.hpp"
#include "editor/text/events/TextEditorChangeEvent.hpp"
#include "editor/text/utils/LineText.hpp"
#include "platform/runtime/FrameLoop.hpp"

namespace editor::text::managers {

namespace runtime = platform::runtime;
using events::TextEditorChangeEvent;

ColorManager::ColorManager(TextEditor& textEditor) : textEditor_(textEditor) {
    textEditor_.addEventListener(TextEditorChangeEvent::TEXT_CHANGE, this,
                                 &ColorManager::colorManager_textEditor_textChangeHandler, false, 0, true);
}

void ColorManager::setParser(std::shared_ptr<syntax::parser::ILineParser> parser) {
    if (parser == parser_) return;
    parser_ = std::move(parser);
    reset();
}

void ColorManager::reset() {
    ranges_.clear();
    // A text of N lines gives the range 0 to N - 1; an empty one gives 0 to -1, which process()
    // discards.
    invalidate(0, static_cast<int>(textEditor_.lines()->length()) - 1);
}

void ColorManager::invalidate(int lineIndex, int addedLines, bool deferProcessing) {
    std::size_t at = 0;
    bool held = false;
    // Walks from the last range back, moving the ones below the line until it finds a range that
    // holds the line or lies wholly above it. With {2, 4} and {8, 9} waiting, invalidate(3, 2)
    // leaves {2, 6} and {10, 11}.
    for (std::size_t i = ranges_.size(); i-- > 0;) {
        LineRange& r = ranges_[i];
        if (r.end < lineIndex) {
            at = i + 1;
            break;
        }
        if (r.start <= lineIndex) {
            r.end += addedLines;
            held = true;
            break;
        }
        r.start += addedLines;
        r.end += addedLines;
    }
    if (!held)
        ranges_.insert(ranges_.begin() + static_cast<std::ptrdiff_t>(at), LineRange{lineIndex, lineIndex + addedLines});
    if (deferProcessing || listening_) return;
    // The flag must be set before process() runs, since process() calls invalidate() for a
    // following line and would otherwise nest a second slice.
    startListening();
    process();
}

int ColorManager::getStartContext(const lines::LineStyleRanges& styleRanges) const {
    // The list alternates start index and context: {0, 5, 7, 2} starts in context 5 and ends in
    // context 2.
    if (styleRanges.size() > 1) return styleRanges[1];
    return parser_ ? parser_->defaultContext() : 0;
}

int ColorManager::getEndContext(const lines::LineStyleRanges& styleRanges) const {
    // A list that ends in a lone start index ends in the default context, as the line renderer
    // draws it; taking that start index for a context would carry every parse on to the end of
    // the text.
    if (styleRanges.size() > 1 && styleRanges.size() % 2 == 0) return styleRanges.back();
    return parser_ ? parser_->defaultContext() : 0;
}

void ColorManager::process() {
    auto& lines = *textEditor_.lines();
    const int n = static_cast<int>(lines.length());
    const double deadline = runtime::getTimer() + CHUNK_TIMESPAN;
    while (!ranges_.empty()) {
        // Ranges that an edit outside this manager's view left past the text are cut to it.
        const int start = std::max(ranges_.front().start, 0);
        const int e = std::min(ranges_.front().end, n - 1);
        if (start > e) {
            ranges_.erase(ranges_.begin());
            continue;
        }
        int i = start;
        if (parser_) {
            lines::LineStyleRanges above;
            if (i > 0) above = lines.get(static_cast<std::size_t>(i - 1))->styleRanges;
            // Set once per range; the later lines of the range rely on the parser carrying its
            // context from one parse() to the next.
            parser_->setContext(getEndContext(above));
        }
        for (; i <= e; ++i) {
            const auto& line = lines.get(static_cast<std::size_t>(i));
            if (!parser_) {
                line->styleRanges.reset();
                lines.updateAt(static_cast<std::size_t>(i));
            } else {
                std::vector<int> result =
                    parser_->parse(line->text + "\n", i, 0, i, utils::codePointLength(line->text));
                if (!(line->styleRanges == result)) {
                    line->styleRanges = result;
                    lines.updateAt(static_cast<std::size_t>(i));
                }
            }
            // The next line's recorded start context no longer fits, so that line is queued as
            // well. It lands behind the front range, which ends at i, so the code below still
            // trims or erases the range in progress.
            if (i == e && e < n - 1 &&
                getEndContext(line->styleRanges) !=
                    getStartContext(lines.get(static_cast<std::size_t>(i + 1))->styleRanges))
                invalidate(i + 1);
            if (runtime::getTimer() > deadline) {
                // Out of time: the range is dropped if this was its last line, otherwise it
                // resumes at the next one. The frame listener stays attached for the following
                // slice.
                if (i == e) ranges_.erase(ranges_.begin());
                else ranges_.front().start = i + 1;
                return;
            }
        }
        ranges_.erase(ranges_.begin());
    }
    stopListening();
}

void ColorManager::startListening() {
    if (listening_) return;
    listening_ = true;
    textEditor_.addEventListener(runtime::Event::ENTER_FRAME, this,
                                 &ColorManager::colorManager_textEditor_enterFrameHandler, false, 0, true);
}

void ColorManager::stopListening() {
    if (!listening_) return;
    listening_ = false;
    textEditor_.removeEventListener(runtime::Event::ENTER_FRAME, this,
                                    &ColorManager::colorManager_textEditor_enterFrameHandler);
}

void ColorManager::applyChangeRemove(const changes::TextEditorChange& change) {
    const int s = change.startLine(), t = change.endLine();
    for (std::size_t i = ranges_.size(); i-- > 0;) {
        LineRange& r = ranges_[i];
        if (r.end < s) break;
        const int m = std::min(t, r.end);
        r.start = std::min(r.start, s);
        r.end -= m - s;
        if (r.end < r.start) ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // A pure insertion removes nothing; applyChangeInsert() queues its line.
    if (s == t && change.startChar() == change.endChar()) return;
    invalidate(s, 0, true);
}

void ColorManager::applyChangeInsert(const changes::TextEditorChange& change) {
    const int pieces = static_cast<int>(utils::splitLines(change.newText()).size());
    invalidate(change.startLine(), pieces - 1, true);
}

void ColorManager::applyChange(const changes::TextEditorChange& change) {
    applyChangeRemove(change);
    if (!change.newText().empty()) applyChangeInsert(change);
    if (ranges_.empty()) {
        stopListening();
    } else if (!listening_) {
        startListening();
        process();
    }
}

void ColorManager::colorManager_textEditor_textChangeHandler(TextEditorChangeEvent& e) {
    if (ranges_.empty()) {
        stopListening();
    } else if (!listening_) {
        startListening();
        process();
    }
    for (const auto& change : e.changes()) applyChange(change);
}

void ColorManager::colorManager_textEditor_enterFrameHandler(runtime::Event&) { process(); }

}  // namespace editor::text::managers
