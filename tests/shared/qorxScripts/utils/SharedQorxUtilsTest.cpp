/*
 * Checks a set of shared helpers: version comparison, rounding, shell quoting, error messages,
 * child processes, log folders and the validation of application paths. Pure functions are tested
 * directly. Tests that run programs or touch the disk use a fixture with its own folder, and
 * asynchronous results reach them only when they run the fixture's loop. Path validation follows
 * Linux rules unless a test first switches on the macOS bundle rules, which are chosen by a shared
 * flag.
 */
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "UtilsTestSupport.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/valueObjects/ApplicationDescriptorVO.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

namespace {

namespace fs = std::filesystem;
using shared::qorxScripts::utils::SharedQorxUtils;
using shared::qorxScripts::valueObjects::ConstantsCoreVO;
using Text = SharedQorxUtils::Text;

// The last field says whether the candidate counts as newer than the running version.
struct VersionCase {
    Text running;
    Text candidate;
    bool newer;
};

TEST(SharedQorxUtilsVersion, ComparesMajorMinorPatchAsNumbers) {
    // As numbers 10 is above 9, so "1.10.0" beats "1.9.0", which a text comparison would deny. A
    // fourth part is ignored, a suffix such as "-beta" does not hide the 4 before it, and "0x2" is
    // read as hexadecimal. "2" is newer than "1.2.3" on its major part alone, while "1.2" against
    // "1.2.1" gives false, as does a null or empty side.
    const VersionCase cases[] = {
        {"1.2.3", "1.2.3", false},      {"1.2.3", "1.2.4", true},       {"1.2.4", "1.2.3", false},
        {"1.9.0", "1.10.0", true},      {"1.2.3", "2", true},           {"1.2", "1.2.1", false},
        {"1.2.3.1", "1.2.3.2", false},  {"1.2.3", "1.2.4-beta", true},  {"", "1.0.0", false},
        {"1.2.3", "1.3", true},         {"2.0.0", "1.99.99", false},    {"1.0.0", "0x2.0.0", true},
        {std::nullopt, "1.0.0", false}, {"1.0.0", std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SharedQorxUtils::isNewerVersion(c.running, c.candidate), c.newer)
            << c.running.value_or("null") << " vs " << c.candidate.value_or("null");
    }
}

TEST(SharedQorxUtilsNumbers, FloatToFixedRoundsHalfUp) {
    EXPECT_DOUBLE_EQ(SharedQorxUtils::floatToFixed(3.14159), 3.14);
    EXPECT_DOUBLE_EQ(SharedQorxUtils::floatToFixed(2.5, 0), 3);
    // Half up means towards positive infinity, so -2.5 becomes -2 and not -3.
    EXPECT_DOUBLE_EQ(SharedQorxUtils::floatToFixed(-2.5, 0), -2);
    // Negative digits round to the left of the point: 1234.5678 becomes 12.345678 hundreds, then
    // 12, then 1200.
    EXPECT_DOUBLE_EQ(SharedQorxUtils::floatToFixed(1234.5678, -2), 1200);
}

TEST(SharedQorxUtilsNumbers, FloatToFixedDoesNotWrapBeyondThirtyTwoBits) {
    EXPECT_DOUBLE_EQ(SharedQorxUtils::floatToFixed(3e9, 0), 3e9);
    EXPECT_DOUBLE_EQ(SharedQorxUtils::floatToFixed(-3e9 - 0.4, 0), -3e9);
    // The input itself fits into 32 bits, but scaled by 100 it is about 2,500,000,046, above the
    // signed limit of 2,147,483,647. The intermediate value must therefore stay a double.
    EXPECT_DOUBLE_EQ(SharedQorxUtils::floatToFixed(25'000'000.456, 2), 25'000'000.46);
    // NaN is unequal even to itself, so it needs isnan instead of a comparison.
    EXPECT_TRUE(std::isnan(SharedQorxUtils::floatToFixed(std::nan(""), 2)));
    EXPECT_EQ(SharedQorxUtils::floatToFixed(INFINITY, 2), INFINITY);
}

TEST(SharedQorxUtilsShell, QuotesForPosixShellsAndCaretsForWindows) {
    EXPECT_EQ(SharedQorxUtils::getEncodedForShell("ab", false, true), "^a^b");
    EXPECT_EQ(SharedQorxUtils::getEncodedForShell("", false, true), "");
    // A single quote cannot be escaped inside single quotes, so the quoting closes, adds \' and
    // opens again.
    EXPECT_EQ(SharedQorxUtils::getEncodedForShell("it's"), "'it'\\''s'");
    EXPECT_EQ(SharedQorxUtils::getEncodedForShell("$(rm -rf ~) \"x\" \\ `y`", true), "'$(rm -rf ~) \"x\" \\ `y`'");
    // The empty pair of quotes keeps an empty argument in place; without it the shell would see no
    // argument at all.
    EXPECT_EQ(SharedQorxUtils::getEncodedForShell(""), "''");
}

TEST(SharedQorxUtilsShell, QuotedTextReachesTheShellUnchanged) {
    const std::string hostile = "a'b; echo pwned $(id) `id` \\ \"q\"";
    // The arguments reach /bin/sh without another shell in between, so the quoted text is parsed
    // exactly once. The %s format prints it without interpreting it and adds no line break, which
    // allows an exact comparison.
    auto out = SharedQorxUtils::getProcessResult(
        {"/bin/sh", "-c", "printf %s " + SharedQorxUtils::getEncodedForShell(hostile)});
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, hostile);
}

