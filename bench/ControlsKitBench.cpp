// The controls kit's lists on a full stage of 1128 by 768, with the real text engine and the
// fallback theme:
//  - a grid of 10,000 rows and 8 text columns scrolled by one page per frame: the time per frame
//    and the worst frame (aim: 5 ms), validation (binding the rows that came into view) and
//    rendering included, beside the floor of the same page drawn whole without binding anything
//    in the same run, the number of live row and cell renderers, and the peak memory of the
//    process;
//  - a refresh of the same 10,000 rows (a new filter and a new order) while the grid shows them,
//    beside filtering and sorting the same records by the same keys with std::stable_sort in the
//    same run;
//  - a grid with 2,000 cells in view in which one row's item changes per frame (its row bound
//    again, and the repaint of what changed), beside the same frames repainted whole.
// Each prints its figures as counters; a 30 fps frame is 33 ms.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/ui/controls/GridView.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"
#include "platform/ui/style/Theme.hpp"

using namespace platform::ui;
using platform::collections::ArrayCollection;
using platform::display::Stage;
using platform::runtime::Value;

namespace {

constexpr double kFrameMs = 1000.0 / 30;

// A firewall row as the grid of the firewall list shows it.
class Firewall : public platform::runtime::Object {
public:
    explicit Firewall(int i)
        : unid("FW-" + std::to_string(10000 + (i * 7919) % 10000)),
          host("203.0." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256)),
          port(443 + i % 7),
          login("admin" + std::to_string(i % 13)),
          description("Rack " + std::to_string(i % 40) + ", room " + std::to_string(i % 9)),
          state(i % 3 ? "Normal" : "Packet-loss") {}
    std::string unid, host;
    int port;
    std::string login, description, state;
    std::string className() const override { return "Firewall"; }
};
using FirewallPtr = std::shared_ptr<Firewall>;

std::shared_ptr<ArrayCollection<FirewallPtr>> firewalls(int count) {
    std::vector<FirewallPtr> v;
    v.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) v.push_back(std::make_shared<Firewall>(i));
    return std::make_shared<ArrayCollection<FirewallPtr>>(std::move(v));
}

std::shared_ptr<GridView::Columns> firewallColumns() {
    std::vector<GridViewColumnPtr> columns;
    const auto add = [&](const char* header, std::function<std::string(const Firewall&)> text,
                         std::optional<double> w) {
        columns.push_back(std::make_shared<GridViewColumn>(
            header, [text](const Value& v) { return text(*v.asObjectOf<Firewall>()); }, w));
    };
    add(
        "Ping", [](const Firewall& f) { return f.state; }, 90);
    add(
        "Firewall", [](const Firewall& f) { return f.unid; }, 140);
    add(
        "Host", [](const Firewall& f) { return f.host; }, 140);
    add(
        "Port", [](const Firewall& f) { return std::to_string(f.port); }, 80);
    add(
        "Login", [](const Firewall& f) { return f.login; }, 160);
    add(
        "Description", [](const Firewall& f) { return f.description; }, std::nullopt);
    add(
        "Source IP", [](const Firewall& f) { return f.host; }, 140);
    add(
        "Lost", [](const Firewall& f) { return std::to_string(f.port % 5); }, 60);
    return std::make_shared<GridView::Columns>(columns);
}

double elapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

double peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// One frame of the program: the frame event and the validation it asks for, then the drawing.
void runFrame(Stage& stage) {
    stage.dispatchFrame();
    stage.renderIfNeeded();
}

std::size_t liveCells(const GridView& grid) {
    std::size_t cells = 0;
    for (const auto& [row, r] : grid.listViewPort()->renderers())
        cells += std::static_pointer_cast<GridViewRowRenderer>(r)->cellCount();
    return cells;
}

// A window-sized stage showing a grid of 10,000 firewalls, laid out and drawn once.
struct StagedGrid {
    std::shared_ptr<Stage> stage;
    std::shared_ptr<ArrayCollection<FirewallPtr>> data;
    std::shared_ptr<GridView> grid;
};

