// The location tree's three picture controls: one picture for each value, and a value given
// before the control is built (its row updates before the row's children validate) shown once
// it is.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shared/views/ViewsTest.hpp"
#include "views/renderers/FirewallStatusIcon.hpp"
#include "views/renderers/FolderIcon.hpp"
#include "views/renderers/PingStatusIcon.hpp"

namespace views::renderers {
namespace {

using shared::qorxScripts::valueObjects::PingState;

using Shown = std::vector<std::string>;

class TreeRowIconsTest : public ::korvel::testing::ViewsTest {
protected:
    // before runs while the icon has no parent and has had no frame, which is how a test gives a
    // value ahead of the build. Left empty, it is skipped and the icon is built without a value.
    template <class Icon>
    std::shared_ptr<Icon> built(const std::function<void(Icon&)>& before = {}) {
        auto icon = std::make_shared<Icon>();
        if (before) before(*icon);
        app->addChild(icon);
        frame();
        return icon;
    }
    // Returns the sources of the visible pictures in the order passed. A visible picture without a
    // source is listed as "?", so it still counts.
    static Shown shown(std::initializer_list<std::shared_ptr<platform::ui::AssetLoader>> pictures) {
        Shown out;
        for (const auto& p : pictures) {
            EXPECT_EQ(p->visible(), p->includeInLayout()) << "a hidden picture keeps no room";
            if (p->visible()) out.push_back(p->source().value_or("?"));
        }
        return out;
    }
    static Shown shown(const PingStatusIcon& i) {
        return shown({i._imageNormal, i._imagePingLoss, i._imageFailed, i._imageDisabled});
    }
    static Shown shown(const FirewallStatusIcon& i) {
        return shown({i._connectedIcon, i._disconnectedIcon, i._refreshIcon});
    }
};

TEST_F(TreeRowIconsTest, TheStatusIconShowsThePictureOfItsStatusAndNoneForAnUnknownOne) {
    struct Row {
        std::string story;
        // The text is matched by case: "Connected" expects the green lock, "connected" expects
        // nothing.
        std::optional<std::string> status;
        Shown shown;
    };
    const std::vector<Row> rows = {
        {"connected", "Connected", {"theme/images/lockGreen.png"}},
        {"down", "Disconnected", {"theme/images/lockRed.png"}},
        {"disconnected by hand", "Connecting", {"theme/images/icoRefresh.png"}},
        {"an unknown status", "connected", {}},
        {"no status", std::nullopt, {}},
    };
    auto icon = built<FirewallStatusIcon>();
    EXPECT_TRUE(shown(*icon).empty()) << "nothing before the first status";
    for (const auto& row : rows) {
        // Putting the green lock up before each row gives the empty results a meaning: for
        // "connected" and nullopt they prove that a picture was taken down, not that none had been
        // shown. No frame runs before the check, so a status given to a built icon has to show at
        // once.
        icon->setStatus("Connected");
        icon->setStatus(row.status);
        EXPECT_EQ(shown(*icon), row.shown) << row.story;
    }
}

TEST_F(TreeRowIconsTest, ThePingIconShowsAllDotsUntilItsFirstStateThenExactlyOne) {
    auto icon = built<PingStatusIcon>();
    EXPECT_EQ(shown(*icon).size(), 4u);
    icon->setState(PingState::Disabled);
    EXPECT_EQ(shown(*icon), Shown{"theme/images/icoOtherStates.png"});
    icon->setState(PingState::XFailures);
    EXPECT_EQ(shown(*icon), Shown{"theme/images/icoPending.png"});
    EXPECT_EQ(icon->_imageFailed->toolTip(), "Failed");

    // Giving nullopt differs from giving nothing. The icon above showed four dots before its first
    // setState, while this one shows a single dot, the same picture as for Disabled.
    auto none = built<PingStatusIcon>([](PingStatusIcon& i) { i.setState(std::nullopt); });
    EXPECT_EQ(shown(*none), Shown{"theme/images/icoOtherStates.png"})
        << "a record without a ping state is a state too: one dot, not four";
}

TEST_F(TreeRowIconsTest, AValueGivenBeforeTheIconIsBuiltShowsOnceItIs) {
    // In all three cases the value arrives before the icon has a parent, and the frame inside
    // built has to bring it up.
    auto status = built<FirewallStatusIcon>([](FirewallStatusIcon& i) { i.setStatus("Disconnected"); });
    EXPECT_EQ(shown(*status), Shown{"theme/images/lockRed.png"});
    auto ping = built<PingStatusIcon>([](PingStatusIcon& i) { i.setState(PingState::PacketLoss); });
    EXPECT_EQ(shown(*ping), Shown{"theme/images/icoYellow.png"});
    auto folder = built<FolderIcon>([](FolderIcon& i) { i.setOpened(true); });
    EXPECT_EQ(shown({folder->_folderClosedIcon, folder->_folderOpenIcon}), Shown{"theme/images/folder_open.png"});
    // On a built icon the change shows without another frame.
    folder->setOpened(false);
    EXPECT_EQ(shown({folder->_folderClosedIcon, folder->_folderOpenIcon}), Shown{"theme/images/folder_closed.png"});
}

}  // namespace
}  // namespace views::renderers
