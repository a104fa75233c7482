/*
 * Builds real screens in the product's look and saves them as pictures; nothing about their
 * appearance is asserted. The start screen and the connection form share one helper that stacks
 * the header over the start view and then moves to the wanted section. The preferences window is
 * opened on its own, with a fixed network list in place of the machine's.
 */
#include <gtest/gtest.h>

#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/views/others/AuthenticationWindow.hpp"
#include "views/ViewsFixture.hpp"
#include "views/components/KorvelMultiStartView.hpp"
#include "views/components/ManualConnectionView.hpp"
#include "views/components/SettingsView.hpp"
#include "views/others/Header.hpp"

// Renderings of the start screen, the manual connection form and the preferences window in the
// product's look, written to the build folder for a person to look at.

namespace {

using views::components::KorvelMultiStartView;

class RenderingsTest : public korvel::testing::ViewsFixture {
protected:
    // The window's frame as the shell builds it: the header bar above the start screen.
    std::shared_ptr<KorvelMultiStartView> showStartScreen(int section) {
        // The look is applied before any control is created, so the controls are built with it.
        useProductLook();
        shared::qorxScripts::valueObjects::ConstantsCoreVO::APPLICATION_META() =
            std::map<std::string, std::string>{{"version", "3.0.0"}};
        auto column = std::make_shared<platform::ui::LayoutGroup>();
        auto layout = std::make_shared<platform::ui::VerticalLayout>();
        layout->setGap(0);
        column->setLayout(layout);
        column->setSize(1128, 768);
        auto header = std::make_shared<views::others::Header>();
        // The header takes the full width but keeps its own height, which leaves the rest of the
        // column to the start view below.
        header->setLayoutData(platform::ui::VerticalLayoutData::fillHorizontal());
        column->addChild(header);
        auto start = std::make_shared<KorvelMultiStartView>();
        start->setAuthenticationViewWrapper(std::make_shared<shared::views::others::AuthenticationWindow>());
        start->setManualConnectionWrapper(std::make_shared<views::components::ManualConnectionView>());
        // An empty group stands in for the list section, since the tests here show sections 0 and
        // 1.
        start->setLoadListWrapper(std::make_shared<platform::ui::LayoutGroup>());
        start->setLayoutData(platform::ui::VerticalLayoutData::fill());
        column->addChild(start);
        app->addChild(column);
        frame();
        // Section 0 is already in front, so it needs neither a click nor the wait.
        if (section > 0) {
            click(start->tabBarNavigator->tabBar()->indexToTab(section));
            // The slide to the section runs on the virtual clock.
            for (int i = 0; i < 40; ++i) {
                // Forty steps of 25 move the virtual clock on by 1000, with a frame after each so
                // that the slide is redrawn as it goes.
                advance(25);
                frame();
            }
        }
        return start;
    }
};

TEST_F(RenderingsTest, StartScreen) {
    showStartScreen(0);
    saveRendering("views-start-screen.png", "start screen");
}

TEST_F(RenderingsTest, ManualConnectionForm) {
    showStartScreen(1);
    saveRendering("views-manual-connection.png", "manual connection form");
}

TEST_F(RenderingsTest, PreferencesWindow) {
    useProductLook();
    // One made-up interface keeps the picture the same on every machine. It must be set before the
    // window opens and reads the addresses.
    views::components::SettingsView::addressLister() = [] {
        korvel::system::network::RawInterfaceList list;
        list.success = true;
        korvel::system::network::RawInterfaceItem eth;
        eth.name = "eth0";
        eth.enabled = true;
        eth.ipv4 = "192.168.1.20";
        list.entries = std::vector<korvel::system::network::RawInterfaceItem>{eth};
        return list;
    };
    app->setSize(1128, 768);
    frame();
    views::components::SettingsView::openSettings();
    frame();
    saveRendering("views-preferences.png", "preferences window");
    // The lister is static, so the real one is put back for the tests that follow.
    views::components::SettingsView::addressLister() = [] {
        return korvel::system::network::Network::networkInterfacesNative(true);
    };
}

}  // namespace
