/*
 * Each object owns a unique temporary directory until destruction.
 */
#include "support/TempDir.hpp"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace korvel::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-test-XXXXXX").string();
    // mkdtemp overwrites the X's in pattern itself.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // Receives removal errors, which would otherwise throw from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace korvel::testing
