/*
 * Guards against a second running copy with a non-blocking flock on a file, held as long as its
 * descriptor stays open.
 */
#include "app/InstanceLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace app {

std::optional<InstanceLock> InstanceLock::acquire(const std::string& folder) {
    const std::string path = folder + "/" + FILE_NAME;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "Cannot open the instance lock %s: %s; a second start is not detected\n", path.c_str(),
                     std::strerror(errno));
        return InstanceLock(-1);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close() may overwrite errno.
        const int why = errno;
        ::close(fd);
        // Only EWOULDBLOCK means another holder; other failures yield an unguarded object.
        if (why == EWOULDBLOCK) return std::nullopt;
        std::fprintf(stderr, "Cannot lock %s: %s; a second start is not detected\n", path.c_str(), std::strerror(why));
        return InstanceLock(-1);
    }
    return InstanceLock(fd);
}

// The source gives up its descriptor, or its destructor would drop the lock.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace app