TEST(SharedQorxUtilsLog, ExceptionMessageHasTheFiveLabelledSections) {
    std::string message;
    try {
        try {
            throw std::runtime_error("inner cause");
        } catch (...) {
            // Has to run inside the handler, because it attaches the exception being handled at
            // that moment.
            std::throw_with_nested(std::logic_error("outer"));
        }
    } catch (const std::exception& e) {
        message = SharedQorxUtils::exceptionMessage(e, "ZELQUpdater.onComplete");
    }
    const auto at = [&](const char* label) { return message.find(label); };
    ASSERT_EQ(message.rfind("Fatal exception : outer\nDetails : ", 0), 0u) << message;
    EXPECT_NE(message.find("inner cause"), std::string::npos);
    // A missing label is found at npos, the largest position, so it fails as the left side of a
    // comparison. The last label is never on the left; the check of the ending below covers it.
    EXPECT_LT(at("\nDetails : "), at("\nNative : "));
    EXPECT_LT(at("\nNative : "), at("\nStack : "));
    EXPECT_LT(at("\nStack : "), at("\nSource: "));
    EXPECT_TRUE(message.ends_with("\nSource: ZELQUpdater.onComplete"));
}

}  // namespace

// Outside the anonymous namespace, so that the test executable exports its name.
namespace korvel_stack_probe {
// Kept out of line so that it has a stack frame of its own; inlined into the test, its name could
// vanish from the trace.
__attribute__((noinline)) std::string messageOfACaughtError() {
    try {
        throw std::runtime_error("reply could not be read");
    } catch (const std::exception& e) {
        return SharedQorxUtils::exceptionMessage(e, "KorvelSocket.onData");
    }
}
}  // namespace korvel_stack_probe

