#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/display/Stage.hpp"
#include "platform/runtime/EventDispatcher.hpp"

namespace platform::ui {

// A description of what the window shows, for tests that drive the real program from outside:
// on SIGUSR1 it writes, as JSON, every visible control of the stage and of the pop-ups on it (its
// class name, theme variant, text, state and bounds in window pixels, and its child controls in
// display order). Only a run that was started with the probe's variable set has one; without it
// nothing is installed and nothing is read.
//
// The file is replaced atomically (a temporary file renamed over it, mode 0600), on the main
// thread at the next frame: the signal handler only sets a flag. A reader that removes the file,
// sends the signal and waits for the file to exist reads a complete, fresh description.
//
// What is written: {"stage": {"width", "height", "scale"}, "controls": [control...], "focus"},
// each control {"class", "variant" (null when none), "name" (when set), "text" (labels, buttons,
// headers, form items' labels, inputs; a password input's as "***"), "toolTip" (when set), "error" (an input's error
// text, when set), "enabled", "focused", "selected" (toggles only), "popUp", "modal" and "opaque" (pop-ups only: the
// share of the inner area that the pop-up alone covers fully, 0 to 1), "items" (lists, grids and trees: how many items
// their collection holds, the top level of a tree), "gridRow" (a grid's rows only: {"row",
// "columns": [{"header", "value"}]}, per column of the grid its header and the column's text of
// the row's record, where the column has one), "gridCell" (a grid's cells only: {"row",
// "column", "header", "value"}), "bounds": {"x", "y", "width", "height"}, "shown" (the part of the bounds that the
// scroll areas around it, its own, and the window let through, when that is less), "children": [control...], "texts"
// (when it shows text in fields of its own: [{"text", "width", "height" (the text's measured
// size), "box" (the field's inner area in window pixels), "wordWrap", "input", "truncated" (true when
// the text shows cut short behind an ellipsis), "lines" (a text of several lines, as laid out)}])}. "focus" is what
// holds the stage's focus ({"class", "onStage", "bounds"}), null when nothing does. Left out: controls that are hidden
// or fully transparent (with everything inside them), those wholly outside the window or the scroll area that clips
// them, and the skins that draw controls.
class ScreenProbe {
public:
    // The text a password input's content is written as, whatever it holds.
    static inline const std::string MASKED_TEXT = "***";

    // The JSON text describing the stage as it is now (validating what waits first, so that the
    // description is what the next render would draw).
    static std::string describe(const display::StagePtr& stage);
    // Writes describe() to the file as one atomic replacement. Throws platform::fs::IOError.
    static void write(const display::StagePtr& stage, const std::string& path);

    // A probe when the environment variable names a file: the handler of SIGUSR1 is installed and
    // each signal writes the file. Null, installing nothing, when the variable is unset or empty.
    static std::unique_ptr<ScreenProbe> fromEnvironment(const display::StagePtr& stage, const std::string& variable);

    ScreenProbe(const display::StagePtr& stage, std::string path);
    ~ScreenProbe();
    ScreenProbe(const ScreenProbe&) = delete;
    ScreenProbe& operator=(const ScreenProbe&) = delete;

    const std::string& path() const { return path_; }
    // Files written so far (a failed write does not count).
    std::size_t writes() const { return writes_; }

private:
    void onUserSignal(runtime::Event& event);

    std::weak_ptr<display::Stage> stage_;
    std::string path_;
    std::size_t writes_ = 0;
    runtime::ListenerToken listener_{};
    std::weak_ptr<runtime::EventDispatcher> native_;
};

}  // namespace platform::ui
