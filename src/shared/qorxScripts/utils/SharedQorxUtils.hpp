#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/SourceLocation.hpp"
#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::utils {

// Static helpers used throughout: FATAL logging of caught exceptions, the storage folders made
// at start-up, version comparison, child-process output, the application path check and small
// numeric and quoting helpers.
//
// Child processes run from an argument list through posix_spawn; nothing built from data ever
// reaches a shell.
class SharedQorxUtils {
public:
    using Text = std::optional<std::string>;
    using Arguments = std::vector<std::string>;
    using ProcessCallback = std::function<void(const Text& output)>;
    using ObjectPtr = std::shared_ptr<platform::runtime::Object>;

    // The two helpers that make controls work through the UI kit, which lives above this
    // library: the shared UI installs them (installDisplay); until then they make nothing.
    struct Display {
        // A new scroll container laid out for a form.
        std::function<ObjectPtr(bool autoHideScrollBars)> formSizedContainer;
        // A new busy overlay added to the container, filling it; null when the container takes
        // no children.
        std::function<ObjectPtr(const ObjectPtr& container, double timeoutSeconds, bool cancelable)> addBusyOverlay;
        // Takes the overlay out of the container again.
        std::function<void(const ObjectPtr& container, const ObjectPtr& overlay)> removeBusyOverlay;
    };

    // The overlay that showApplicationBusy put up and has not taken down yet; null otherwise. The
    // live shared context's: a fresh one starts with none.
    static ObjectPtr& busyComponent();

    // The class's statics by name, in declaration order: busyComponent, then the operations.
    static const std::vector<std::string_view>& staticNames();
    // busyComponent by name: the overlay, or null. Absent for any other name: an operation is
    // looked up by its name in staticNames, not read as a value.
    static std::optional<platform::runtime::Value> staticByName(std::string_view name);
    // Writes busyComponent by name (an object or null); false for another name or value.
    static bool setStaticByName(std::string_view name, const platform::runtime::Value& value);

    // How long the synchronous process call waits before it ends the child.
    static constexpr double kDefaultProcessTimeoutMs = 30'000;

    SharedQorxUtils() = delete;

    static void installDisplay(Display display);
    // A new scroll container whose scroll bars hide themselves when autoHideScrollBars is set,
    // laid out vertically for a form (children centred, from the top, insets 20 at the top and 28
    // elsewhere, 10 between children); null before the display is installed.
    static ObjectPtr getFormSizedContainer(bool autoHideScrollBars = true);
    // show: puts one busy overlay over the container (cancelable and its time-out in seconds as
    // given) unless one is up already or no container is given. Not show: takes the overlay out
    // of the container it was put into, when one is up and a container is given.
    static void showApplicationBusy(bool show, const ObjectPtr& container, double timeoutSeconds = 30,
                                    bool cancelable = true);

    // A new object of the source's class with the source's fields, copied shallowly (what a
    // field holds by reference is shared). A class instance is copied through its field table
    // (valueObjects::FieldLookup: only the fields it lists, into a new blank record of its class);
    // a plain record (a map) gives a new map with the same entries. Null for anything else and
    // for a class that makes no blank record of itself.
    static platform::runtime::Value copyClass(const platform::runtime::Value& source);
    // Whether the object's class has a member of that name: a record's field table
    // (valueObjects::FieldLookup: its fields, operations and statics, its base classes' too) or a
    // view's data table (ViewDataTable). A plain record (a map), a value that is no object and a
    // class with neither table give false.
    static bool hasFieldNamed(const platform::runtime::Value& object, std::string_view name);

    // Native path of the existing file or folder at the relative path in the program's own
    // folder; absent when nothing is there.
    static Text getApplicationFilePath(const std::string& relativePath);

    // The native path of the program to start for an application path, or absent.
    //   macOS rules (IS_MACOS): the ".app" bundle's executable, named by its Info.plist.
    //   Linux: an existing, executable regular file; folders and other files are refused.
    static Text validatePath(const Text& path);

    // Runs the program (argv[0] looked up in PATH) with standard error discarded, in the working
    // directory when one is given (the program's own current folder never changes). The child's
    // standard output when it exits with 0; absent for any other exit, for a child that cannot
    // be started (logged at FATAL) and for a child still running after the time-out (it is
    // killed).
    static Text getProcessResult(const Arguments& argv, const Text& workingDirectory = std::nullopt,
                                 double timeoutMs = kDefaultProcessTimeoutMs);
    // The same on a worker thread; the callback runs on the main thread (through the
    // frame loop current at the time of the call) with the output or absent.
    static void getProcessResultAsync(const Arguments& argv, const Text& workingDirectory, ProcessCallback callback,
                                      double timeoutMs = kDefaultProcessTimeoutMs);
    // Tests: waits at most the time-out until no asynchronous call (nor any other run of the
    // platform's process launcher) is still running its child, its callback then posted; true
    // when that point was reached.
    static bool waitForProcessesForTests(double timeoutMs);

    // Rounds half up (toward positive infinity) to the number of decimal digits (negative: tens,
    // hundreds, ...). Values too large for that precision, and NaN or infinities, come back as
    // they are instead of wrapping around.
    static double floatToFixed(double value, int digits = 2);

    // Quotes a text for a command line. The POSIX form (the default here; also with macOSForm)
    // is one single-quoted word in which every apostrophe becomes '\'' ; the Windows form
    // (windowsForm, without macOSForm) puts "^" before every character.
    static std::string getEncodedForShell(const std::string& value, bool macOSForm = false, bool windowsForm = false);

    // One FATAL entry for a caught exception ("Fatal exception : ... Details ... Native ...
    // Stack ... Source", the stack being where it is logged, one "\n\tat function" per frame, and
    // left out when no frame can be captured) or for any other thrown value ("Fatal error: ...
    // Source").
    static void logException(const std::exception& error, const Text& source);
    static void logException(const std::exception_ptr& error, const Text& source);
    static void logException(const platform::runtime::Value& error, const Text& source);
    // The message logException writes, for callers that need the text.
    static std::string exceptionMessage(const std::exception& error, const Text& source);
    static std::string errorMessage(const platform::runtime::Value& error, const Text& source);

    // Whether the candidate version (major.minor.patch) is higher than the running one.
    static bool isNewerVersion(const Text& runningVersion, const Text& candidateVersion);

    // Creates "logs" and "korvelUser/logs" in the storage folder when missing. Throws IOError.
    static void createAppDirectories();

    // Makes validatePath the application records' shared path check. Start-up calls it after
    // the statics have their start values (which clear the hook).
    static void installPathCheck();
};

}  // namespace shared::qorxScripts::utils
