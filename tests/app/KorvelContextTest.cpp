/*
 * Checks that a KorvelContext puts its own parts in the place of the process-wide current ones
 * while it lives, and that the earlier ones return once it is gone. The table from parts() pairs a
 * static current() accessor with the context's getter, and the tests compare the two addresses.
 * The destruction test keeps objects in slots whose destructors note, through the file-level
 * pointers endings and ending, which parts still match at that moment. The last test builds two
 * parts without a whole context to look at the factories they hold.
 */
#include "app/KorvelContext.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ShellViews.hpp"
#include "qorxScripts/implementation/SharedKorvelBridgeImp.hpp"
#include "support/TempDir.hpp"
#include "system/network/FakeIcmpLayer.hpp"

namespace korvel::testing {
namespace {

using app::AppContext;
using app::KorvelContext;

// Virtual time, a temporary folder, a fake ICMP layer and no pinger thread keep a context off the
// real machine. The tests declare the TempDir before the context, so the folder outlives it.
KorvelContext::Options headless(const TempDir& storage) {
    return {.clock = std::make_shared<platform::runtime::VirtualClock>(),
            .storageFolder = storage.path().string(),
            .pinger = {.layer = std::make_shared<FakeIcmpLayer>(), .clock = {}, .randomIndex = {}, .threaded = false}};
}

// Each part by the name the program reaches it by, and the context's own of it.
struct Part {
    const char* name;
    // Asked again on each call, so the same entry gives the process's part before a context, the
    // context's during it and the process's again afterwards.
    std::function<const void*()> live;
    std::function<const void*(KorvelContext&)> held;
};

// The order counts: recordEnd writes the names in this order, and the destruction test compares
// whole lines. A part added or moved here changes the lines expected there.
const std::vector<Part>& parts() {
    static const std::vector<Part> all = {
        {"runtime", [] { return &platform::runtime::RuntimeContext::current(); },
         [](KorvelContext& c) { return &c.runtime(); }},
        {"files", [] { return &platform::fs::FsContext::current(); }, [](KorvelContext& c) { return &c.files(); }},
        {"system services", [] { return &platform::sys::SysContext::current(); },
         [](KorvelContext& c) { return &c.sys(); }},
        {"core", [] { return &::core::CoreContext::current(); }, [](KorvelContext& c) { return &c.core(); }},
        {"net", [] { return &platform::net::NetContext::current(); }, [](KorvelContext& c) { return &c.net(); }},
        {"kit", [] { return &platform::ui::UiContext::current(); }, [](KorvelContext& c) { return &c.ui(); }},
        {"pinger", [] { return &korvel::system::SystemContext::current(); },
         [](KorvelContext& c) { return &c.system(); }},
        {"framework", [] { return &frontline::FrontlineContext::current(); },
         [](KorvelContext& c) { return &c.frontline(); }},
        {"shared", [] { return &shared::qorxScripts::SharedContext::current(); },
         [](KorvelContext& c) { return &c.shared(); }},
        {"engine", [] { return &qorxScripts::EngineContext::current(); }, [](KorvelContext& c) { return &c.engine(); }},
        {"application", [] { return &AppContext::current(); }, [](KorvelContext& c) { return &c.application(); }},
    };
    return all;
}

TEST(KorvelContext, EveryPartIsTheContextsWhileItLivesAndASecondContextIsRefused) {
    std::vector<const void*> before;
    for (const auto& part : parts()) before.push_back(part.live());
    TempDir storage;
    {
        KorvelContext context{headless(storage)};
        for (const auto& part : parts()) EXPECT_EQ(part.live(), part.held(context)) << part.name;
        // The refused constructor throws after it may have begun its work, so the loop below asks
        // the table again: a part it had put in place and left there would show as a different
        // address.
        EXPECT_THROW(KorvelContext{headless(storage)}, std::logic_error);
        for (const auto& part : parts())
            EXPECT_EQ(part.live(), part.held(context)) << part.name << ": the refused context took its place";
    }
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(parts()[i].live(), before[i]) << parts()[i].name << " of the process did not come back";
}

// Which parts the context still held live when an object of one part went.
std::vector<std::string>* endings = nullptr;
// Must point at the context before a slot object dies, because recordEnd dereferences it without a
// check.
KorvelContext* ending = nullptr;
void recordEnd(const char* who) {
    std::string line = who;
    for (const auto& part : parts())
        if (part.live() == part.held(*ending)) line += std::string(" ") + part.name;
    endings->push_back(line);
}
struct AppObject {
    ~AppObject() { recordEnd("app object:"); }
};
struct EngineObject {
    ~EngineObject() { recordEnd("engine object:"); }
};

TEST(KorvelContext, APartsObjectsGoWhileThePartsBeneathItAreStillLive) {
    std::vector<std::string> log;
    endings = &log;
    TempDir storage;
    {
        KorvelContext context{headless(storage)};
        ending = &context;
        // Filled engine first, application second, while the log below expects the application's
        // object to go first.
        context.engine().slot<EngineObject>();
        context.application().slot<AppObject>();
    }
    // When the application's object dies the whole table still matches. By the time the engine's
    // object dies the application part has gone, so its name is missing from the second line.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "app object: runtime files system services core net kit pinger framework shared engine "
                       "application",
                       "engine object: runtime files system services core net kit pinger framework shared engine",
                   }));
    // The log is a local variable, so the file-level pointers are cleared before they would
    // dangle.
    endings = nullptr;
    ending = nullptr;
}

// The factories the views install, by the part that holds them: a fresh part starts with none
// installed, and the earlier part's come back after it.
TEST(KorvelContext, AFreshPartHasItsOwnFactoriesAndTheEarlierComeBack) {
    using qorxScripts::implementation::SharedKorvelBridgeImp;
    struct Reached {
        const char* name;
        std::function<const void*()> object;
        std::function<bool()> installed;
    };
    const std::vector<Reached> reached = {
        {"shell views", [] { return &app::ShellViews::installed(); },
         [] { return static_cast<bool>(app::ShellViews::installed().footer); }},
        {"bridge screens", [] { return &SharedKorvelBridgeImp::screens(); },
         [] { return static_cast<bool>(SharedKorvelBridgeImp::screens().authentication); }},
    };
    // Fills the process's own factories first, so that the check after the block can tell that
    // they came back filled.
    app::installShellViews();
    std::vector<const void*> before;
    for (const auto& r : reached) before.push_back(r.object());
    {
        AppContext application;
        qorxScripts::EngineContext engine;
        for (std::size_t i = 0; i < reached.size(); ++i) {
            EXPECT_NE(reached[i].object(), before[i]) << reached[i].name << " is the process's, not the part's";
            EXPECT_FALSE(reached[i].installed()) << reached[i].name << ": a fresh part has a factory installed";
        }
        // Installing again now fills the fresh parts' factories, which go with the parts at the
        // end of the block.
        app::installShellViews();
        for (const auto& r : reached) EXPECT_TRUE(r.installed()) << r.name;
    }
    for (std::size_t i = 0; i < reached.size(); ++i) {
        EXPECT_EQ(reached[i].object(), before[i]) << reached[i].name << " did not come back";
        EXPECT_TRUE(reached[i].installed()) << reached[i].name << " of the process lost its factory";
    }
}

}  // namespace
}  // namespace korvel::testing
