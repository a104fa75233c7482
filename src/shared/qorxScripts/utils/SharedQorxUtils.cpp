/*
 * Gathers static helpers for running child processes, finding the program behind an application
 * path, logging exceptions, comparing versions, rounding, quoting, copying records and showing a
 * busy overlay. Synchronous and asynchronous process runs both end in outcomeToResult, which maps
 * an outcome to output or absent. Exceptions of differing kinds are sorted by the logException
 * overloads and end as one FATAL entry. Two pieces of state are kept: the installed display
 * functions, shared by the whole process, and the current overlay, held in the live shared
 * context. installDisplay has to run before the overlay and container helpers have any effect.
 */
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"

#include <cxxabi.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <typeinfo>

#include "core/logging/Logger.hpp"
#include "platform/fs/File.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/StackTrace.hpp"
#include "platform/sys/ProcessLauncher.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/ui/navigator/interfaces/IViewDataTarget.hpp"
#include "shared/qorxScripts/utils/ObjectUtil.hpp"
#include "shared/qorxScripts/utils/PListUtil.hpp"
#include "shared/qorxScripts/utils/TextCase.hpp"
#include "shared/qorxScripts/valueObjects/ApplicationDescriptorVO.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/FieldLookup.hpp"

namespace shared::qorxScripts::utils {

using core::logging::Logger;
using platform::fs::File;
using platform::runtime::SourceLocation;
using platform::runtime::Value;
using valueObjects::ConstantsCoreVO;

namespace {

constexpr const char* kClassName = "net.halvoric.shared.qorxScripts.utils.SharedQorxUtils";

// Log entries carry the name of the public method passed in, so a helper must be told on whose
// behalf it logs.
SourceLocation position(const char* method) { return SourceLocation::current(kClassName, 0, method); }

// When started is false, only startError has meaning; when it is true, only result does.
struct ChildOutcome {
    bool started = false;
    platform::sys::ProcessResult result;
    std::string startError;
};

// Standard output is read to its end, standard input and standard error are /dev/null; a
// child still running at the deadline is killed.
platform::sys::RunOptions runOptions(const SharedQorxUtils::Text& cwd, double timeoutMs) {
    platform::sys::RunOptions options;
    // An absent or empty folder leaves the option at its default, so callers may pass either.
    if (cwd && !cwd->empty()) options.workingDirectory = *cwd;
    options.discardErrors = true;
    options.timeoutMs = timeoutMs;
    return options;
}

// The order of the tests matters: result is looked at only after started is known to be true, and
// the time-out is tested before the exit code so that a killed child is logged as such. A child
// that exits with 0 and prints nothing gives an empty text, which differs from absent.
SharedQorxUtils::Text outcomeToResult(const ChildOutcome& outcome, const SharedQorxUtils::Arguments& argv,
                                      const char* method) {
    if (!outcome.started) {
        Logger::fatal(outcome.startError, {}, position(method));
        return std::nullopt;
    }
    if (outcome.result.timedOut) {
        Logger::error("Child process " + argv.front() + " did not finish in time and was ended", {}, position(method));
        return std::nullopt;
    }
    // A non-zero exit is not logged here, and whatever the child had printed is dropped.
    if (outcome.result.exitCode != 0) return std::nullopt;
    return outcome.result.output;
}

// Gives a readable type name, or the raw one when demangling fails. The demangler allocates its
// result with malloc, so the name is copied first and then released with free, which also accepts
// null.
std::string demangledTypeName(const std::type_info& info) {
    int status = 0;
    char* name = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : info.name();
    std::free(name);
    return out;
}

// The message and the messages of every exception nested inside it, one per line.
void appendDetails(std::string& out, const std::exception& e, int depth) {
    if (depth > 0) out += "\nCaused by: ";
    out += demangledTypeName(typeid(e)) + ": " + e.what();
    // Ends the recursion on a very long chain. The entry is written before the test, so depths 0
    // to 17 appear, 18 entries at most.
    if (depth > 16) return;
    try {
        // Does nothing when the exception carries no nested one; otherwise it throws the inner one
        // into the handlers below, which add it to the same text.
        std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
        appendDetails(out, inner, depth + 1);
    } catch (...) {
        out += "\nCaused by: a value that is not an exception";
    }
}

// One "\n\tat <function>" line per frame, innermost first, from the caller of logException or
// exceptionMessage on. The frames above it are this file's own: the public functions by name,
// and helpers that the compiler may or may not have inlined, which have no exported name.
std::string stackWhereLogged() {
    const auto frames = platform::runtime::captureStack();
    // Index of the first frame to print. It moves past each frame that belongs to this class, so a
    // chain such as logException, logException, exceptionMessage is skipped as a whole. A frame
    // without a name neither moves it nor ends the search: it is dropped if another frame of this
    // class follows, and printed otherwise. The first foreign named frame stops the loop.
    std::size_t first = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::string& name = frames[i].function;
        // This helper too, once a build names functions of internal linkage.
        if (name.starts_with("shared::qorxScripts::utils::SharedQorxUtils::") ||
            name.find("(anonymous namespace)::stackWhereLogged") != std::string::npos) {
            first = i + 1;
        } else if (!name.empty()) {
            break;
        }
    }
    std::string text;
    for (std::size_t i = first; i < frames.size(); ++i) text += "\n\tat " + frames[i].text();
    return text;
}

std::string orNull(const SharedQorxUtils::Text& text) { return text ? *text : std::string("null"); }

// One version part: the standard integer parse of the part's leading characters.
std::optional<std::int64_t> versionPart(const std::vector<std::string>& parts, std::size_t index) {
    // A part that is not there is absent, not zero; isNewerVersion relies on the difference.
    if (index >= parts.size()) return std::nullopt;
    return platform::runtime::parseInt(parts[index]);
}

// Empty parts are kept: "a..b" gives "a", "" and "b". An empty text gives one empty part, so the
// result always has at least one element.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        auto pos = text.find(separator, start);
        parts.push_back(text.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    return parts;
}

// Uses the error-code overloads, so a path that cannot be examined gives absent instead of an
// exception. The existence test comes first, and a file that vanishes before the second call is
// covered by the check of ec. The result is absolute with symbolic links resolved.
std::optional<std::string> canonicalIfExists(const std::string& candidate) {
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec)) return std::nullopt;
    auto canonical = std::filesystem::canonical(candidate, ec);
    if (ec) return std::nullopt;
    return canonical.string();
}

