// One million DEBUG lines through the logger and its file target, against writing the same
// preformatted bytes with one buffered stream. Prints both times and the ratio (aim: 1.5).
//
//   ninja -C build bench_logging && build/bench_logging [lines]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/logging/LoggerImpl.hpp"
#include "core/logging/targets/ConsoleTarget.hpp"
#include "core/logging/targets/FileTarget.hpp"

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using namespace core::logging;

namespace {
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

std::string messageOf(int i) {
    return "connection 10.0.0." + std::to_string(i % 250) + " answered ping " + std::to_string(i);
}
}  // namespace

int main(int argc, char** argv) {
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    fs::path dir = fs::temp_directory_path() / ("korvel-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);

    // Messages are made beforehand for both runs, so each measures the writing, not the making.
    std::vector<std::string> messages;
    messages.reserve(lines);
    for (int i = 0; i < lines; ++i) messages.push_back(messageOf(i));

    auto logger = std::make_shared<LoggerImpl>(LogLevel::DEBUG);
    auto target = std::make_shared<targets::FileTarget>(
        dir.string(), targets::FileTargetOptions{.numLogFiles = 0, .logLevel = LogLevel::DEBUG, .printTime = true});
    logger->addTarget(target);
    auto nullLogger = std::make_shared<LoggerImpl>(LogLevel::DEBUG);
    nullLogger->addTarget(std::make_shared<targets::ConsoleTarget>(LogLevel::DEBUG));

    std::string date = formatLocalDate(epochMillisNow());
    std::vector<std::string> preformatted;
    preformatted.reserve(lines);
    for (int i = 0; i < lines; ++i) preformatted.push_back("[" + date + "][DEBUG] " + messages[i] + "\n");

    // Best of three alternating rounds, so that a busy machine disturbs both sides alike.
    double logged = 1e9, raw = 1e9, dispatchOnly = 1e9;
    for (int round = 0; round < 3; ++round) {
        target->clear();
        fs::remove(dir / "raw.txt");

        // Through the logger: entry building (clock, date), level tests, line layout, file target.
        auto t0 = Clock::now();
        for (int i = 0; i < lines; ++i) logger->debug(messages[i]);
        target->flush();
        auto t1 = Clock::now();
        logged = std::min(logged, seconds(t0, t1));

        // The same bytes, preformatted, written through one buffered stream.
        auto t2 = Clock::now();
        {
            std::ofstream out(dir / "raw.txt", std::ios::binary | std::ios::app);
            for (const auto& line : preformatted) out.write(line.data(), static_cast<std::streamsize>(line.size()));
            out.flush();
        }
        auto t3 = Clock::now();
        raw = std::min(raw, seconds(t2, t3));

        // The logger's own share: entries built and handed to a target that writes nothing.
        auto t4 = Clock::now();
        for (int i = 0; i < lines; ++i) nullLogger->debug(messages[i]);
        auto t5 = Clock::now();
        dispatchOnly = std::min(dispatchOnly, seconds(t4, t5));
    }

    auto loggedBytes = fs::file_size(dir / "current.txt");
    auto rawBytes = fs::file_size(dir / "raw.txt");
    std::printf("lines:                    %d\n", lines);
    std::printf("logger + FileTarget:      %.3f s (%llu bytes)\n", logged,
                static_cast<unsigned long long>(loggedBytes));
    std::printf("raw buffered ofstream:    %.3f s (%llu bytes)\n", raw, static_cast<unsigned long long>(rawBytes));
    std::printf("logger, no output:        %.3f s\n", dispatchOnly);
    std::printf("ratio logger / raw:       %.2f  (aim 1.5)\n", raw > 0 ? logged / raw : 0.0);
    fs::remove_all(dir);
    return 0;
}
