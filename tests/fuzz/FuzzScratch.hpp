#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace korvel::fuzz {

// A folder of this process for the files a target writes on every input: in shared memory where
// there is some, since a disk folder turns each rewrite into block-device work that costs more
// than the code under test.
inline std::filesystem::path scratchFolder(const std::string& name) {
    std::error_code error;
    const std::filesystem::path shared("/dev/shm");
    const auto base = std::filesystem::is_directory(shared, error) ? shared : std::filesystem::temp_directory_path();
    auto folder = base / (name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace korvel::fuzz
