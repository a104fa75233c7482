#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include <nlohmann/json.hpp>

namespace tools::sim {

// Writes one JSON object per line for every request or message a client sent, so that tests can
// assert on what reached the service. Lines are flushed as they are written; callers put no
// secret into an entry (passwords appear only as "***" and a verdict of whether they matched).
// Safe to use from several threads.
class Recorder {
public:
    // Appends to the file; an empty path records nothing.
    explicit Recorder(const std::filesystem::path& file);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Adds "seq" (1, 2, …) and "ms" (milliseconds since the recorder started) to the entry.
    void record(nlohmann::json entry);

    static constexpr const char* MASK = "***";

private:
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
    long long seq_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace tools::sim
