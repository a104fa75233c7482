#include <sys/resource.h>
#include <chrono>
#include <cstdio>
#include "editor/text/TextEditor.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/TextEvent.hpp"
#include "platform/runtime/FrameLoop.hpp"
using namespace editor::text;
int main() {
    platform::runtime::FrameLoop::resetForTests();
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        text += "Line " + std::to_string(i) + " of the crash report, with a few words to wrap and search in it.\n";
    }
    auto t0 = std::chrono::steady_clock::now();
    auto ed = std::make_shared<TextEditor>(text, false);
    auto t1 = std::chrono::steady_clock::now();
    auto r = ed->find(std::string("search"));
    auto t2 = std::chrono::steady_clock::now();
    auto child = std::make_shared<platform::display::Sprite>();
    ed->addChild(child);
    ed->setSelection(100000, 0, 100000, 0);
    auto t3 = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) child->dispatchEvent(std::make_shared<platform::display::TextEvent>("textInput", "x"));
    auto t4 = std::chrono::steady_clock::now();
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    printf("load %.1f ms, find %.1f ms (%zu), type %.3f ms/key, maxrss %ld MB\n", ms(t0, t1), ms(t1, t2),
           r->results.size(), ms(t3, t4) / 50, ru.ru_maxrss / 1024);
}
