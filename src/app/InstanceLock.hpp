#pragma once

#include <optional>
#include <string>

namespace app {

// One running program per user: an exclusive lock on a file in the storage folder, held for the
// whole run and let go by the system when the process ends in any way (so a killed run leaves no
// stale lock behind).
class InstanceLock {
public:
    static inline const std::string FILE_NAME = "korvel.lock";
    static inline const std::string ALREADY_RUNNING = "Korvel is already running.";

    // Takes the lock in the folder; absent when another process holds it. A lock that cannot be
    // made at all (an unwritable folder) does not stop the program: that is reported and the
    // run goes on unguarded.
    static std::optional<InstanceLock> acquire(const std::string& folder);

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&&) = delete;
    InstanceLock(const InstanceLock&) = delete;
    ~InstanceLock();

    bool held() const { return fd_ >= 0; }

private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace app
