#include "core/atomic_file.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "core/user_file.h"

namespace {

std::string reason(int err) { return std::strerror(err); }

// A name for the temporary file beside `target` that nobody else uses.
std::string temporary_name(const std::filesystem::path& target) {
    static thread_local std::mt19937_64 gen(std::random_device{}() ^
                                            static_cast<std::uint64_t>(::getpid()) ^
                                            static_cast<std::uint64_t>(
                                                std::chrono::steady_clock::now().time_since_epoch().count()));
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = target.string() + ".";
    for (int i = 0; i < 6; ++i) name += kLetters[gen() % (sizeof kLetters - 1)];
    return name;
}

// What is known of the file about to be replaced.
struct Target {
    std::filesystem::path path;  // symbolic links resolved
    bool exists = false;
    struct stat st {};
};

// The name at the end of a chain of symbolic links: the file to write, which
// need not exist yet (a link made before its file).
std::string follow_links(const std::filesystem::path& path, std::filesystem::path& end) {
    end = path;
    for (int hops = 0;; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(end, ec)) return {};
        if (hops == 40) return reason(ELOOP);
        const std::filesystem::path next = std::filesystem::read_symlink(end, ec);
        if (ec) return ec.message();
        end = next.is_absolute() ? next : end.parent_path() / next;
    }
}

// Finds the file to replace and refuses one the user may not write.
std::string inspect(const std::filesystem::path& path, Target& t) {
    if (path.native().find('\0') != std::string::npos) return "the file name holds a NUL byte";
    if (path.empty()) return "the file name is empty";
    if (std::string why = follow_links(path, t.path); !why.empty()) return why;
    if (::stat(t.path.c_str(), &t.st) != 0) {
        if (errno == ENOENT) return {};
        return reason(errno);
    }
    t.exists = true;
    if (S_ISDIR(t.st.st_mode)) return reason(EISDIR);
    if (!S_ISREG(t.st.st_mode)) return "not a regular file";
    if (::access(t.path.c_str(), W_OK) != 0) return reason(errno);
    if (::geteuid() == 0 && (t.st.st_mode & 0222) == 0) return reason(EACCES) + " (the file is read-only)";
    return {};
}

// Writes every byte, retrying short writes.
int write_all(int fd, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Gives the finished temporary file the old file's mode and owner.
int take_over_mode(int fd, const Target& t) {
    if (t.st.st_uid != ::geteuid() || t.st.st_gid != ::getegid()) {
        // Allowed only where the user may give the file away; else it stays ours.
        if (::fchown(fd, t.st.st_uid, t.st.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), t.st.st_gid);
    }
    if (::fchmod(fd, t.st.st_mode & 07777) == 0) return 0;
    // Set-id bits may be refused; the permission bits must not be.
    return ::fchmod(fd, t.st.st_mode & 0777) == 0 ? 0 : errno;
}

// Puts the finished temporary file in the target's place.  A file that is
// written again on every run is swapped with the old one, which is then
// removed: replacing a file by rename makes ext4 start writing the new data
// out at once (its guard for programs that skip fsync), a disk write per
// chart for a file that is rewritten a moment later anyway.  Either way the
// name always holds a whole file, the old or the new.
int put_in_place(const std::string& tmp, const Target& t, FileKind kind) {
    if (kind == FileKind::Regenerated && t.exists) {
        if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, t.path.c_str(), RENAME_EXCHANGE) == 0) {
            ::unlink(tmp.c_str());  // the old file now
            return 0;
        }
        // A file system without the swap, or the old file gone meanwhile.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != ENOENT) return errno;
    }
    return std::rename(tmp.c_str(), t.path.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::string write_file_atomically(const std::filesystem::path& path, std::string_view content, FileKind kind) {
    Target target;
    if (std::string why = inspect(path, target); !why.empty()) return why;

    // A new file is created with the mode the umask allows.  A replacement is
    // private while it is written and takes the old file's mode at the end,
    // so it never shows more than the old file did.
    const mode_t create_mode = target.exists ? 0600 : 0666;
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = temporary_name(target.path);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, create_mode);
        if (fd < 0 && errno != EEXIST) return reason(errno);
    }
    if (fd < 0) return reason(EEXIST);

    int err = write_all(fd, content);
    if (err == 0 && target.exists) err = take_over_mode(fd, target);
    if (err == 0 && kind == FileKind::UserData && ::fsync(fd) != 0) err = errno;
    // The close is checked too: some file systems report a failed write only there.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0) err = put_in_place(tmp, target, kind);
    if (err != 0) {
        ::unlink(tmp.c_str());
        return reason(err);
    }
    return {};
}

std::string append_file_atomically(const std::filesystem::path& path, std::string_view more) {
    std::string why;
    ReadFailure failure;
    std::optional<std::string> content = read_regular_file(path, std::string().max_size() - more.size(), why, &failure);
    if (!content && failure != ReadFailure::Missing) return why;
    if (!content) content.emplace();
    content->append(more);
    return write_file_atomically(path, *content);
}
