/*
 * Checks that a SysContext made in a scope becomes the current one, holds its own services, and
 * gives way to the earlier context when the scope ends. The tests note the outer state, open a
 * block with a part in it, compare inside, and compare again after the block. Services are reached
 * through static accessors such as ProcessLauncher::current(), so the same call gives different
 * objects inside and outside the block. Signal handlers are process state, and the part has to put
 * those back itself.
 */
#include "platform/sys/SysContext.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <memory>
#include <stdexcept>

#include "platform/sys/AlertService.hpp"
#include "platform/sys/ApplicationInfo.hpp"
#include "platform/sys/Clipboard.hpp"
#include "platform/sys/HeadlessAlertService.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "platform/sys/ProcessLauncher.hpp"
#include "platform/sys/RecordingProcessLauncher.hpp"
#include "support/VirtualTime.hpp"

namespace {

using platform::sys::SysContext;

class SysContextTest : public korvel::testing::VirtualTimeTest {};

TEST_F(SysContextTest, AMadePartIsLiveUntilItGoesAndASecondOneIsRefused) {
    SysContext& own = SysContext::current();
    {
        SysContext part;
        EXPECT_EQ(&SysContext::current(), &part);
        // The refused construction must leave the live part in place, which the next line checks.
        EXPECT_THROW(SysContext{}, std::logic_error);
        EXPECT_EQ(&SysContext::current(), &part);
    }
    EXPECT_EQ(&SysContext::current(), &own);
}

TEST_F(SysContextTest, WhatAPartHoldsIsItsOwnAndWhatWasThereBeforeComesBack) {
    auto launcher = std::make_shared<platform::sys::RecordingProcessLauncher>();
    platform::sys::ProcessLauncher::install(launcher);
    platform::sys::ApplicationInfo::setMetadata("name", "Outer");
    const auto alerts = platform::sys::AlertService::current();
    const auto clipboard = platform::sys::Clipboard::generalClipboard();
    // Holding the outer instance keeps its address in use, so the inner one cannot compare equal
    // by chance.
    const auto application = platform::sys::NativeApplication::getInstance();
    {
        auto inner = std::make_shared<platform::sys::RecordingProcessLauncher>();
        // Just the launcher is handed in; the alert service and the clipboard are the part's own.
        SysContext part{{.launcher = inner}};
        EXPECT_EQ(platform::sys::ProcessLauncher::current(), inner);
        EXPECT_NE(platform::sys::AlertService::current(), alerts);
        EXPECT_NE(platform::sys::Clipboard::generalClipboard(), clipboard);
        EXPECT_EQ(platform::sys::ApplicationInfo::name(), "Korvel 3")
            << "a fresh part starts from the build's defaults";
        // The process's application object is not this part's: a fresh part may make its own.
        EXPECT_NE(platform::sys::NativeApplication::getInstance(), application);
    }
    EXPECT_EQ(platform::sys::ProcessLauncher::current(), launcher);
    EXPECT_EQ(platform::sys::AlertService::current(), alerts);
    EXPECT_EQ(platform::sys::Clipboard::generalClipboard(), clipboard);
    EXPECT_EQ(platform::sys::ApplicationInfo::name(), "Outer");
    EXPECT_EQ(platform::sys::NativeApplication::getInstance(), application);
    // The launcher and the name were set outside the part, so its end does not undo them.
    platform::sys::ProcessLauncher::install(nullptr);
    platform::sys::ApplicationInfo::resetForTests();
}

TEST_F(SysContextTest, APartPutsBackTheSignalHandlersItsApplicationReplaced) {
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    {
        SysContext part;
        platform::sys::NativeApplication::getInstance()->installSignalHandlers();
        struct sigaction during {};
        sigaction(SIGTERM, nullptr, &during);
        // Without this check the last comparison would also pass if no handler had ever been
        // replaced.
        ASSERT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
