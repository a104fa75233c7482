/*
 * Holds no engine itself: reads, replacements and new text fields go through one reference to the
 * current UiContext's slot, so a replacement serves the next field made.
 */
#include "platform/ui/core/TextEngine.hpp"

#include "platform/ui/core/UiContext.hpp"

namespace platform::ui {

namespace {
std::shared_ptr<const text::TextLayoutEngine>& engine() { return UiContext::current().textLayoutEngine(); }
}  // namespace

std::shared_ptr<const text::TextLayoutEngine> textLayoutEngine() { return engine(); }
void setTextLayoutEngineForTests(std::shared_ptr<const text::TextLayoutEngine> e) { engine() = std::move(e); }

display::TextFieldPtr makeTextField() { return std::make_shared<display::TextField>(engine()); }

}  // namespace platform::ui
