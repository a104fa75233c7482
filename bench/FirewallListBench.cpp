// The firewall list screen with 1,000 firewalls on a stage of 1128 by 768, with the product theme
// and the real text engine, frames at 30 fps on a virtual clock (only the work is timed):
//  - idle frames: nothing changed (the baseline);
//  - frames where a few cells changed: three records change their ping state per frame;
//  - the ping second: every record changes its ping state at once and the ping counters are
//    rewritten, as when every firewall's ping result arrives in the same frame.
// Each frame is timed from its frame event (validation and layout) to the end of its render,
// partial repaint included. Prints mean, 90th percentile and worst (with the frame it was) per
// kind, the share of partial repaints and the ratio of each kind to the idle frames. Aims: under
// 10 ms per frame, under 2 ms in the worst frame where only a few cells changed.
#include <unistd.h>
#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "core/logging/Logger.hpp"
#include "platform/display/Stage.hpp"
#include "platform/fs/File.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/ui/style/Theme.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "shared/qorxScripts/ui/navigator/RootNavigatorComponent.hpp"
#include "shared/qorxScripts/ui/navigator/RootNavigatorController.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"
#include "shared/themes/korvel/KorvelTheme.hpp"
#include "system/network/FakeIcmpLayer.hpp"
#include "system/network/Pinger.hpp"
#include "views/components/FirewallListsView.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using qorxScripts::managers::KorvelConnectionManager;
using shared::qorxScripts::valueObjects::ConnectionVO;
using shared::qorxScripts::valueObjects::ConnectionVOPtr;
using shared::qorxScripts::valueObjects::PingState;

constexpr double kFrameMs = 1000.0 / 30;
const PingState kStates[] = {PingState::Normal, PingState::PacketLoss, PingState::XFailures, PingState::Normal};

struct Figures {
    std::vector<double> ms;
    int partial = 0;
    double mean() const { return ms.empty() ? 0 : std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size()); }
    double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    std::size_t worstAt() const {
        return ms.empty() ? 0 : std::size_t(std::max_element(ms.begin(), ms.end()) - ms.begin());
    }
    double percentile(double p) const {
        if (ms.empty()) return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, std::size_t(p * double(sorted.size())))];
    }
};

