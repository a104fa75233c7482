// The firewall list's location tree with 1,000 firewalls (10 sites of 5 locations) on a stage of
// 1128 by 768, with the product theme and the real text engine:
//  - frames in which the ping state of 5 firewalls on screen changes (each through the screen's
//    path: the record's event, the collection's updateAt, the row bound again, and the repaint
//    of what changed), beside frames in which nothing changed;
//  - the tree scrolled by one page per frame (rows recycled).
// Each prints its figures as counters; a 30 fps frame is 33 ms. Run: build/bench_location_tree
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "platform/display/Stage.hpp"
#include "platform/fs/File.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/ui/style/Theme.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"
#include "shared/themes/korvel/KorvelTheme.hpp"
#include "system/network/Pinger.hpp"
#include "views/components/ZELQTreeListView.hpp"
#include "views/renderers/ZELQTreeViewItemRenderer.hpp"

namespace {

using platform::display::Stage;
using qorxScripts::managers::KorvelConnectionManager;
using shared::qorxScripts::valueObjects::ConnectionVO;
using shared::qorxScripts::valueObjects::ConnectionVOPtr;
using shared::qorxScripts::valueObjects::PingState;
using views::components::ZELQTreeListView;

constexpr double kFrameMs = 1000.0 / 30;
// Both the starting states and the later changes take their state from this table by an index
// modulo 4, so a change in its length means changing those too.
const PingState kPings[] = {PingState::Normal, PingState::PacketLoss, PingState::XFailures, PingState::Disabled};

// The clock is read again at the call, so the result covers everything since the given moment.
double elapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The tree as the screen shows it, on its own storage folder and a pinger without threads; the
// records have no address, so nothing is pinged or connected.
struct Scene {
    // The shared singletons are reset before the manager is fetched, because the library may run a
    // benchmark function several times in one process and each run builds a new scene.
    Scene() {
        platform::runtime::FrameLoop::resetForTests();
        shared::qorxScripts::valueObjects::resetStaticsForTests();
        shared::qorxScripts::events::GlobalEventDispatcher::resetForTests();
        std::filesystem::create_directories(storage);
        platform::fs::File::setApplicationStorageDirectoryForTests(storage.string());
        korvel::system::network::Pinger::resetForTests(
            {.layer = {}, .clock = {}, .randomIndex = {}, .threaded = false});
        platform::ui::Theme::resetForTests();
        shared::themes::korvel::KorvelTheme::resetForTests();
        shared::themes::korvel::KorvelTheme::initializeTheme();
        manager = KorvelConnectionManager::getInstance();
        auto collection = manager->connectionAC();
        // Record 437, for instance, gets unid S4-1437, room 2, rack A, host H2 and vm-437. It is
        // connected, since 437 % 4 is 1, has the state PacketLoss and a last ping time of 10 + 37
        // = 47. Every fourth record, from 0 on, stays unconnected, which leaves 750 connected.
        for (int i = 0; i < 1000; ++i) {
            auto r = std::make_shared<ConnectionVO>();
            r->unid = "S" + std::to_string(i / 100) + "-" + std::to_string(1000 + i);
            r->room = std::to_string(i % 5);
            r->rack = "A";
            r->hostId = "H" + std::to_string(i % 5);
            r->vm = "vm-" + std::to_string(i);
            if (i % 4) r->setIsConnected(true);
            r->setPingState(kPings[i % 4]);
            r->lastPingTime = 10 + i % 50;
            collection->add(r);
        }
        collection->sortTreeCollection();
        collection->enableTreeUpdate = true;
        collection->updateConnectedValueInTreeView(nullptr);
        stage = Stage::create(1128, 768);
        tree = std::make_shared<ZELQTreeListView>();
        tree->setWidth(1128);
        tree->setHeight(768);
        // The event's target is the changed record. A record the collection does not hold gives a
        // negative index and is passed over, as the cast to size_t would turn it into a huge
        // position.
        tree->onItemBeingUpdated = [collection](platform::runtime::Event& e) {
            const int index = collection->indexOf(e.target()->sharedAs<ConnectionVO>());
            if (index >= 0) collection->updateAt(std::size_t(index));
        };
        stage->addChild(tree);
        frame();
        tree->treeZELQ->setDataProvider(collection->treeCollection);
        // With the branches open, the firewall rows themselves are there to be shown, and the
        // frame after it keeps this first work out of the timed loops.
        tree->expandAllTreeZELQ();
        frame();
    }
    // The tree, the stage and this scene's hold on the manager go before the singleton is reset,
    // and the folder goes last.
    ~Scene() {
        tree.reset();
        stage.reset();
        manager.reset();
        KorvelConnectionManager::resetForTests();
        platform::fs::File::setApplicationStorageDirectoryForTests(std::nullopt);
        std::filesystem::remove_all(storage);
    }
    // Dispatching comes first, so that what it changes can be painted in the same frame.
    void frame() {
        stage->dispatchFrame();
        stage->renderIfNeeded();
    }
    // The records of the firewall rows on screen.
    std::vector<ConnectionVOPtr> shownRecords() const {
        std::vector<ConnectionVOPtr> out;
        // This walks all the tree's rows, not just the visible ones. A row without a renderer
        // casts to null and is skipped, as are branch rows.
        for (std::size_t i = 0; i < tree->treeZELQ->rowCount(); ++i) {
            auto row = std::dynamic_pointer_cast<views::renderers::ZELQTreeViewItemRenderer>(
                tree->treeZELQ->locationToItemRenderer(tree->treeZELQ->itemState(i).location));
            if (!row || row->branch()) continue;
            auto node = row->data().asObjectOf<qorxScripts::valueObjects::ConnectionNode>();
            if (node && node->connVO) out.push_back(node->connVO);
        }
        return out;
    }

