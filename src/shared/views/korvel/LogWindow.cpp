/*
 * Shows one of two logs in a read-only text area that fills the window, with logType choosing
 * between the updater's entries and the tracer's debug output. The text is first filled in when
 * the window's creation completes. The window listens for the tracer's changes only while it is on
 * the stage, and a change refills the text only for the system log.
 */
#include "shared/views/korvel/LogWindow.hpp"

#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"

namespace shared::views::korvel {

using namespace platform::ui;
using platform::runtime::Event;

LogWindow::LogWindow() : omniTracer(omniTracer::OmniTracer::getInstance()) {
    setTitle("Log Details");
    setCloseEnabled(true);
    addEventListener(Event::ADDED_TO_STAGE, this, &LogWindow::logWindow_addedToStageHandler);
    addEventListener(Event::REMOVED_FROM_STAGE, this, &LogWindow::logWindow_removedFromStageHandler);
    addEventListener(ControlEvent::CREATION_COMPLETE, this, &LogWindow::logWindow_creationCompleteHandler);
}

// The entries "a,b" and "c" give "[a,b", a line break and "c]"; an empty list gives "[]".
std::string LogWindow::updaterLogText(const std::vector<std::string>& entries) {
    // One pass, entries joined by line breaks: a comma inside an entry stays a comma.
    std::string text = "[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i) text += "\n";
        text += entries[i];
    }
    return text + "]";
}

void LogWindow::initialize() {
    TitleWindow::initialize();
    auto layout = std::make_shared<VerticalLayout>();
    layout->setPadding(6);
    layout->setGap(6);
    setLayout(layout);
    logTextArea = std::make_shared<TextArea>();
    logTextArea->setEditable(false);
    logTextArea->setLayoutData(VerticalLayoutData::fill());
    addChild(logTextArea);
}

// Replaces the whole text each time. Before initialize() has made the text area there is nothing
// to fill, and a missing updater log is shown like an empty one.
void LogWindow::fill() {
    if (!logTextArea) return;
    if (logType == UPDATER_LOG) {
        const auto& log = omniTracer->updaterLog();
        logTextArea->setText(updaterLogText(log ? *log : std::vector<std::string>{}));
    } else {
        logTextArea->setText(omniTracer->debugOutput());
    }
}

void LogWindow::logWindow_creationCompleteHandler(Event&) { fill(); }

void LogWindow::logWindow_addedToStageHandler(Event&) {
    omniTracer->addEventListener(Event::CHANGE, this, &LogWindow::logWindow_omniTracer_changeHandler);
}

// Undoes the subscription made on entering the stage; being added again subscribes anew.
void LogWindow::logWindow_removedFromStageHandler(Event&) {
    omniTracer->removeEventListener(Event::CHANGE, this, &LogWindow::logWindow_omniTracer_changeHandler);
}

void LogWindow::logWindow_omniTracer_changeHandler(Event&) {
    if (logType == SYSTEM_LOG) fill();
}

}  // namespace shared::views::korvel