// The trace store keeps it only while debug mode is on.
void trace(const std::string& candidate) {
    shared::omniTracer::OmniTracer::getInstance()->setConnectionLog("--- Starts Validating Path to: " + candidate,
                                                                    true);
}

std::string removeAll(std::string text, const std::string& what) {
    // An empty search text is found at every position and erasing it removes nothing, so the loop
    // below would never end.
    if (what.empty()) return text;
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos)) text.erase(pos, what.size());
    return text;
}

// Builds the bundle path, reads the executable's name from the property list and returns the
// canonical path of that executable. For example, "Foo" becomes "/Foo.app" before anything is
// looked up on disk. If no property list is found there, the candidate stays the bundle path
// itself.
SharedQorxUtils::Text validateBundlePath(const std::string& path) {
    const auto parts = splitAt(path, '/');
    // The test looks at the last letters only, without the dot, as the bundle rules always did.
    const auto extCount = static_cast<std::size_t>(std::max(0, ConstantsCoreVO::APP_EXT_COUNT));
    std::string candidate = path;
    if (path.size() < extCount || path.substr(path.size() - extCount) != "app") candidate = path + ".app";
    if (candidate.empty() || candidate.front() != '/') candidate = "/" + candidate;
    const std::string bundle = candidate;
    const std::string plistPath = bundle + ConstantsCoreVO::APP_INTERNAL_PATH_TO_PLIST.value_or("");
    const std::string execFolder = bundle + ConstantsCoreVO::APP_INTERNAL_PATH_TO_EXEC.value_or("");
    std::error_code ec;
    if (std::filesystem::is_regular_file(plistPath, ec)) {
        std::string executable;
        std::shared_ptr<PList> plist;
        try {
            // A read failure is logged as a warning and leaves plist null, which leads to the same
            // fallback as a list without the executable's key: the last path part with ".app"
            // removed.
            plist = PListUtil::readFromFile(plistPath);
        } catch (const std::exception& e) {
            Logger::warning(std::string("Cannot read the bundle's property list: ") + e.what(), {},
                            position("validatePath"));
        }
        if (plist && plist->exist("CFBundleExecutable")) {
            executable = plist->getValue("CFBundleExecutable").toString();
        } else {
            executable = removeAll(parts.empty() ? std::string() : parts.back(), ".app");
        }
        candidate = execFolder + executable;
        // The name may differ from the file on disk in letter case alone, which matters on a
        // case-sensitive file system. The folder is then scanned, comparing lowered full paths,
        // and the first match supplies the real spelling. If the folder cannot be read or nothing
        // matches, the candidate stays as it was and the final existence check gives absent.
        if (!std::filesystem::exists(candidate, ec)) {
            const std::string wanted = toLowerSimple(candidate);
            for (std::filesystem::directory_iterator it(execFolder, ec), end; !ec && it != end; it.increment(ec)) {
                const std::string entry = it->path().string();
                if (toLowerSimple(entry) == wanted) {
                    candidate = entry;
                    break;
                }
            }
        }
    }
    trace(candidate);
    return canonicalIfExists(candidate);
}

}  // namespace