    // The process id keeps programs running at the same time out of each other's folder.
    std::filesystem::path storage =
        std::filesystem::temp_directory_path() / ("korvel-bench-tree-" + std::to_string(::getpid()));
    std::shared_ptr<KorvelConnectionManager> manager;
    std::shared_ptr<Stage> stage;
    std::shared_ptr<ZELQTreeListView> tree;
};

void BM_TreeOf1000FirewallsFivePingChangesPerFrame(benchmark::State& state) {
    Scene scene;
    const auto shown = scene.shownRecords();
    double changedMs = 0, quietMs = 0, repaintShare = 0;
    std::size_t turn = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // The turn carries on from frame to frame. With 30 rows the first frame touches rows 0, 7,
        // 14, 21 and 28, the next one 5, 12, 19, 26 and 3. The test for an empty list also
        // prevents a modulo by zero.
        for (int k = 0; k < 5 && !shown.empty(); ++k, ++turn)
            shown[(turn * 7) % shown.size()]->setPingState(kPings[turn % 4]);
        scene.frame();
        changedMs += elapsedMs(t0);
        double painted = 0;
        for (const auto& r : scene.stage->lastRepaint()) painted += double(r.width) * double(r.height);
        // A full repaint counts as 1, otherwise the rectangles' areas are summed. Five strips of
        // 1128 by 30 make 169200 of 866304 pixels, about 0.20. This must be read before the quiet
        // frame, which has a repaint of its own.
        repaintShare += scene.stage->lastRepaintWasFull() ? 1.0 : painted / (1128.0 * 768.0);

        // Restarting the clock here keeps the summing above out of both figures.
        t0 = std::chrono::steady_clock::now();
        scene.frame();
        quietMs += elapsedMs(t0);
    }
    const double n = state.iterations() ? double(state.iterations()) : 1;
    state.counters["changed_frame_ms"] = changedMs / n;
    state.counters["quiet_frame_ms"] = quietMs / n;
    state.counters["changed_over_quiet"] = quietMs > 0 ? changedMs / quietMs : 0;
    state.counters["share_of_33ms_frame"] = changedMs / n / kFrameMs;
    state.counters["repainted_share_of_stage"] = repaintShare / n;
    state.counters["firewall_rows_on_screen"] = double(shown.size());
    state.counters["rows_in_tree"] = double(scene.tree->treeZELQ->rowCount());
}
BENCHMARK(BM_TreeOf1000FirewallsFivePingChangesPerFrame)->Unit(benchmark::kMillisecond);

void BM_TreeOf1000FirewallsScrolledAPagePerFrame(benchmark::State& state) {
    Scene scene;
    auto& tree = *scene.tree->treeZELQ;
    double totalMs = 0;
    std::size_t maxRenderers = 0;
    for (auto _ : state) {
        // The next offset is worked out before the clock starts. With pages of 768 and a maximum
        // of 2000 the offsets run 768, 1536 and then 0, as 2304 is past the end.
        const double next = tree.scrollY() + tree.getViewPortVisibleBounds().height;
        const auto t0 = std::chrono::steady_clock::now();
        tree.setScrollY(next >= tree.maxScrollY() ? 0 : next);
        scene.frame();
        totalMs += elapsedMs(t0);
        // The peak is kept, to be set beside the tree's row count: recycling shows as far fewer
        // renderers than rows.
        maxRenderers = std::max(maxRenderers, tree.itemRendererCount());
    }
    const double n = state.iterations() ? double(state.iterations()) : 1;
    state.counters["ms_per_frame"] = totalMs / n;
    state.counters["share_of_33ms_frame"] = totalMs / n / kFrameMs;
    state.counters["live_row_renderers"] = double(maxRenderers);
    state.counters["rows_in_tree"] = double(tree.rowCount());
}
// The unit applies to the library's own time column; the counters are already in milliseconds.
BENCHMARK(BM_TreeOf1000FirewallsScrolledAPagePerFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