namespace {

TEST(SharedQorxUtilsLog, StackNamesTheFramesWhereTheErrorIsLogged) {
    const std::string message = korvel_stack_probe::messageOfACaughtError();
    const auto stack = message.find("\nStack : \n\tat ");
    ASSERT_NE(stack, std::string::npos) << "never an empty stack section: " << message;
    // Keeps only the stack section, so that the source line cannot satisfy or upset the searches
    // below.
    const std::string section = message.substr(stack, message.find("\nSource: ") - stack);
    // Equal positions mean that the first frame listed is the probe. Both cannot be npos, since
    // the section was found by a label that includes the first "at".
    EXPECT_EQ(section.find("\n\tat "), section.find("\n\tat korvel_stack_probe::messageOfACaughtError"))
        << "the innermost frame is the function that caught and logged: " << section;
    EXPECT_EQ(section.find("SharedQorxUtils::"), std::string::npos) << "the logging frames are left out: " << section;
}

TEST(SharedQorxUtilsLog, OtherValuesAndNullSource) {
    EXPECT_EQ(SharedQorxUtils::errorMessage(platform::runtime::Value("boom"), std::nullopt),
              "Fatal error: boom\nSource: null");
    EXPECT_EQ(SharedQorxUtils::errorMessage(platform::runtime::Value(), "X.y"), "Fatal error: null\nSource: X.y");
    // Every kind of caught value is accepted without throwing.
    SharedQorxUtils::logException(std::make_exception_ptr(std::string("text")), std::nullopt);
    // Rethrowing an empty exception pointer is undefined behaviour, so this case has to be
    // recognised before any rethrow.
    SharedQorxUtils::logException(std::exception_ptr(), std::nullopt);
}

class SharedQorxUtilsProcess : public korvel::testing::UtilsTest {};

TEST_F(SharedQorxUtilsProcess, OutputOnSuccessNullOnFailure) {
    // The program gets its arguments as a list, so "a b" arrives as one argument without quoting.
    EXPECT_EQ(SharedQorxUtils::getProcessResult({"printf", "%s|%s", "a b", "c"}), Text("a b|c"));
    // Standard error is discarded; a failing exit drops partial output.
    EXPECT_EQ(SharedQorxUtils::getProcessResult({"/bin/sh", "-c", "echo out; echo err >&2"}), Text("out\n"));
    EXPECT_EQ(SharedQorxUtils::getProcessResult({"/bin/sh", "-c", "echo partial; exit 3"}), std::nullopt);
    // A program that cannot start is a null result, not an exception.
    EXPECT_EQ(SharedQorxUtils::getProcessResult({"/nonexistent/program"}), std::nullopt);
    EXPECT_EQ(SharedQorxUtils::getProcessResult({}), std::nullopt);
}

TEST_F(SharedQorxUtilsProcess, WorkingDirectoryAppliesToTheChildOnly) {
    const auto before = fs::current_path();
    auto out = SharedQorxUtils::getProcessResult({"pwd"}, dir.path().string());
    ASSERT_TRUE(out);
    // pwd ends its output with a line break, which is cut off here. Both sides are made canonical
    // because the temporary folder may be reached through a symbolic link.
    EXPECT_EQ(fs::canonical(std::string(*out).substr(0, out->size() - 1)), fs::canonical(dir.path()));
    EXPECT_EQ(fs::current_path(), before);
    // A working directory that does not exist makes the call fail; the child is not run somewhere
    // else instead.
    EXPECT_EQ(SharedQorxUtils::getProcessResult({"pwd"}, path("missing")), std::nullopt);
}

TEST_F(SharedQorxUtilsProcess, SynchronousCallEndsAChildThatRunsPastItsTimeOut) {
    // sleep prints nothing, so a normal end would give an empty text. Null shows that the child
    // was ended by the limit of 100.
    EXPECT_EQ(SharedQorxUtils::getProcessResult({"sleep", "30"}, std::nullopt, 100), std::nullopt);
}

TEST_F(SharedQorxUtilsProcess, AsynchronousResultArrivesOnTheMainThread) {
    std::vector<Text> results;
    SharedQorxUtils::getProcessResultAsync({"printf", "x"}, std::nullopt, [&](const Text& r) { results.push_back(r); });
    SharedQorxUtils::getProcessResultAsync({"/nonexistent/program"}, std::nullopt,
                                           [&](const Text& r) { results.push_back(r); });
    // Waits for the children only. Their results are still queued afterwards, which is why the
    // list must be empty until the loop runs a frame.
    ASSERT_TRUE(SharedQorxUtils::waitForProcessesForTests(10'000));
    EXPECT_TRUE(results.empty());
    loop().runFrame();
    ASSERT_EQ(results.size(), 2u);
    // The two children finish in no fixed order, so the results are searched for instead of
    // compared by position.
    EXPECT_TRUE(std::find(results.begin(), results.end(), Text("x")) != results.end());
    EXPECT_TRUE(std::find(results.begin(), results.end(), Text()) != results.end());
}

TEST_F(SharedQorxUtilsProcess, CreatesTheLogFoldersInTheStorageFolder) {
    SharedQorxUtils::createAppDirectories();
    // The second call meets folders that already exist and must leave them usable.
    SharedQorxUtils::createAppDirectories();
    EXPECT_TRUE(fs::is_directory(dir.path() / "storage" / "logs"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "storage" / "korvelUser" / "logs"));
}

TEST(SharedQorxUtilsFiles, ApplicationFilePathIsFoundBesideTheProgram) {
    // On Linux this link names the running executable, which gives the test a file certain to lie
    // beside the program.
    const auto program = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(SharedQorxUtils::getApplicationFilePath(program.filename().string()), Text(program.string()));
    EXPECT_EQ(SharedQorxUtils::getApplicationFilePath("no-such-file-beside-the-program"), std::nullopt);
}

class SharedQorxUtilsPath : public korvel::testing::UtilsTest {
protected:
    void makeExecutable(const std::string& p) {
        // The mode must be set after writing, since a newly written file normally has no execute
        // permission.
        writeText(p, "#!/bin/sh\n");
        ::chmod(p.c_str(), 0755);
    }
    void useBundleRules() {
        // Assigns through a reference to the shared flag, so it must run before the validatePath
        // call that should follow the bundle rules.
        ConstantsCoreVO::IS_MACOS() = true;
        static_assert(ConstantsCoreVO::APP_EXT_COUNT == 3);
        // The tests below spell these folders out when building bundles, so a changed constant is
        // reported here and not as a puzzling path failure. An assertion only leaves this helper,
        // not the test that called it.
        ASSERT_EQ(ConstantsCoreVO::APP_INTERNAL_PATH_TO_PLIST, "/Contents/Info.plist");
        ASSERT_EQ(ConstantsCoreVO::APP_INTERNAL_PATH_TO_EXEC, "/Contents/MacOS/");
    }
    static std::string plistNaming(const std::string& executable) {
        // The name is inserted as it is, so it must not contain XML special characters such as "&"
        // or "<".
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleExecutable</key><string>" +
               executable + "</string></dict></plist>";
    }
};

TEST_F(SharedQorxUtilsPath, LinuxAcceptsOnlyExecutableFiles) {
    makeExecutable(path("bin/tool"));
    writeText(path("bin/notes.txt"), "x");
    fs::create_symlink(path("bin/tool"), path("link"));
    // An accepted path comes back canonical: the ".." form and the symbolic link below both give
    // this same file.
    EXPECT_EQ(SharedQorxUtils::validatePath(path("bin/tool")), Text(fs::canonical(path("bin/tool")).string()));
    EXPECT_EQ(SharedQorxUtils::validatePath(path("bin/../bin/tool")), Text(fs::canonical(path("bin/tool")).string()));
    EXPECT_EQ(SharedQorxUtils::validatePath(path("link")), Text(fs::canonical(path("bin/tool")).string()));
    // A folder normally has execute permission as well, so that permission alone is not enough to
    // be accepted.
    EXPECT_EQ(SharedQorxUtils::validatePath(path("bin")), std::nullopt);
    EXPECT_EQ(SharedQorxUtils::validatePath(path("bin/notes.txt")), std::nullopt);
    EXPECT_EQ(SharedQorxUtils::validatePath(path("bin/missing")), std::nullopt);
    EXPECT_EQ(SharedQorxUtils::validatePath(std::nullopt), std::nullopt);
}

TEST_F(SharedQorxUtilsPath, TracesTheCandidateOnlyInDebugMode) {
    using shared::omniTracer::OmniTracer;
    makeExecutable(path("tool"));
    shared::qorxScripts::SharedContext part;
    bool debug = false;
    // The provider captures the local flag by reference, so setting debug below switches tracing
    // without installing it again.
    OmniTracer::setDebugModeProvider([&] { return debug; });
    SharedQorxUtils::validatePath(path("tool"));
    EXPECT_EQ(OmniTracer::getInstance()->connectionOutput(), "");
    debug = true;
    SharedQorxUtils::validatePath(path("tool"));
    EXPECT_NE(OmniTracer::getInstance()->connectionOutput().find("--- Starts Validating Path to: " + path("tool")),
              std::string::npos);
    // Must be cleared before the test ends, because the provider refers to a local variable that
    // is about to disappear.
    OmniTracer::setDebugModeProvider(nullptr);
}

TEST_F(SharedQorxUtilsPath, InstalledAsTheApplicationRecordsPathCheck) {
    makeExecutable(path("tool"));
    SharedQorxUtils::installPathCheck();
    shared::qorxScripts::valueObjects::ApplicationDescriptorVO descriptor;
    // The descriptor is given nothing but the path; it reaches the same canonical answer through
    // the check installed above.
    EXPECT_EQ(descriptor.validatePath(path("tool")), Text(fs::canonical(path("tool")).string()));
}

TEST_F(SharedQorxUtilsPath, BundleExecutableTakesTheLetterCaseFoundOnDisk) {
    useBundleRules();
    const std::string bundle = path("Applications/Tool.app");
    writeText(bundle + "/Contents/Info.plist", plistNaming("Tool"));
    makeExecutable(bundle + "/Contents/MacOS/tool");
    // The path lacks ".app", which is added first. The property list then names "Tool", but the
    // file on disk is "tool", and the result must carry the name from the disk.
    auto result = SharedQorxUtils::validatePath(path("Applications/Tool"));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ends_with("/Contents/MacOS/tool")) << *result;
}

TEST_F(SharedQorxUtilsPath, BundleFallbacks) {
    useBundleRules();
    // No property list: the bundle itself.
    fs::create_directories(path("A/Plain.app"));
    EXPECT_EQ(SharedQorxUtils::validatePath(path("A/Plain.app")), Text(fs::canonical(path("A/Plain.app")).string()));
    // A property list without the key: the bundle's name without ".app".
    writeText(path("A/Named.app/Contents/Info.plist"), "<plist version=\"1.0\"><dict/></plist>");
    makeExecutable(path("A/Named.app/Contents/MacOS/Named"));
    EXPECT_EQ(SharedQorxUtils::validatePath(path("A/Named.app")),
              Text(fs::canonical(path("A/Named.app/Contents/MacOS/Named")).string()));
    // A trailing slash gets ".app" after the slash.
    EXPECT_EQ(SharedQorxUtils::validatePath(path("A/Plain.app/")), std::nullopt);
    EXPECT_EQ(SharedQorxUtils::validatePath(path("A/Missing")), std::nullopt);
}

}  // namespace
