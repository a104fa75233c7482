/*
 * Checks the scope rules of a controls kit part: making a UiContext puts it, with a display part
 * of its own, in the place of the current one, and its end brings the earlier one back. While a
 * made part is alive another is refused with std::logic_error. The tests note what is current,
 * open a block with a part in it, and compare again after the block, where the part has been
 * destroyed. The last test uses a stage that lives longer than the part.
 */
#include "platform/ui/core/UiContext.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "UiTestSupport.hpp"
#include "platform/display/Clipboard.hpp"
#include "platform/display/DisplayContext.hpp"
#include "platform/display/ImageCache.hpp"
#include "platform/display/Mouse.hpp"
#include "platform/display/Stage.hpp"
#include "platform/text/FixedAdvanceTextLayoutEngine.hpp"
#include "platform/ui/controls/AssetLibrary.hpp"
#include "platform/ui/core/TextEngine.hpp"
#include "platform/ui/dragdrop/DragDrop.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/style/FallbackTheme.hpp"
#include "platform/ui/style/Theme.hpp"

namespace {

using platform::display::DisplayContext;
using platform::display::Mouse;
using platform::ui::UiContext;

class UiContextTest : public korvel::testing::VirtualTimeTest {};

TEST_F(UiContextTest, AMadePartIsLiveUntilItGoesAndASecondOneIsRefused) {
    // Taken before a part is made; only the addresses are compared later, to see that these same
    // objects return.
    UiContext& own = UiContext::current();
    DisplayContext& ownDisplay = DisplayContext::current();
    {
        UiContext part;
        EXPECT_EQ(&UiContext::current(), &part);
        EXPECT_NE(&DisplayContext::current(), &ownDisplay) << "the kit's part brings a display part";
        EXPECT_THROW(UiContext{}, std::logic_error);
        EXPECT_THROW(DisplayContext{}, std::logic_error);
        // The refused constructions must not have disturbed the part that is live.
        EXPECT_EQ(&UiContext::current(), &part);
    }
    EXPECT_EQ(&UiContext::current(), &own);
    EXPECT_EQ(&DisplayContext::current(), &ownDisplay);
    {
        // Here only a display part is made by hand. A UiContext would bring a second one, so its
        // constructor throws and the display part stays current.
        DisplayContext display;
        EXPECT_THROW(UiContext{}, std::logic_error) << "refused when its display part would be";
        EXPECT_EQ(&DisplayContext::current(), &display);
    }
    EXPECT_EQ(&UiContext::current(), &own);
}

TEST_F(UiContextTest, WhatAPartHoldsIsItsOwnAndWhatWasThereBeforeComesBack) {
    using namespace platform::ui;
    const auto fallback = Theme::fallbackTheme();
    const auto assets = AssetLibrary::getInstance();
    const auto images = platform::display::ImageCache::getInstance();
    const auto clipboard = platform::display::Clipboard::generalClipboard();
    const auto engine = textLayoutEngine();
    // Cursor and visibility are set to something other than their defaults, so that the part's
    // fresh state and the later return of the old one can both be told apart.
    Mouse::setCursor(platform::display::MouseCursor::HAND);
    Mouse::hide();
    {
        auto fixed = std::make_shared<platform::text::FixedAdvanceTextLayoutEngine>();
        UiContext part{{.textLayoutEngine = fixed}};
        EXPECT_NE(Theme::fallbackTheme(), fallback);
        // Asked twice, the part gives the same theme, so the difference above is not just a new
        // theme on each call.
        EXPECT_EQ(Theme::fallbackTheme(), Theme::fallbackTheme());
        EXPECT_NE(AssetLibrary::getInstance(), assets);
        EXPECT_NE(platform::display::ImageCache::getInstance(), images);
        EXPECT_NE(platform::display::Clipboard::generalClipboard(), clipboard);
        EXPECT_EQ(textLayoutEngine(), fixed);
        EXPECT_EQ(Mouse::cursor(), platform::display::MouseCursor::AUTO);
        EXPECT_FALSE(Mouse::isHidden());
        // Changed inside the part to show that it does not leak out: HAND is expected again after
        // the block.
        Mouse::setCursor(platform::display::MouseCursor::IBEAM);
    }
    EXPECT_EQ(Theme::fallbackTheme(), fallback);
    EXPECT_EQ(AssetLibrary::getInstance(), assets);
    EXPECT_EQ(platform::display::ImageCache::getInstance(), images);
    EXPECT_EQ(platform::display::Clipboard::generalClipboard(), clipboard);
    EXPECT_EQ(textLayoutEngine(), engine);
    EXPECT_EQ(Mouse::cursor(), platform::display::MouseCursor::HAND);
    EXPECT_TRUE(Mouse::isHidden());
    // The cursor and the hidden state were set outside the part, so its end does not undo them.
    Mouse::resetForTests();
}

// A stage may outlive the part: the pop-ups the part opened on it close and the drag under way
// ends, so that nothing of the part still hears the stage.
TEST_F(UiContextTest, APartClosesItsPopUpsAndEndsItsDragWhenItGoes) {
    using namespace platform::ui;
    // Made before the part, and the blocks are held here as well, so all of them can still be
    // asked about their state when the part is gone.
    auto stage = platform::display::Stage::create(400, 300);
    auto anchor = std::make_shared<korvel::testing::Block>(40, 20);
    auto box = std::make_shared<korvel::testing::Block>(50, 40);
    auto avatar = std::make_shared<korvel::testing::Block>(10, 10);
    stage->addChild(anchor);
    {
        UiContext part;
        PopUpManager::addPopUp(box, anchor, true);
        // Without this and the checks on the drag, the null checks after the block would also pass
        // for a pop-up or a drag that never started.
        ASSERT_NE(box->stage(), nullptr);
        stage->handleMouseMove(20, 10);
        DragDropManager::startDrag(anchor, std::make_shared<DragData>(), avatar);
        ASSERT_TRUE(DragDropManager::isDragging());
        ASSERT_NE(avatar->parent(), nullptr);
    }
    EXPECT_EQ(box->stage(), nullptr) << "the pop-up is closed";
    EXPECT_EQ(avatar->parent(), nullptr) << "the drag has ended";
    EXPECT_EQ(stage->numChildren(), 1) << "no overlay is left";
    // Resizing and moving or releasing the pointer would reach any listener the part had left on
    // the stage. There is nothing to compare; the calls just have to return normally.
    stage->setSize(500, 400);
    stage->handleMouseMove(60, 20);
    stage->handleMouseUp(60, 20);
}

}  // namespace
