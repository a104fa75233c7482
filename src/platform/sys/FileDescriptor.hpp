#pragma once

namespace platform::sys {

// Sole owner of one open file descriptor; closes it when it goes. Empty holds -1.
class FileDescriptor {
public:
    FileDescriptor() noexcept = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }
    // Hands the descriptor to the caller, who closes it from then on.
    int release() noexcept;
    // Closes the descriptor held so far and takes fd.
    void reset(int fd = -1) noexcept;

private:
    int fd_ = -1;
};

}  // namespace platform::sys
