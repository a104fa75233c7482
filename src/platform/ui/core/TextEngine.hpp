#pragma once

#include <memory>

#include "platform/display/TextField.hpp"
#include "platform/text/TextLayout.hpp"

namespace platform::ui {

// The text engine of every text field the kit makes: null (the system's Pango engine) unless a
// test installs one with exact geometry.
std::shared_ptr<const text::TextLayoutEngine> textLayoutEngine();
void setTextLayoutEngineForTests(std::shared_ptr<const text::TextLayoutEngine> engine);

// A text field on the kit's engine.
display::TextFieldPtr makeTextField();

}  // namespace platform::ui
