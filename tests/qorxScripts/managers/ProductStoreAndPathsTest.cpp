// The product's own small store across runs, and the product's server paths made absolute once.
#include <gtest/gtest.h>

#include <filesystem>

#include "qorxScripts/managers/ListStoreFixture.hpp"
#include "qorxScripts/managers/SOController.hpp"
#include "qorxScripts/valueObjects/SharedObjectConstants.hpp"
#include "qorxScripts/valueObjects/URLDescriptorKRVVO.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

namespace korvel::testing {
namespace {

namespace fs = std::filesystem;
using qorxScripts::managers::SOController;
using qorxScripts::valueObjects::SharedObjectConstants;
using qorxScripts::valueObjects::URLDescriptorKRVVO;

using ProductStore = ListStoreTest;

// Follows one key through saving, a restart and removal, and checks the file on disk at each
// stage. The file must exist only as long as some key is stored.
TEST_F(ProductStore, KeysOutliveTheRunAndTheLastOneRemovedLeavesNothingOnDisk) {
    const std::string key = SharedObjectConstants::IS_COOKIE_COPY_PROCESSED_FROM_KORVEL_2_TO_3;
    EXPECT_FALSE(SOController::hasProperty(key));
    EXPECT_TRUE(SOController::getProperty(key).isNull()) << "never written: null";
    SOController::saveProperty(key, platform::runtime::Value(true));
    // The restart comes between writing and reading, so the value has to come from disk and not
    // from memory.
    restart();
    EXPECT_TRUE(SOController::hasProperty(key));
    EXPECT_TRUE(SOController::getProperty(key) == platform::runtime::Value(true));
    const fs::path file = SOController::SO_OBJECT_CONFIG()->filePath();
    // Only the owner may read or write the file.
    EXPECT_EQ(modeOf(file), 0600u);
    // This key was never saved, so removing it must leave the file and the other key alone.
    SOController::removeProperty(SharedObjectConstants::DNS_COOKIE_COPY_MESSAGE);
    EXPECT_TRUE(fs::exists(file)) << "a missing key changes nothing";
    SOController::removeProperty(key);
    EXPECT_FALSE(fs::exists(file));
    // Initialising again with the file gone must give an empty store and not bring the removed key
    // back.
    SOController::initialize();
    EXPECT_TRUE(SOController::SO_OBJECT_CONFIG()->data().empty());
}

TEST_F(ProductStore, ABookmarkStoreThatIsNoMapIsIgnored) {
    // A string stored where the updater expects a map: loading it after the restart must leave the
    // bookmarks empty and not fail.
    SOController::saveProperty(ZELQUpdater::KEY_COOKIE_ZELQ_BOOKMARK, platform::runtime::Value("not a map"));
    restart();
    EXPECT_TRUE(updater->zelqBookmarkMap.empty());
}

TEST(ProductPaths, EveryPathIsJoinedToTheBaseOnceAndTheAgentComesLater) {
    qorxScripts::valueObjects::ConstantsKorvelVO::initialise();
    // A copy and not a reference, because the next line overwrites the shared value and the end of
    // the test needs the old one.
    const std::string base = shared::qorxScripts::valueObjects::URLDescriptorVO::BASE_URL_DESKTOP();
    shared::qorxScripts::valueObjects::URLDescriptorVO::BASE_URL_DESKTOP() = "https://base.example/";
    // The version has to be set before setURLModes(), which adds it to the configuration address
    // but not to the connection list's.
    shared::qorxScripts::valueObjects::ConstantsCoreVO::APPLICATION_META() =
        std::map<std::string, std::string>{{"version", "3.1.0"}};
    URLDescriptorKRVVO::setURLModes();
    EXPECT_EQ(URLDescriptorKRVVO::USERCONFIGURL(),
              "https://base.example/Flex.nsf/XMLKorvelConfig_v2?OpenAgent&version=3.1.0");
    EXPECT_EQ(URLDescriptorKRVVO::ME_CONNECTIONLIST(),
              "https://base.example/Flex.nsf/XMLKorvelGetAppletConfig_v2_0?OpenAgent");
    EXPECT_EQ(URLDescriptorKRVVO::LOGINREDIRECTION, "Flex.nsf/XMLAuthenticationTest") << "stays relative";
    EXPECT_EQ(URLDescriptorKRVVO::UPDATER_URL(), "https://base.example/flex/Korvel2/updater.xml");
    // Has no value yet, unlike the addresses above, which setURLModes() fills in.
    EXPECT_FALSE(URLDescriptorKRVVO::ZELQUPDATERURL()) << "until the first configuration answer";
    // The version and the base are shared by the whole process, so both are put back for later
    // tests, and before initialise() runs again so that it does not work with the example base.
    shared::qorxScripts::valueObjects::ConstantsCoreVO::APPLICATION_META().reset();
    shared::qorxScripts::valueObjects::URLDescriptorVO::BASE_URL_DESKTOP() = base;
    qorxScripts::valueObjects::ConstantsKorvelVO::initialise();
}

}  // namespace
}  // namespace korvel::testing
