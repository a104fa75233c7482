// The firewall list screen with a few dozen firewalls in mixed states, drawn with the product
// theme and real text into the build folder for a person to look at.
#include <gtest/gtest.h>

#include "platform/ui/style/Theme.hpp"
#include "shared/themes/korvel/KorvelTheme.hpp"
#include "views/components/FirewallScreenFixture.hpp"

namespace korvel::testing {
namespace {

// Adds nothing to the shared fixture; it only gives the rendering a suite name of its own.
class FirewallListsViewLookTest : public FirewallScreenTest {
};

TEST_F(FirewallListsViewLookTest, AFewDozenFirewallsInMixedStates) {
    platform::ui::setTextLayoutEngineForTests(nullptr);
    // Both themes are reset before the product theme is initialized, so that the picture doesn't
    // depend on what an earlier test in the same process left in them.
    platform::ui::Theme::resetForTests();
    shared::themes::korvel::KorvelTheme::resetForTests();
    shared::themes::korvel::KorvelTheme::initializeTheme();
    const char* const pings[] = {"Normal", "Normal", "Packet-loss", "X-failures", "Disabled", "Normal"};
    for (int i = 0; i < 36; ++i) {
        // The remainders mix the cases: row 0 gets port 8443, an FRA2 name and an empty last text,
        // row 1 gets port 443 and an AMS1 name. The angle brackets and the ampersand show whether
        // such text is drawn literally.
        auto r = record("203.0.113." + std::to_string(i + 1), i % 5 ? 443 : 8443,
                        (i % 3 ? "AMS1-FW" : "FRA2-FW") + std::to_string(100 + i), "admin",
                        i % 4 ? "Edge firewall <" + std::to_string(i) + "> & co" : "");
        r->room = std::to_string(i % 3);
        r->rack = std::to_string(i % 7);
        r->setPingState(shared::qorxScripts::valueObjects::parsePingState(pings[i % 6]));
        r->lastPingTime = 12 + i;
        // Remainders 0 and 2 are connected, 1 is connecting and 3 is idle: 18, 9 and 9 of the 36
        // rows. The connected count given to the manager below has to match the 18.
        if (i % 4 == 1) {
            r->setIsConnecting(true);
        } else if (i % 4 != 3) {
            r->setIsConnected(true);
        }
    }
    manager->placeHost("203.0.113.1", shared::qorxScripts::valueObjects::PingState::Normal);
    manager->placeHost("203.0.113.3", shared::qorxScripts::valueObjects::PingState::PacketLoss);
    open();
    manager->setTotalConnection(36);
    manager->setConnectedConnection(18);
    manager->dispatchEvent(Manager::EVENT_SOCKET_UPDATED);
    showList();
    screen->gridFirewalls->setSelectedIndex(2);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(screen->btnConnect->enabled());
    saveRendering("views-firewall-list.png", "The firewall list");
}

}  // namespace
}  // namespace korvel::testing