SharedQorxUtils::Text SharedQorxUtils::getApplicationFilePath(const std::string& relativePath) {
    auto file = File::applicationDirectory()->resolvePath(relativePath);
    if (!file->exists()) return std::nullopt;
    return file->nativePath();
}

SharedQorxUtils::Text SharedQorxUtils::validatePath(const Text& path) {
    if (!path) return std::nullopt;
    if (ConstantsCoreVO::IS_MACOS()) return validateBundlePath(*path);
    // Linux: the program itself must be there and be executable; a folder is never a program.
    std::error_code ec;
    if (path->empty() || std::filesystem::is_directory(*path, ec)) return std::nullopt;
    // The file test follows symbolic links, so a link to an executable is accepted and the path
    // returned is that of its target. The permission test applies to the user running this
    // program.
    if (!std::filesystem::is_regular_file(*path, ec) || ::access(path->c_str(), X_OK) != 0) return std::nullopt;
    trace(*path);
    return canonicalIfExists(*path);
}

// Blocks the calling thread until the child ends or the deadline passes. A failure to start is
// turned into an outcome, so it is logged and reported in the same place as the others; exceptions
// other than ProcessError go on to the caller.
SharedQorxUtils::Text SharedQorxUtils::getProcessResult(const Arguments& argv, const Text& workingDirectory,
                                                        double timeoutMs) {
    ChildOutcome outcome;
    try {
        outcome.result = platform::sys::PosixProcessLauncher::runAndWait(argv, runOptions(workingDirectory, timeoutMs));
        outcome.started = true;
    } catch (const platform::sys::ProcessError& e) {
        outcome.startError = e.what();
    }
    return outcomeToResult(outcome, argv, "getProcessResult");
}

void SharedQorxUtils::getProcessResultAsync(const Arguments& argv, const Text& workingDirectory,
                                            ProcessCallback callback, double timeoutMs) {
    // Holds its own copies of the argument list and the callback, because it runs after this call
    // may have returned and the caller's objects may be gone. The outcome is logged even when no
    // callback was given.
    auto report = [argv, callback](const ChildOutcome& outcome) {
        Text result = outcomeToResult(outcome, argv, "getProcessResultAsync");
        if (callback) callback(result);
    };
    try {
        platform::sys::PosixProcessLauncher().run(argv, runOptions(workingDirectory, timeoutMs),
                                                  [report](platform::sys::ProcessResult result) {
                                                      report(ChildOutcome{true, std::move(result), {}});
                                                  });
    } catch (const platform::sys::ProcessError& e) {
        // A child that cannot start is reported like any other outcome: on the main thread,
        // from the frame loop.
        platform::runtime::FrameLoop::instance().post([report, error = std::string(e.what())] {
            report(ChildOutcome{false, {}, error});
        });
    }
}

bool SharedQorxUtils::waitForProcessesForTests(double timeoutMs) {
    return platform::sys::PosixProcessLauncher::waitUntilIdle(timeoutMs);
}

// Scales, adds a half, takes the floor and scales back. With one digit, 1.25 becomes 12.5, then
// 13, then 1.3; -1.25 becomes -12.5, then -12, then -1.2, so halves go up for negative values too.
double SharedQorxUtils::floatToFixed(double value, int digits) {
    if (!std::isfinite(value)) return value;
    const double scale = std::pow(10.0, digits);
    const double rounded = std::floor(value * scale + 0.5);
    // The scaling itself can overflow: 1e308 with two digits becomes infinite, and the input is
    // returned unchanged.
    if (!std::isfinite(rounded)) return value;
    if (rounded >= 2147483648.0 || rounded < -2147483648.0) {
        // Beyond the 32-bit step the rounding still holds; only the narrowing would not.
        return rounded / scale;
    }
    return static_cast<double>(static_cast<std::int32_t>(rounded)) / scale;
}

