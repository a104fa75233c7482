#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "editor/text/changes/TextEditorChange.hpp"
#include "editor/text/events/TextEditorChangeEvent.hpp"
#include "editor/text/lines/LineStyleRanges.hpp"
#include "editor/text/syntax/parser/ILineParser.hpp"
#include "platform/runtime/Event.hpp"
#include "platform/runtime/Object.hpp"

namespace editor::text {
class TextEditor;
}

namespace editor::text::managers {

// Keeps the style ranges of a control's lines up to date with its parser. Lines that need parsing
// wait as ranges; they are parsed a slice at a time, at most CHUNK_TIMESPAN milliseconds each
// (plus the line in progress), the first slice at once when work arrives and then one per frame,
// until nothing waits. A line whose context at its end differs from the start of the next line's
// carries the parse on into that line. A line whose ranges come out unchanged is not announced.
//
// Without a parser set through `parser` (the control's fallback to the plain parser does not pass
// here) every processed line's ranges become absent: the default context throughout.
class ColorManager : public platform::runtime::Object {
public:
    static constexpr int CHUNK_TIMESPAN = 16;

    explicit ColorManager(TextEditor& textEditor);

    const std::shared_ptr<syntax::parser::ILineParser>& parser() const { return parser_; }
    // Another parser (or none) queues every line again.
    void setParser(std::shared_ptr<syntax::parser::ILineParser> parser);
    // Forgets what waits and queues the whole text, running the first slice at once when idle.
    void reset();
    // Line `lineIndex` and the `addedLines` after it need parsing; the waiting ranges after it move
    // down by `addedLines`. Unless deferred or busy already, starts and runs the first slice.
    void invalidate(int lineIndex, int addedLines = 0, bool deferProcessing = false);
    // One slice of work.
    void process();

    // The context at the start and at the end of a line with these ranges.
    int getStartContext(const lines::LineStyleRanges& styleRanges) const;
    int getEndContext(const lines::LineStyleRanges& styleRanges) const;

    // For tests and benchmarks: whether lines wait for parsing.
    bool busy() const { return listening_; }

    std::string className() const override { return "ColorManager"; }

private:
    struct LineRange {
        int start;
        int end;
    };

    void startListening();
    void stopListening();
    void applyChange(const changes::TextEditorChange& change);
    void applyChangeRemove(const changes::TextEditorChange& change);
    void applyChangeInsert(const changes::TextEditorChange& change);

    void colorManager_textEditor_textChangeHandler(events::TextEditorChangeEvent& e);
    void colorManager_textEditor_enterFrameHandler(platform::runtime::Event& event);

    TextEditor& textEditor_;
    std::shared_ptr<syntax::parser::ILineParser> parser_;
    std::vector<LineRange> ranges_;
    bool listening_ = false;
};

}  // namespace editor::text::managers
