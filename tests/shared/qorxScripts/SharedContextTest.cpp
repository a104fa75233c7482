#include "shared/qorxScripts/SharedContext.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sys/HeadlessAlertService.hpp"
#include "platform/sys/SysContext.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/controllers/KorvelInterfaceProvider.hpp"
#include "shared/qorxScripts/crashreport/AppTemplateConfiguration.hpp"
#include "shared/qorxScripts/crashreport/ExceptionListener.hpp"
#include "shared/qorxScripts/crashreport/RunMarkers.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "shared/qorxScripts/updater/UpdateNotificationViews.hpp"
#include "shared/qorxScripts/utils/CriticalAlert.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/qorxScripts/utils/WhatsNewChecker.hpp"
#include "support/VirtualTime.hpp"

namespace {

namespace sq = shared::qorxScripts;
using sq::SharedContext;

class SharedContextTest : public korvel::testing::VirtualTimeTest {};

TEST_F(SharedContextTest, AMadePartIsLiveUntilItGoesAndASecondOneIsRefused) {
    SharedContext& own = SharedContext::current();
    {
        SharedContext part;
        EXPECT_EQ(&SharedContext::current(), &part);
        EXPECT_THROW(SharedContext{}, std::logic_error);
        EXPECT_EQ(&SharedContext::current(), &part) << "the refused one took the place of the first";
    }
    EXPECT_EQ(&SharedContext::current(), &own);
    SharedContext next;
    EXPECT_EQ(&SharedContext::current(), &next);
}

// Each process-wide object of the library, by the name the program reaches it by.
struct Reached {
    const char* name;
    std::function<const void*()> object;
};

const std::vector<Reached>& reachedObjects() {
    static const std::vector<Reached> objects = {
        {"GlobalEventDispatcher", [] { return sq::events::GlobalEventDispatcher::getInstance().get(); }},
        {"CoreModelLocator", [] { return sq::locators::CoreModelLocator::getInstance().get(); }},
        {"KorvelInterfaceProvider", [] { return sq::controllers::KorvelInterfaceProvider::getInstance().get(); }},
        {"OmniTracer", [] { return shared::omniTracer::OmniTracer::getInstance().get(); }},
        {"AppTemplateConfiguration", [] { return sq::crashreport::AppTemplateConfiguration::getInstance().get(); }},
        {"busy overlay host", [] { return sq::controllers::GenericCoreControls::busyOverlayHost().get(); }},
        {"update notification views", [] { return &sq::updater::UpdateNotificationViews::installed(); }},
        {"exception listeners", [] { return &sq::crashreport::ExceptionListener::onException(); }},
        {"What's New notes", [] { return &sq::utils::WhatsNewChecker::extractedNotes(); }},
        {"device flags", [] { return &sq::utils::Mobile::isDeviceCalculated(); }},
    };
    return objects;
}

TEST_F(SharedContextTest, AFreshPartHasItsOwnObjectsAndWhatWasThereBeforeComesBack) {
    std::vector<const void*> before;
    for (const auto& reached : reachedObjects()) before.push_back(reached.object());
    {
        SharedContext part;
        for (std::size_t i = 0; i < before.size(); ++i) {
            const auto& reached = reachedObjects()[i];
            const void* inside = reached.object();
            EXPECT_NE(inside, before[i]) << reached.name << " is the process's, not the part's";
            EXPECT_EQ(reached.object(), inside) << reached.name << " is made again on every call";
        }
    }
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(reachedObjects()[i].object(), before[i]) << reachedObjects()[i].name << " did not come back";
}

TEST_F(SharedContextTest, WhatTheProgramChangesWhileItRunsStaysInThePart) {
    sq::ui::errorConsole::ErrorConsole::error("outer entry");
    const auto outerEntries = sq::ui::errorConsole::ErrorConsole::entryCount();
    {
        SharedContext part;
        EXPECT_EQ(sq::ui::errorConsole::ErrorConsole::entryCount(), 0u);
        sq::ui::errorConsole::ErrorConsole::error("inner entry");
        sq::crashreport::RunMarkers::useDuplicateInstanceNames();
        sq::utils::WhatsNewChecker::extractedNotes() = "inner notes";
        sq::utils::Mobile::isIPad();
        sq::crashreport::ExceptionListener::onException().push_back([](const std::exception_ptr&) {});
    }
    EXPECT_EQ(sq::ui::errorConsole::ErrorConsole::entryCount(), outerEntries);
    EXPECT_EQ(sq::ui::errorConsole::ErrorConsole::log().find("inner entry"), std::string::npos);
    SharedContext next;
    EXPECT_EQ(sq::crashreport::RunMarkers::crashLogFile(), "logs/crash.txt");
    EXPECT_EQ(sq::utils::WhatsNewChecker::extractedNotes(), std::nullopt);
    EXPECT_FALSE(sq::utils::Mobile::isDeviceCalculated());
    EXPECT_TRUE(sq::crashreport::ExceptionListener::onException().empty());
}

TEST_F(SharedContextTest, AnAlertAnsweredAfterItsPartWentLeavesTheNextPartsAlertOpen) {
    auto alerts = std::make_shared<platform::sys::HeadlessAlertService>();
    platform::sys::SysContext system{{.alerts = alerts}};
    {
        SharedContext part;
        sq::utils::CriticalAlert::show("first");
        EXPECT_TRUE(sq::utils::CriticalAlert::isOpen());
    }
    SharedContext next;
    EXPECT_FALSE(sq::utils::CriticalAlert::isOpen()) << "the part before left its open alert behind";
    sq::utils::CriticalAlert::show("second");
    ASSERT_TRUE(alerts->answer(0)) << "the first part's alert";
    EXPECT_TRUE(sq::utils::CriticalAlert::isOpen()) << "the first part's answer closed the second part's alert";
    ASSERT_TRUE(alerts->answer(0));
    EXPECT_FALSE(sq::utils::CriticalAlert::isOpen());
}

// Records when it goes and which part it found live then.
std::vector<std::string>* goneLog = nullptr;
struct First {
    ~First() { goneLog->push_back("first"); }
};
struct Third {
    ~Third() { goneLog->push_back("third"); }
};
struct Second {
    ~Second() {
        goneLog->push_back(&SharedContext::current() == expectedPart ? "second, part live" : "second, part gone");
        // Reaching for one that went already makes it again in the part; it goes in its turn.
        SharedContext::current().slot<Third>();
    }
    static inline const SharedContext* expectedPart = nullptr;
};
struct MadeWhileMade {
    MadeWhileMade() { SharedContext::current().slot<Second>(); }
    ~MadeWhileMade() { goneLog->push_back("made while made"); }
};

TEST_F(SharedContextTest, SlotsGoInTheReverseOfTheOrderTheyWereMadeWhileThePartIsLive) {
    std::vector<std::string> log;
    goneLog = &log;
    {
        SharedContext part;
        Second::expectedPart = &part;
        part.slot<First>();
        // Second is made while MadeWhileMade is, and entered first, as a static would be.
        part.slot<MadeWhileMade>();
        part.slot<Third>();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"third", "made while made", "second, part live", "third", "first"}));
    goneLog = nullptr;
}

TEST_F(SharedContextTest, AResetHookReplacesTheLivePartsObjectOnly) {
    const auto outer = sq::events::GlobalEventDispatcher::getInstance();
    {
        SharedContext part;
        const auto inner = sq::events::GlobalEventDispatcher::getInstance();
        sq::events::GlobalEventDispatcher::resetForTests();
        EXPECT_NE(sq::events::GlobalEventDispatcher::getInstance(), inner);
    }
    EXPECT_EQ(sq::events::GlobalEventDispatcher::getInstance(), outer);
}

}  // namespace
