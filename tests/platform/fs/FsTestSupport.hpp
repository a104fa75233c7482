#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/fs/File.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/fs/FsContext.hpp"
#include "support/TempDir.hpp"
#include "support/VirtualTime.hpp"

namespace korvel::testing {

// A virtual-time test with a file part of its own (worker, shared objects, dialogs) whose
// storage folder is in a temporary folder.
class FsTest : public VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        files_.emplace(platform::fs::FsContext::Options{.storageFolder = (dir.path() / "storage").string()});
    }
    void TearDown() override {
        settle();
        VirtualTimeTest::TearDown();
    }

    platform::fs::FsContext& files() { return *files_; }

    // Lets the file worker finish everything queued (a bounded wait on its own idle state, not
    // a sleep) and runs frames until the results it posted have been delivered.
    void settle() {
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(platform::fs::FileWorker::instance().waitUntilIdle(10'000)) << "file worker stuck";
            loop().runFrame();
        }
    }

    std::string path(const std::string& name) const { return (dir.path() / name).string(); }
    static void writeText(const std::string& p, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string readText(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static mode_t modeOf(const std::string& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 0777;
    }

    TempDir dir;

private:
    // After the folder, so that the worker has finished with it before it goes.
    std::optional<platform::fs::FsContext> files_;
};

}  // namespace korvel::testing
