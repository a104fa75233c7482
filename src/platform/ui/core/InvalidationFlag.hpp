#pragma once

namespace platform::ui {

// The aspects of a control that a change can make stale. A setter marks the aspect it touched;
// the next validation's update() acts on the marked ones. Controls with aspects of their own use
// named custom flags (UIControl::setInvalidCustom) beside these.
enum class InvalidationFlag { Data, Size, State, Styles, Selection, Layout, Scroll, Focus };

// How a control without an explicit size measures itself: from its content, or as the stage.
enum class AutoSizeMode { Content, Stage };

}  // namespace platform::ui
