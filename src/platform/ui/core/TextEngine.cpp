#include "platform/ui/core/TextEngine.hpp"

namespace platform::ui {

namespace {
std::shared_ptr<const text::TextLayoutEngine>& engine() {
    static std::shared_ptr<const text::TextLayoutEngine> e;
    return e;
}
}  // namespace

std::shared_ptr<const text::TextLayoutEngine> textLayoutEngine() { return engine(); }
void setTextLayoutEngineForTests(std::shared_ptr<const text::TextLayoutEngine> e) { engine() = std::move(e); }

display::TextFieldPtr makeTextField() { return std::make_shared<display::TextField>(engine()); }

}  // namespace platform::ui