std::string SharedQorxUtils::getEncodedForShell(const std::string& value, bool macOSForm, bool windowsForm) {
    // The Windows form is used only when windowsForm is set, macOSForm is not and the macOS rules
    // are off; in every other combination the POSIX form wins.
    const bool posix = ConstantsCoreVO::IS_MACOS() || macOSForm || !windowsForm;
    std::string out;
    if (posix) {
        out.reserve(value.size() + 2);
        out.push_back('\'');
        for (char c : value) {
            if (c == '\'') {
                // Nothing can be escaped inside single quotes, so the quote is closed, an escaped
                // apostrophe added and the quote opened again: it's becomes 'it'\''s'. An empty
                // value still yields a pair of quotes and so remains an argument.
                out += "'\\''";
            } else {
                out.push_back(c);
            }
        }
        out.push_back('\'');
        return out;
    }
    // Caret before every character; a multi-byte character keeps its bytes together.
    out.reserve(value.size() * 2);
    for (std::size_t i = 0; i < value.size(); ++i) {
        auto c = static_cast<unsigned char>(value[i]);
        // UTF-8 continuation bytes have the top bits 10 and get no caret, so a two-byte letter is
        // written as one caret followed by both bytes.
        if ((c & 0xC0) != 0x80) out.push_back('^');
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::string SharedQorxUtils::exceptionMessage(const std::exception& error, const Text& source) {
    std::string details;
    appendDetails(details, error, 0);
    std::string message = "Fatal exception : ";
    message += error.what();
    message += "\nDetails : " + details;
    message += "\nNative : " + demangledTypeName(typeid(error));
    // C++ records no call stack with an exception, so the stack is the one where it is logged,
    // which is where it was caught. Without frames the section is left out, never left empty.
    const std::string stack = stackWhereLogged();
    // Each frame's text begins with its own line break, so the frames start on the line below the
    // heading.
    if (!stack.empty()) message += "\nStack : " + stack;
    message += "\nSource: " + orNull(source);
    return message;
}

std::string SharedQorxUtils::errorMessage(const Value& error, const Text& source) {
    return "Fatal error: " + error.toString() + "\nSource: " + orNull(source);
}

void SharedQorxUtils::logException(const std::exception& error, const Text& source) {
    Logger::fatal(exceptionMessage(error, source), {}, position("logException"));
}

// Rethrows the stored exception to find out its type, then passes it to the overload that fits. A
// null pointer is logged as a null value rather than rethrown, because rethrowing a null
// exception_ptr is undefined. The final handler keeps a value of an unknown type from escaping.
void SharedQorxUtils::logException(const std::exception_ptr& error, const Text& source) {
    if (!error) {
        logException(Value(), source);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        logException(e, source);
    } catch (const std::string& text) {
        logException(Value(text), source);
    } catch (const char* text) {
        logException(Value(text), source);
    } catch (...) {
        logException(Value("a thrown value that is not an exception"), source);
    }
}

void SharedQorxUtils::logException(const Value& error, const Text& source) {
    Logger::fatal(errorMessage(error, source), {}, position("logException"));
}

// Compares up to three parts from the left, and the first difference decides. For 1.9.3 against
// 1.10.0 the first parts are equal and 9 is less than 10 as a number, so the answer is true. Parts
// absent on both sides count as equal. A part absent on one side only ends the comparison with
// false, so 1.2.1 is not reported as newer than 1.2.
bool SharedQorxUtils::isNewerVersion(const Text& runningVersion, const Text& candidateVersion) {
    const auto running = splitAt(runningVersion.value_or(""), '.');
    const auto candidate = splitAt(candidateVersion.value_or(""), '.');
    auto less = [](const std::optional<std::int64_t>& a, const std::optional<std::int64_t>& b) {
        return a && b && *a < *b;
    };
    auto equal = [](const std::optional<std::int64_t>& a, const std::optional<std::int64_t>& b) {
        return a.has_value() == b.has_value() && (!a || *a == *b);
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const auto r = versionPart(running, i);
        const auto c = versionPart(candidate, i);
        if (less(r, c)) return true;
        if (!equal(r, c)) return false;
    }
    return false;
}

void SharedQorxUtils::installPathCheck() {
    valueObjects::ApplicationDescriptorVO::sharedPathCheck() = [](const Text& path) { return validatePath(path); };
}

void SharedQorxUtils::createAppDirectories() {
    auto storage = File::applicationStorageDirectory();
    for (const char* relative : {"logs", "korvelUser/logs"}) {
        auto folder = storage->resolvePath(relative);
        if (!folder->exists()) folder->createDirectory();
    }
}

namespace {
// Created on first use, so it can be reached at any point of start-up. Until something is
// installed its functions are empty, which is why callers test each one before calling it.
SharedQorxUtils::Display& display() {
    static SharedQorxUtils::Display installed;
    return installed;
}

// A type of its own, so that the shared context can keep the overlay in a slot found by type.
struct BusyComponent {
    SharedQorxUtils::ObjectPtr shown;
};
}  // namespace

// Returns a reference into the current context, through which callers both read and replace the
// overlay.
SharedQorxUtils::ObjectPtr& SharedQorxUtils::busyComponent() {
    return SharedContext::current().slot<BusyComponent>().shown;
}

void SharedQorxUtils::installDisplay(Display d) { display() = std::move(d); }

const std::vector<std::string_view>& SharedQorxUtils::staticNames() {
    // The views refer to string literals, which live as long as the program. Set-up and test
    // helpers such as installDisplay are not listed.
    static const std::vector<std::string_view> names = {
        "busyComponent",          "getFormSizedContainer", "showApplicationBusy",
        "getApplicationFilePath", "validatePath",          "copyClass",
        "getProcessResult",       "getProcessResultAsync", "hasFieldNamed",
        "floatToFixed",           "getEncodedForShell",    "logException",
        "isNewerVersion",         "createAppDirectories"};
    return names;
}

std::optional<Value> SharedQorxUtils::staticByName(std::string_view name) {
    if (name != "busyComponent") return std::nullopt;
    // An absent result means the name has no value here, while a present null means that no
    // overlay is up.
    return Value(busyComponent());
}

bool SharedQorxUtils::setStaticByName(std::string_view name, const Value& value) {
    if (name != "busyComponent" || !(value.isNull() || value.isObject())) return false;
    // Changes only the record of the overlay; nothing is added to or taken out of a container.
    busyComponent() = value.isNull() ? nullptr : value.asObject();
    return true;
}

SharedQorxUtils::ObjectPtr SharedQorxUtils::getFormSizedContainer(bool autoHideScrollBars) {
    const auto& make = display().formSizedContainer;
    return make ? make(autoHideScrollBars) : nullptr;
}

void SharedQorxUtils::showApplicationBusy(bool show, const ObjectPtr& container, double timeoutSeconds,
                                          bool cancelable) {
    // This also applies to hiding: without a container the overlay stays up and stays recorded.
    if (!container) return;
    if (show) {
        if (busyComponent() || !display().addBusyOverlay) return;
        // When the container takes no children this stores null, so a later call can try again.
        busyComponent() = display().addBusyOverlay(container, timeoutSeconds, cancelable);
        return;
    }
    if (!busyComponent()) return;
    // The record is cleared before the removal, so code that runs during the removal already sees
    // no overlay as up. It is cleared even when no removal function is installed.
    auto overlay = std::exchange(busyComponent(), nullptr);
    if (display().removeBusyOverlay) display().removeBusyOverlay(container, overlay);
}

Value SharedQorxUtils::copyClass(const Value& source) {
    if (source.isMap()) return ObjectUtil::copy(source);
    // The raw pointer stays valid because the source value holds the object for the duration of
    // the call.
    auto* record = source.isObject() ? dynamic_cast<valueObjects::FieldLookup*>(source.asObject().get()) : nullptr;
    if (!record) return Value();
    auto blank = record->newOfSameClass();
    auto* copy = dynamic_cast<valueObjects::FieldLookup*>(blank.get());
    // Also covers a class that returned no blank record, since casting a null pointer gives null.
    if (!copy) return Value();
    for (auto name : record->fieldNames()) {
        // A listed field that yields no value is skipped, and the copy keeps what the blank record
        // had.
        if (auto value = record->fieldByName(name)) copy->setFieldByName(name, *value);
    }
    return Value(std::move(blank));
}

bool SharedQorxUtils::hasFieldNamed(const Value& object, std::string_view name) {
    if (!object.isObject()) return false;
    const auto* instance = object.asObject().get();
    // The two tables are checked independently, so an object that offers both is searched in its
    // record first and then in its view table. Fields are tried by value before the member names,
    // which also cover operations and statics.
    if (const auto* record = dynamic_cast<const valueObjects::FieldLookup*>(instance)) {
        if (record->fieldByName(name)) return true;
        for (auto member : record->memberNames())
            if (member == name) return true;
    }
    if (const auto* view = dynamic_cast<const ui::navigator::interfaces::IViewDataTarget*>(instance))
        if (view->viewDataTable().find(std::string(name))) return true;
    return false;
}

}  // namespace shared::qorxScripts::utils
