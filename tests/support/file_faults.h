// File faults a test can make: a small file system that is full (where the
// test may mount one) and a cap on the size of files written (anywhere).
#pragma once
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>

// A 256 KiB tmpfs mounted at `dir`, filled to the last byte by fill().
// Mounting needs the superuser; mounted() says whether it worked, why_not()
// why not.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::filesystem::path& dir) : dir_(dir) {
        std::filesystem::create_directories(dir_);
        if (::geteuid() != 0) {
            why_not_ = "mounting a file system needs the superuser";
        } else if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=256k") != 0) {
            why_not_ = std::string("mount failed: ") + std::strerror(errno);
        } else {
            mounted_ = true;
        }
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why_not() const { return why_not_; }

    // Writes a filler file until the file system has no byte left.
    bool fill() {
        const int fd = ::open((dir_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return false;
        const std::string block(4096, 'x');
        int err = 0;
        for (;;) {
            if (::write(fd, block.data(), block.size()) < 0) {
                err = errno;
                break;
            }
        }
        for (;;) {  // the last partial block
            if (::write(fd, "x", 1) < 0) break;
        }
        ::close(fd);
        return err == ENOSPC;
    }

private:
    std::filesystem::path dir_;
    bool mounted_ = false;
    std::string why_not_;
};

// While it lives, no file of this process (or of programs it starts) may grow
// beyond `bytes`: a write past it fails with EFBIG, as a full disk fails with
// ENOSPC.  The signal the kernel sends with that failure is ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old_;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int) = SIG_DFL;
};
