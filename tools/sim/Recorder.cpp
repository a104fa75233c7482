/*
 * Numbers and time-stamps JSON entries and appends them to a file, one per line, under a lock.
 */
#include "sim/Recorder.hpp"

#include <stdexcept>

namespace tools::sim {

Recorder::Recorder(const std::filesystem::path& file) {
    // Without a file, record() still counts entries but writes nothing.
    if (file.empty()) return;
    file_ = std::fopen(file.c_str(), "a");
    if (!file_) throw std::runtime_error("cannot open the record file " + file.string());
}

Recorder::~Recorder() {
    if (file_) std::fclose(file_);
}

void Recorder::record(nlohmann::json entry) {
    // Held through numbering and writing alike, so lines appear in the file in the order of their
    // "seq".
    std::lock_guard lock(mutex_);
    entry["seq"] = ++seq_;
    entry["ms"] = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
    if (!file_) return;
    // Replacement characters for bytes that are not UTF-8, rather than an exception mid-run.
    const std::string line = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

}  // namespace tools::sim
