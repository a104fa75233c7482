#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "qorxScripts/managers/EngineFixture.hpp"
#include "qorxScripts/managers/SOController.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"

namespace korvel::testing {

using qorxScripts::managers::ZELQUpdater;

// The list updater over a fresh storage folder, made as the program makes it (through the
// connection manager), with helpers to plant stored files and start a new run over them.
class ListStoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        updater = ZELQUpdater::getInstance();
    }
    void TearDown() override {
        updater.reset();
        EngineTest::TearDown();
    }

    // A new run: both singletons made again, the stored files read, their reads delivered.
    void restart() {
        updater.reset();
        KorvelConnectionManager::resetForTests();
        platform::fs::SharedObject::resetForTests();
        qorxScripts::managers::SOController::resetForTests();
        manager = KorvelConnectionManager::getInstance();
        updater = ZELQUpdater::getInstance();
        settleFiles();
    }
    void plant(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(userFolder());
        std::ofstream(userFolder() / name, std::ios::binary) << text;
    }
    // Lists the folder and waits for the listing and what it wrote.
    void list() {
        updater->getZELQFileSys();
        settleFiles();
        settleFiles();
    }
    // The asynchronous writes have reported (their completion comes half a second later).
    void settleWrites() {
        for (int i = 0; i < 4; ++i) {
            settleFiles();
            advance(600);
        }
    }
    static unsigned modeOf(const std::filesystem::path& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& r : updater->zelqFileListAC->source()) out.push_back(r->title.value_or("null"));
        return out;
    }

    std::shared_ptr<ZELQUpdater> updater;
};

}  // namespace korvel::testing