StagedGrid stagedGridOf10000Rows() {
    platform::runtime::FrameLoop::resetForTests();
    Theme::resetForTests();
    StagedGrid s{Stage::create(1128, 768), firewalls(10000), nullptr};
    s.grid = std::make_shared<GridView>(s.data, firewallColumns());
    s.grid->setSize(1128, 768);
    s.stage->addChild(s.grid);
    runFrame(*s.stage);
    return s;
}

void BM_GridOf10000RowsScrolledAPagePerFrame(benchmark::State& state) {
    auto [stage, data, grid] = stagedGridOf10000Rows();
    double totalMs = 0, validateTotal = 0, worstMs = 0;
    std::size_t maxRows = 0, maxCells = 0;
    for (auto _ : state) {
        const double next = grid->scrollY() + grid->getViewPortVisibleBounds().height;
        const auto t0 = std::chrono::steady_clock::now();
        grid->setScrollY(next >= grid->maxScrollY() ? 0 : next);
        stage->dispatchFrame();
        validateTotal += elapsedMs(t0);
        stage->renderIfNeeded();
        const double ms = elapsedMs(t0);
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
        maxRows = std::max(maxRows, grid->itemRendererCount());
        maxCells = std::max(maxCells, liveCells(*grid));
    }
    // The floor: the same page drawn whole again, nothing bound or laid out anew, in this run.
    const int floorFrames = 20;
    double floorMs = 0;
    for (int i = 0; i < floorFrames; ++i) {
        stage->markDirty();
        const auto t0 = std::chrono::steady_clock::now();
        runFrame(*stage);
        floorMs += elapsedMs(t0);
    }
    floorMs /= floorFrames;
    const double perFrame = state.iterations() ? totalMs / double(state.iterations()) : 0;
    state.counters["ms_per_frame"] = perFrame;
    state.counters["worst_ms"] = worstMs;
    state.counters["worst_over_5ms_aim"] = worstMs / 5;
    state.counters["page_drawn_whole_ms"] = floorMs;
    state.counters["frame_over_page_drawn_whole"] = floorMs > 0 ? perFrame / floorMs : 0;
    state.counters["share_of_33ms_frame"] = perFrame / kFrameMs;
    state.counters["validate_ms"] = validateTotal / double(state.iterations());
    state.counters["live_row_renderers"] = double(maxRows);
    state.counters["live_cell_renderers"] = double(maxCells);
    state.counters["rows_in_data"] = 10000;
    state.counters["peak_memory_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_GridOf10000RowsScrolledAPagePerFrame)->Unit(benchmark::kMillisecond);

// The records the filter keeps: two in three.
bool kept(const FirewallPtr& f) { return f->port % 3 != 0; }
int byUnid(const FirewallPtr& a, const FirewallPtr& b) { return a->unid.compare(b->unid); }

void BM_RefreshOf10000RowsBesideStableSort(benchmark::State& state) {
    auto [stage, data, grid] = stagedGridOf10000Rows();
    // Filter and order read a switch, so that each refresh (one pass over every record) has
    // other work to do, as a search typed or a column clicked gives it.
    bool flip = false;
    const auto keep = [&flip](const FirewallPtr& f) { return flip ? kept(f) : !kept(f) || f->port % 2; };
    const auto order = [&flip](const FirewallPtr& a, const FirewallPtr& b) {
        return flip ? byUnid(a, b) : byUnid(b, a);
    };
    data->setFilterFunction(keep);
    data->setSortCompareFunction(order);
    double refreshMs = 0, frameMs = 0, sortMs = 0;
    for (auto _ : state) {
        flip = !flip;
        const auto t0 = std::chrono::steady_clock::now();
        data->refresh();
        refreshMs += elapsedMs(t0);
        runFrame(*stage);
        frameMs += elapsedMs(t0);

        // The same records, filtered and sorted by the same keys, without collection or grid.
        const auto t1 = std::chrono::steady_clock::now();
        std::vector<FirewallPtr> plain;
        plain.reserve(data->source().size());
        for (const auto& f : data->source())
            if (keep(f)) plain.push_back(f);
        std::stable_sort(plain.begin(), plain.end(),
                         [&](const FirewallPtr& a, const FirewallPtr& b) { return order(a, b) < 0; });
        benchmark::DoNotOptimize(plain.data());
        sortMs += elapsedMs(t1);
    }
    const double n = state.iterations() ? double(state.iterations()) : 1;
    state.counters["refresh_ms"] = refreshMs / n;
    state.counters["refresh_and_frame_ms"] = frameMs / n;
    state.counters["stable_sort_ms"] = sortMs / n;
    state.counters["refresh_over_stable_sort"] = sortMs > 0 ? refreshMs / sortMs : 0;
}
BENCHMARK(BM_RefreshOf10000RowsBesideStableSort)->Unit(benchmark::kMillisecond);

// A small cell: a background that follows the row and one label.
class TinyCell : public LayoutGroupItemRenderer {
public:
    TinyCell() : label_(std::make_shared<Label>()) {}
    std::shared_ptr<Label> label_;

protected:
    void initialize() override {
        label_->setTextFormat(platform::text::TextFormat("_sans", 8, 0x333333));
        addChild(label_);
    }
};

void BM_GridWith2000CellsInViewOneChangingPerFrame(benchmark::State& state) {
    platform::runtime::FrameLoop::resetForTests();
    Theme::resetForTests();
    auto stage = Stage::create(1128, 768);
    // Rows of 40 cells, 14 pixels high and 28 wide: 52 rows and 2,080 cells in view.
    std::vector<Value> rows;
    for (int r = 0; r < 60; ++r) rows.push_back(Value(r));
    auto data = std::make_shared<ArrayCollection<Value>>(rows);
    std::vector<GridViewColumnPtr> columns;
    auto recycler = GridView::CellRecycler::withFunction<TinyCell>(
        [] {
            auto c = std::make_shared<TinyCell>();
            c->setMinHeight(14);
            c->setMaxHeight(14);
            return c;
        },
        [](TinyCell& c, const GridViewCellState& s) { c.label_->setText(s.text); });
    for (int c = 0; c < 40; ++c) {
        auto column = std::make_shared<GridViewColumn>(
            "C" + std::to_string(c), [c](const Value& v) { return std::to_string(v.toInt() % 1000 * 40 + c); }, 28);
        column->setCellRendererRecycler(recycler);
        columns.push_back(column);
    }
    auto grid = std::make_shared<GridView>(data, std::make_shared<GridView::Columns>(columns));
    grid->setSize(1128, 768);
    grid->setPadding(0);
    stage->addChild(grid);
    runFrame(*stage);
    const std::size_t cells = liveCells(*grid);
    int frame = 0;
    const auto changeOne = [&] {
        const int row = (++frame * 37) % 52;
        // The row's item changes, so that its cells read differently; the grid binds that row again.
        data->replace(std::size_t(row), Value(row + 1000 * frame));
    };
    double partialMs = 0, validateMs = 0;
    for (auto _ : state) {
        changeOne();
        const auto t0 = std::chrono::steady_clock::now();
        stage->dispatchFrame();
        validateMs += elapsedMs(t0);
        stage->renderIfNeeded();
        partialMs += elapsedMs(t0);
    }
    const int baselineFrames = 20;
    double fullMs = 0;
    for (int i = 0; i < baselineFrames; ++i) {
        changeOne();
        stage->markDirty();
        const auto t0 = std::chrono::steady_clock::now();
        runFrame(*stage);
        fullMs += elapsedMs(t0);
    }
    const double n = state.iterations() ? double(state.iterations()) : 1;
    const double partial = partialMs / n, full = fullMs / baselineFrames;
    state.counters["cells_in_view"] = double(cells);
    state.counters["ms_per_frame"] = partial;
    state.counters["validate_ms"] = validateMs / n;
    state.counters["full_repaint_ms_per_frame"] = full;
    state.counters["full_over_partial"] = partial > 0 ? full / partial : 0;
}
BENCHMARK(BM_GridWith2000CellsInViewOneChangingPerFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
