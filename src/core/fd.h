// A POSIX file descriptor that is closed on every way out of its scope.
#pragma once
#include <cerrno>
#include <cstddef>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

class Fd {
public:
    explicit Fd(int fd = -1) noexcept : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) reset(std::exchange(o.fd_, -1));
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    // Hands the descriptor on (to fdopen, say); it is no longer closed here.
    int release() noexcept { return std::exchange(fd_, -1); }
    void reset(int fd = -1) noexcept {
        // A failed close still frees the descriptor on Linux: nothing to retry.
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Reads all of `n` bytes at `offset` of `fd`; false on an error (its errno in
// `err`) or when the file ends first (`err` 0).
inline bool pread_all(int fd, char* buf, std::size_t n, off_t offset, int& err) {
    for (std::size_t done = 0; done < n;) {
        const ssize_t k = ::pread(fd, buf + done, n - done, offset + static_cast<off_t>(done));
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) {
            err = errno;
            return false;
        }
        if (k == 0) {
            err = 0;
            return false;
        }
        done += static_cast<std::size_t>(k);
    }
    return true;
}