class Scene {
public:
    Scene() {
        storage_ = std::filesystem::temp_directory_path() / ("korvel-fwbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(storage_);
        platform::fs::File::setApplicationStorageDirectoryForTests(storage_.string());
        platform::runtime::FrameLoop::resetForTests();
        shared::qorxScripts::valueObjects::resetStaticsForTests();
        korvel::system::network::Pinger::resetForTests({.layer = std::make_shared<korvel::testing::FakeIcmpLayer>(),
                                                        .clock = {},
                                                        .randomIndex = {},
                                                        .threaded = false});
        shared::themes::korvel::KorvelTheme::initializeTheme();
        stage = platform::display::Stage::create(1128, 768);
        manager = KorvelConnectionManager::getInstance();
        for (int i = 0; i < 1000; ++i) {
            auto r = std::make_shared<ConnectionVO>();
            r->hostIP = "198.51." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
            r->hostPort = 443 + i % 5;
            r->unid = "AMS" + std::to_string(i % 4) + "-FW" + std::to_string(1000 + i);
            r->userName = "admin";
            r->description = "Edge firewall " + std::to_string(i);
            r->hostId = std::to_string(i);
            r->room = std::to_string(i % 3);
            r->rack = std::to_string(i % 11);
            r->setPingState(PingState::Normal);
            if (i % 4) r->setIsConnected(true);
            records.push_back(r);
            manager->connectionAC()->add(r);
        }
        component = std::make_shared<shared::qorxScripts::ui::navigator::RootNavigatorComponent>();
        component->setSize(1128, 768);
        stage->addChild(component);
        screen = std::make_shared<views::components::FirewallListsView>();
        auto descriptor = std::make_shared<shared::qorxScripts::ui::navigator::vo::NavigatorViewVO>();
        descriptor->viewTitle = std::string("Firewalls /Home");
        descriptor->viewWithDisplayObject = screen;
        descriptor->setViewID(views::components::FirewallListsView::NAMESPACE);
        component->rootController()->push(descriptor);
        for (int i = 0; i < 30; ++i) frame();
        screen->refreshFirewallsList();
        for (int i = 0; i < 30; ++i) frame();
    }
    ~Scene() {
        screen->dispose();
        stage->removeChild(component);
        KorvelConnectionManager::resetForTests();
        platform::fs::FileWorker::instance().waitUntilIdle(5000);
        std::filesystem::remove_all(storage_);
    }

    // One frame: the loop's timers, then the stage's frame and render, the latter two timed.
    double frame(Figures* figures = nullptr, const std::function<void()>& change = {}) {
        platform::runtime::FrameLoop::instance().advance(kFrameMs);
        const auto start = Clock::now();
        if (change) change();
        stage->dispatchFrame();
        stage->renderIfNeeded();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (figures) {
            figures->ms.push_back(ms);
            if (!stage->lastRepaintWasFull()) ++figures->partial;
        }
        return ms;
    }

    void changePing(std::size_t first, std::size_t count, int round) {
        for (std::size_t i = first; i < first + count && i < records.size(); ++i)
            records[i]->setPingState(kStates[(round + int(i)) % 4]);
    }
    void countPings() {
        for (const auto& r : records) {
            const auto state = r->pingState();
            const bool counted = state == PingState::Normal || state == PingState::PacketLoss;
            manager->placeHost(*r->hostIP, counted ? state : PingState::XFailures);
        }
        manager->dispatchEvent(KorvelConnectionManager::EVENT_SOCKET_UPDATED);
    }

    platform::display::StagePtr stage;
    std::shared_ptr<KorvelConnectionManager> manager;
    std::shared_ptr<shared::qorxScripts::ui::navigator::RootNavigatorComponent> component;
    std::shared_ptr<views::components::FirewallListsView> screen;
    std::vector<ConnectionVOPtr> records;

private:
    std::filesystem::path storage_;
};

// Each kind beside the idle frames (which validate and draw nothing) and as a share of its aim.
void print(const char* name, const Figures& f, const Figures& idle, double aimMs) {
    std::printf(
        "%-32s frames %4zu  mean %7.3f ms  p90 %7.3f ms  worst %7.3f ms (frame %3zu)  partial repaints %3d%%  "
        "idle mean %6.3f ms  worst / aim %5.2f\n",
        name, f.ms.size(), f.mean(), f.percentile(0.9), f.worst(), f.worstAt(),
        f.ms.empty() ? 0 : int(100 * f.partial / int(f.ms.size())), idle.mean(), f.worst() / aimMs);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    core::logging::Logger::init(2);
    Figures idle, few, pingSecond, between;
    {
        Scene scene;
        for (int i = 0; i < 90; ++i) scene.frame(&idle);
        for (int i = 0; i < 90; ++i) {
            // Rows in view: their cells are redrawn.
            scene.frame(&few, [&] { scene.changePing(std::size_t(i) % 12, 3, i); });
        }
        for (int s = 0; s < seconds; ++s) {
            scene.frame(&pingSecond, [&] {
                scene.changePing(0, scene.records.size(), s);
                scene.countPings();
            });
            for (int i = 1; i < 30; ++i) scene.frame(&between);
        }
    }
    std::printf(
        "Firewall list, 1,000 firewalls, 1128 x 768, %d ping seconds (aims: < 10 ms a frame, < 2 ms with a "
        "few cells changed)\n",
        seconds);
    print("nothing changed (baseline)", idle, idle, 2);
    print("three cells changed per frame", few, idle, 2);
    // The first of them is the first frame that ever draws the other ping dots.
    const double laterWorst = few.ms.size() > 1 ? *std::max_element(few.ms.begin() + 1, few.ms.end()) : 0;
    std::printf("%-32s worst %7.3f ms  worst / aim %5.2f\n", "  the same after the first frame", laterWorst,
                laterWorst / 2);
    print("every ping state changed", pingSecond, idle, 10);
    print("frames between ping seconds", between, idle, 2);
    const bool met = pingSecond.worst() < 10 && few.worst() < 2;
    std::printf("aims %s\n", met ? "met" : "NOT met");
    return 0;
}
