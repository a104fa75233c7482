#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/InteractiveObject.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/text/TextFieldModel.hpp"

namespace platform::display {

using text::TextFieldAutoSize;
using text::TextFieldType;
using text::TextFormat;
using text::TextLineMetrics;

// A text on the display list: plain or the small HTML subset, formats per character range, and,
// as an input field, typing with caret, selection, password mask, restriction and a maximum
// length. The text and its layout are the text engine's (TextFieldModel); this class places it
// on the stage and feeds it the stage's input. User edits raise "change" (bubbling), scrolling
// raises "scroll". Indices count code points.
class TextField : public InteractiveObject {
public:
    // How often the caret blinks while an input field has the focus.
    static constexpr double CARET_BLINK_MS = 500;

    // Without an engine, the shared Pango engine; tests pass the fixed-advance one.
    explicit TextField(std::shared_ptr<const text::TextLayoutEngine> engine = nullptr);
    ~TextField() override;

    std::string text() const { return model_.text(); }
    void setText(const std::string& v);
    std::string htmlText() const { return model_.htmlText(); }
    void setHtmlText(const std::string& v);
    int length() const { return model_.length(); }
    void appendText(const std::string& v);
    void replaceText(int beginIndex, int endIndex, const std::string& v);
    void replaceSelectedText(const std::string& v);
    const TextFormat& defaultTextFormat() const { return model_.defaultTextFormat(); }
    void setDefaultTextFormat(const TextFormat& f);
    void setTextFormat(const TextFormat& f, int beginIndex = -1, int endIndex = -1);
    TextFormat getTextFormat(int beginIndex = -1, int endIndex = -1) const {
        return model_.getTextFormat(beginIndex, endIndex);
    }

    TextFieldAutoSize autoSize() const { return model_.autoSize(); }
    void setAutoSize(TextFieldAutoSize v);
    bool wordWrap() const { return model_.wordWrap(); }
    void setWordWrap(bool v);
    bool multiline() const { return model_.multiline(); }
    void setMultiline(bool v);
    TextFieldType type() const { return model_.type(); }
    void setType(TextFieldType v);
    bool selectable() const { return model_.selectable(); }
    void setSelectable(bool v);
    bool displayAsPassword() const { return model_.displayAsPassword(); }
    void setDisplayAsPassword(bool v);
    std::optional<std::string> restrict() const { return model_.restrict(); }
    void setRestrict(std::optional<std::string> pattern);
    int maxChars() const { return model_.maxChars(); }
    void setMaxChars(int v);
    bool embedFonts() const { return model_.embedFonts(); }
    void setEmbedFonts(bool v) { model_.setEmbedFonts(v); }
    // Text that does not fit ends with "…" (see TextFieldModel::setEllipsize).
    bool ellipsize() const { return model_.ellipsize(); }
    void setEllipsize(bool v);
    bool isTruncated() const { return model_.isTruncated(); }
    // Whether the wheel scrolls a multiline field.
    bool mouseWheelEnabled() const { return mouseWheelEnabled_; }
    void setMouseWheelEnabled(bool v) { mouseWheelEnabled_ = v; }

    // The field's own size (the text area), not a scale.
    void setWidth(double v) override;
    void setHeight(double v) override;

    double textWidth() const { return model_.textWidth(); }
    double textHeight() const { return model_.textHeight(); }
    int numLines() const { return model_.numLines(); }
    // In the field's coordinates; absent for an index outside the text or a line break.
    std::optional<Rectangle> getCharBoundaries(int charIndex) const;
    // -1 where the point hits no character.
    int getCharIndexAtPoint(double x, double y) const { return model_.getCharIndexAtPoint(x, y); }
    int getLineIndexAtPoint(double x, double y) const { return model_.getLineIndexAtPoint(x, y); }
    int getLineIndexOfChar(int charIndex) const { return model_.getLineIndexOfChar(charIndex); }
    // RangeError for a line that does not exist.
    int getLineOffset(int lineIndex) const;
    int getLineLength(int lineIndex) const;
    TextLineMetrics getLineMetrics(int lineIndex) const;
    std::string getLineText(int lineIndex) const;

    int scrollV() const { return model_.scrollV(); }
    void setScrollV(int v);
    int maxScrollV() const { return model_.maxScrollV(); }
    int bottomScrollV() const { return model_.bottomScrollV(); }
    double scrollH() const { return model_.scrollH(); }
    void setScrollH(double v);
    double maxScrollH() const { return model_.maxScrollH(); }

    int caretIndex() const { return model_.caretIndex(); }
    int selectionBeginIndex() const { return model_.selectionBeginIndex(); }
    int selectionEndIndex() const { return model_.selectionEndIndex(); }
    void setSelection(int beginIndex, int endIndex);
    std::string selectedText() const { return model_.selectedText(); }

    // The engine's model, for measuring code that needs more than the above.
    const text::TextFieldModel& model() const { return model_; }

    bool allowsMouseFocus() const override;
    bool wantsTextInput() const override { return model_.type() == TextFieldType::Input; }
    std::string autoCursor() const override;
    bool keyDownDefault(const KeyboardEvent& e) override;
    void textInputDefault(const std::string& text) override;
    // An input field shows the composition at the caret, underlined, until it is committed,
    // emptied, or the field loses the focus.
    void textEditingDefault(const std::string& composition, int cursor) override;
    std::string compositionText() const { return model_.composition(); }
    void editRequestDefault(const std::string& type) override;

    std::string className() const override { return "TextField"; }

protected:
    Rectangle ownBounds() const override { return {0, 0, model_.width(), model_.height()}; }
    bool hitTestOwn(double x, double y) const override { return ownBounds().contains(x, y); }
    void renderOwn(cairo_t* cr) const override;
    bool defaultTabEnabled() const override { return model_.type() == TextFieldType::Input; }

private:
    // After every change to the model: a new render when it shows differently, the auto-size
    // anchor kept, and "scroll" when the scroll position moved.
    void updated();
    void userChanged(bool textChanged);
    bool focused() const;
    void onMouseDown(MouseEvent& e);
    void onMouseWheel(MouseEvent& e);
    void onStageMouseMove(MouseEvent& e);
    void onStageMouseUp(runtime::Event& e);
    void onFocusIn(runtime::Event& e);
    void onFocusOut(runtime::Event& e);
    void startBlink();
    void stopBlink();

    text::TextFieldModel model_;
    std::uint64_t seenRevision_ = 0;
    // The field's box as last drawn (or as it was when it last changed).
    Rectangle shownBounds_;
    int seenScrollV_ = 1;
    double seenScrollH_ = 0;
    bool mouseWheelEnabled_ = true;
    bool caretOn_ = false;
    runtime::FrameLoop::TaskId blinkTask_ = 0;
    std::shared_ptr<std::function<void()>> blinkTick_;
    bool dragging_ = false;
    double lastDownMs_ = -1e9;
    std::weak_ptr<Stage> dragStage_;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace platform::display
