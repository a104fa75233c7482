#pragma once

#include <memory>
#include <optional>

#include "platform/display/DisplayContext.hpp"

namespace platform::text {
class TextLayoutEngine;
}

namespace platform::ui {

class Application;
class AssetLibrary;
struct DragSession;
struct PopUpState;
struct ThemeState;

// What the controls kit keeps for the whole program: the top-level application, the pop-ups
// open, the drag under way, the installed and the fallback themes, the asset library, the text
// engine of the fields the kit makes, and the display part beneath (pictures, clipboard view,
// cursor). A part made by its owner (a test, later the program's one context) is the live part
// from its constructor to its destructor; while none is, the process has a part of its own, made
// on first use. The system's names (Application::topLevelApplication(), PopUpManager,
// DragDropManager, Theme, AssetLibrary::getInstance(), textLayoutEngine()) go to the live part.
// Main thread only, as the kit is.
//
// Still process-wide: the registries of live objects keyed by what they serve (the controls to
// restyle, each stage's focus manager, validation queue and exclusive pointer), which an object
// made under one part must still find as it goes under another.
class UiContext {
public:
    struct Options {
        // The engine of the text fields the kit makes; the system's when null.
        std::shared_ptr<const text::TextLayoutEngine> textLayoutEngine = nullptr;
    };

    // Becomes the live part, with a display part of its own. Throws std::logic_error while
    // another made part lives.
    UiContext();
    explicit UiContext(Options options);
    // Ends the drag under way and closes the pop-ups open (their stages stop hearing the part)
    // before the rest goes.
    ~UiContext();
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;

    // The live part, else the process's own.
    static UiContext& current();

    // Slots filled by their owners on first use.
    std::weak_ptr<Application>& topLevelApplication() { return topLevel_; }
    std::shared_ptr<PopUpState>& popUps() { return popUps_; }
    std::shared_ptr<DragSession>& drag() { return drag_; }
    std::shared_ptr<ThemeState>& themes() { return themes_; }
    std::shared_ptr<AssetLibrary>& assets() { return assets_; }
    std::shared_ptr<const text::TextLayoutEngine>& textLayoutEngine() { return textEngine_; }

private:
    struct ProcessOwn {};
    explicit UiContext(ProcessOwn);

    std::optional<display::DisplayContext> display_;
    std::weak_ptr<Application> topLevel_;
    std::shared_ptr<const text::TextLayoutEngine> textEngine_;
    std::shared_ptr<AssetLibrary> assets_;
    std::shared_ptr<ThemeState> themes_;
    std::shared_ptr<PopUpState> popUps_;
    std::shared_ptr<DragSession> drag_;
};

}  // namespace platform::ui
