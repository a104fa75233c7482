// Start at login as an autostart desktop entry: switching it on and off, and the entry's text
// with the program's folder and name escaped for that format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "qorxScripts/utils/StartAtLogin.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "support/TempDir.hpp"
#include "support/net/TestPki.hpp"

namespace {

namespace fs = std::filesystem;
using qorxScripts::utils::StartAtLogin;
using shared::qorxScripts::valueObjects::ConstantsCoreVO;

// Points the configuration folder at a temporary one, so that the tests write their entry there
// and not into the real autostart folder of whoever runs them.
class StartAtLoginTest : public ::testing::Test {
protected:
    // The program name must be set before a StartAtLogin is built, because its constructor already
    // checks it.
    void SetUp() override {
        ConstantsCoreVO::APPLICATION_META() = std::map<std::string, std::string>{{"file", "korvel"}};
    }
    // The metadata is static and outlives the fixture, so it is cleared for the tests that follow.
    void TearDown() override { ConstantsCoreVO::APPLICATION_META().reset(); }
    fs::path entry() const { return config.path() / "autostart" / "net.halvoric.korvel.start.desktop"; }
    static std::string readText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    korvel::testing::TempDir config;
    // Members are initialised in the order they are declared: `config` has to stay above this one,
    // whose initialiser asks for its path.
    korvel::testing::ScopedEnv xdg{"XDG_CONFIG_HOME", config.path().string()};
};

TEST_F(StartAtLoginTest, SwitchingOnWritesTheEntryAndSwitchingOffLeavesNothing) {
    StartAtLogin login;
    EXPECT_FALSE(login.isAddedToLogin());
    login.addToLogin();
    EXPECT_TRUE(login.isAddedToLogin());
    ASSERT_TRUE(fs::exists(entry())) << "the autostart folder is made when missing";
    const std::string text = readText(entry());
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix test.
    EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\n", 0), 0u);
    EXPECT_NE(text.find("\nName=korvel\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=\"" + StartAtLogin::applicationPath() + "/korvel\"\n"), std::string::npos);

    StartAtLogin again;
    EXPECT_TRUE(again.isAddedToLogin()) << "a new object reads the state from the file";
    // The file is deleted behind the object's back, to tell the remembered state from the one on
    // disk.
    fs::remove(entry());
    again.addToLogin();
    EXPECT_FALSE(fs::exists(entry())) << "already on as far as this object knows: nothing is written";
    again.removeFromLogin();
    EXPECT_TRUE(again.isAddedToLogin()) << "no file to delete: the state stays";
    login.removeFromLogin();
    StartAtLogin fresh;
    // The earlier objects hold outdated states by now, so the full cycle of on and off is repeated
    // with one that started from the missing file.
    fresh.addToLogin();
    fresh.removeFromLogin();
    EXPECT_FALSE(fresh.isAddedToLogin());
    EXPECT_FALSE(fs::exists(entry()));
}

// The Exec value is escaped twice, first as a quoted argument and then as a string of the entry: a
// quote becomes \" and then \\", and one backslash ends up as four. The Name value gets the second
// step alone, so its backslash is doubled once.
TEST_F(StartAtLoginTest, FoldersAndNamesAreEscapedForTheEntry) {
    const std::string templateText = "Name=$applicationName\nExec=$applicationPath/$applicationName\nX=1";
    struct Case {
        const char* story;
        std::string path;
        std::string name;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a plain folder", "/opt/korvel", "korvel", "Name=korvel\nExec=\"/opt/korvel/korvel\"\nX=1"},
        {"a blank in the folder is one argument in quotes", "/home/a b/bin", "korvel",
         "Name=korvel\nExec=\"/home/a b/bin/korvel\"\nX=1"},
        {"quotes, dollars and backquotes cannot reach a shell", "/x/\"$HOME`id`", "k",
         "Name=k\nExec=\"/x/\\\\\"\\\\$HOME\\\\`id\\\\`/k\"\nX=1"},
        {"a percent sign is no field code", "/x/100%", "k", "Name=k\nExec=\"/x/100%%/k\"\nX=1"},
        {"a backslash in the name of the value", "/x", "a\\b", "Name=a\\\\b\nExec=\"/x/a\\\\\\\\b\"\nX=1"},
        {"a line break cannot start a new key", "/x", "k\nExec=rm", "Name=k\\nExec=rm\nExec=\"/x/k\\nExec=rm\"\nX=1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartAtLogin::entryText(templateText, c.path, c.name), c.expected) << c.story;
    }
}

// The name becomes part of the entry's command, so one with folder parts is turned down in the
// constructor, before there is an object that could write anything.
TEST_F(StartAtLoginTest, AProgramNameThatIsNoFileNameIsRefused) {
    ConstantsCoreVO::APPLICATION_META() = std::map<std::string, std::string>{{"file", "../../.bashrc"}};
    EXPECT_THROW(StartAtLogin(), std::invalid_argument);
}

}  // namespace
