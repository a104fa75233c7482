// Rendering a stage of 1128 by 768 per frame: a list of 2,000 rows (background, divider, status
// dot, gradient bar and a text label per row) in a scrolled viewport, and a dense board where all
// 2,000 cells (each with its shapes and label) are in view and one cell changes per frame. Each
// iteration changes the scene so that the frame really renders. Prints the time per frame and its
// share of a 33 ms frame (30 fps); the board also shows the same frames repainted whole, its
// baseline, and the ratio between them.
#include <chrono>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/runtime/FrameLoop.hpp"

using namespace platform::display;

namespace {

constexpr double kFrameMs = 1000.0 / 30;
constexpr int kRows = 2000;

DisplayObjectPtr makeRow(int i, double width, double height) {
    auto row = std::make_shared<Sprite>();
    row->graphics().beginFill(i % 2 ? 0xFFFFFF : 0xF6F6F6);
    row->graphics().drawRect(0, 0, width, height);
    row->graphics().endFill();
    row->graphics().lineStyle(1, 0xCFCFCF);
    row->graphics().moveTo(0, height - 0.5);
    row->graphics().lineTo(width, height - 0.5);
    auto dot = std::make_shared<Shape>();
    dot->graphics().beginFill(i % 3 ? 0x00AA00 : 0xAA273D);
    dot->graphics().drawCircle(height / 2, height / 2, height / 4);
    row->addChild(dot);
    auto bar = std::make_shared<Shape>();
    Matrix m;
    m.createGradientBox(width / 4, height - 8, M_PI / 2);
    bar->graphics().beginGradientFill(GradientType::LINEAR, {0xFFFFFF, 0xD3D3D3}, {1, 1}, {0, 255}, m);
    bar->graphics().drawRoundRect(0, 0, width / 4, height - 8, 4);
    bar->setX(width * 0.7);
    bar->setY(4);
    row->addChild(bar);
    auto label = std::make_shared<TextField>();
    label->setDefaultTextFormat(TextFormat("_sans", height >= 20 ? 12 : 7, 0x333333));
    label->setSelectable(false);
    label->setText("fw-" + std::to_string(i) + ".example.net 203.0.113." + std::to_string(i % 256));
    label->setX(height);
    label->setWidth(width * 0.6);
    label->setHeight(height);
    row->addChild(label);
    return row;
}

void reportShare(benchmark::State& state, double totalMs) {
    double perFrame = state.iterations() ? totalMs / state.iterations() : 0;
    state.counters["ms_per_frame"] = perFrame;
    state.counters["share_of_33ms_frame"] = perFrame / kFrameMs;
}

void BM_ScrolledListOf2000Rows(benchmark::State& state) {
    platform::runtime::FrameLoop::resetForTests();
    auto stage = Stage::create(1128, 768);
    auto viewport = std::make_shared<Sprite>();
    viewport->setScrollRect(Rectangle(0, 0, 1128, 768));
    auto list = std::make_shared<Sprite>();
    for (int i = 0; i < kRows; ++i) {
        auto row = makeRow(i, 1128, 30);
        row->setY(i * 30);
        list->addChild(row);
    }
    viewport->addChild(list);
    stage->addChild(viewport);
    double totalMs = 0;
    int frame = 0;
    for (auto _ : state) {
        viewport->setScrollRect(Rectangle(0, (frame++ * 7) % (kRows * 30 - 768), 1128, 768));
        auto t0 = std::chrono::steady_clock::now();
        stage->renderIfNeeded();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    reportShare(state, totalMs);
}
BENCHMARK(BM_ScrolledListOf2000Rows)->Unit(benchmark::kMillisecond);

std::shared_ptr<Sprite> makeBoard(Stage& stage) {
    auto board = std::make_shared<Sprite>();
    const int cols = 40;
    const double w = 1128.0 / cols, h = 768.0 / (kRows / cols);
    for (int i = 0; i < kRows; ++i) {
        auto cell = makeRow(i, w, h);
        cell->setX((i % cols) * w);
        cell->setY((i / cols) * h);
        board->addChild(cell);
    }
    stage.addChild(board);
    return board;
}

// One cell changes per frame: its label's text.
void changeOneCell(Sprite& board, int frame) {
    auto cell = std::static_pointer_cast<Sprite>(board.getChildAt((frame * 37) % kRows));
    std::static_pointer_cast<TextField>(cell->getChildAt(2))->setText("changed " + std::to_string(frame));
}

// The stage repaints where the cell changed. The baseline, after the measured frames, makes the
// same kind of changes and repaints the whole surface each frame, in the same run.
void BM_AllOf2000CellsInView(benchmark::State& state) {
    platform::runtime::FrameLoop::resetForTests();
    auto stage = Stage::create(1128, 768);
    auto board = makeBoard(*stage);
    stage->renderIfNeeded();
    double partialMs = 0;
    int frame = 0;
    for (auto _ : state) {
        changeOneCell(*board, ++frame);
        auto t0 = std::chrono::steady_clock::now();
        stage->renderIfNeeded();
        partialMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    const int baselineFrames = 20;
    double fullMs = 0;
    for (int i = 0; i < baselineFrames; ++i) {
        changeOneCell(*board, ++frame);
        stage->markDirty();
        auto t0 = std::chrono::steady_clock::now();
        stage->renderIfNeeded();
        fullMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    double partial = state.iterations() ? partialMs / state.iterations() : 0, full = fullMs / baselineFrames;
    state.counters["ms_per_frame"] = partial;
    state.counters["share_of_33ms_frame"] = partial / kFrameMs;
    state.counters["full_repaint_ms_per_frame"] = full;
    state.counters["full_over_partial"] = partial > 0 ? full / partial : 0;
}
BENCHMARK(BM_AllOf2000CellsInView)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
