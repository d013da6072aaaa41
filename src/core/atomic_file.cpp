#include "core/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utility>

#include "core/fd.h"
#include "core/system_error.h"
#include "core/user_file.h"

namespace {

std::string reason(int err) { return system_error_text(err); }

const std::string kNotRegular = "не е обикновен файл";

// ---- Temporary files --------------------------------------------------------

// ".zodikon-PID-XXXXXX.tmp": whose it is, and short enough beside any name.
constexpr char kTempPrefix[] = ".zodikon-";
constexpr char kTempSuffix[] = ".tmp";
constexpr int kTempLetters = 6;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// A short random tail for the name: a mix of the clock, the process and an
// address (the program's layout differs per run), stepped per name.  The
// exclusive create catches the rare name that is taken anyway.
std::uint64_t next_random() {
    static thread_local std::uint64_t state = [] {
        timespec ts{};
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
        int local = 0;
        return static_cast<std::uint64_t>(ts.tv_nsec) ^ (static_cast<std::uint64_t>(ts.tv_sec) << 32) ^
               (static_cast<std::uint64_t>(::getpid()) << 17) ^ reinterpret_cast<std::uintptr_t>(&local);
    }();
    // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::string temporary_name(pid_t pid) {
    std::string name = kTempPrefix + std::to_string(pid) + "-";
    std::uint64_t bits = next_random();
    for (int i = 0; i < kTempLetters; ++i, bits >>= 10) name += kLetters[(bits & 1023) % (sizeof kLetters - 1)];
    return name + kTempSuffix;
}

// The process a name of ours was made by; 0 for any other name.
pid_t temporary_owner(std::string_view name) {
    const std::string_view prefix = kTempPrefix, suffix = kTempSuffix;
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return 0;
    name.remove_prefix(prefix.size());
    name.remove_suffix(suffix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash > 10 || name.size() != dash + 1 + kTempLetters) return 0;
    long long pid = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    for (char c : name.substr(dash + 1))
        if (std::strchr(kLetters, c) == nullptr || c == '\0') return 0;
    return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// The temporary files being written, for the signal handler: a slot is
// claimed (1), filled, then armed (2); the handler reads armed slots only,
// and only in the process that armed them (a forked child has copies).
struct PendingTemporary {
    std::atomic<int> state{0};
    pid_t owner = 0;
    int dirfd = -1;
    char name[64] = {};
};
constexpr int kPendingSlots = 16;
PendingTemporary g_pending[kPendingSlots];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

// Removes the temporary files being written, writes the deferred ones (see
// "Deferred rewrites" below) and ends the program as the signal would have.
extern "C" void write_files_and_end(int sig);

// The signals that end a program by default and that a user or a pipe
// sends (Ctrl+C, kill, a closed terminal, Ctrl+Backslash, a reader gone).
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Where the program has not chosen otherwise for those signals (they would
// end it at once), the temporary files being written are removed and the
// deferred files written first.
void install_signal_handlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int sig : kEndingSignals) {
            struct sigaction old {};
            if (::sigaction(sig, nullptr, &old) != 0) continue;
            if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) continue;
            struct sigaction sa {};
            sa.sa_handler = write_files_and_end;
            sigemptyset(&sa.sa_mask);
            for (const int held : kEndingSignals) sigaddset(&sa.sa_mask, held);
            ::sigaction(sig, &sa, nullptr);
        }
    });
}

int arm(int dirfd, const std::string& name, pid_t pid) {
    if (name.size() >= sizeof PendingTemporary::name) return -1;
    for (int i = 0; i < kPendingSlots; ++i) {
        int expected = 0;
        if (!g_pending[i].state.compare_exchange_strong(expected, 1)) continue;
        PendingTemporary& p = g_pending[i];
        p.owner = pid;
        p.dirfd = dirfd;
        std::memcpy(p.name, name.c_str(), name.size() + 1);
        p.state.store(2);
        return i;
    }
    return -1;  // all taken: this one is left to the next run's clean-up
}

void disarm(int slot) {
    if (slot >= 0) g_pending[slot].state.store(0);
}

// Creates the temporary file with its slot armed first, so that a signal
// never finds the file made but not yet known (one that comes before the
// file exists removes nothing: the name is this process's own).
int create_temporary(int dirfd, const std::string& name, pid_t pid, mode_t mode, int& slot) {
    slot = arm(dirfd, name, pid);
    const int fd = ::openat(dirfd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        const int err = errno;
        disarm(slot);
        slot = -1;
        errno = err;
    }
    return fd;
}

// The folder opened for listing, without touching its access time where the
// user may ask so (the folder is written on every chart, so each listing
// would otherwise write its inode again).
int open_listing(int dirfd) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    const int fd = ::openat(dirfd, ".", kFlags | O_NOATIME);
    return fd >= 0 || errno != EPERM ? fd : ::openat(dirfd, ".", kFlags);
}

int remove_stale_in(int dirfd) {
    const Fd listing(open_listing(dirfd));
    if (listing.get() < 0) return 0;  // a folder the user may write but not list
    int removed = 0;
    const pid_t self = ::getpid();
    const uid_t user = ::geteuid();
    alignas(dirent64) char buffer[8192];
    for (;;) {
        const ssize_t n = ::getdents64(listing.get(), buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
            at += e->d_reclen;
            const pid_t owner = temporary_owner(e->d_name);
            if (owner == 0 || owner == self) continue;
            // Alive, or alive under another user (EPERM): not stale.
            if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
            struct stat st {};
            if (::fstatat(dirfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (!S_ISREG(st.st_mode) || st.st_uid != user) continue;
            if (::unlinkat(dirfd, e->d_name, 0) == 0) ++removed;
        }
    }
    return removed;
}

// The folder held open as `dirfd`, or the working folder (AT_FDCWD).
int stat_folder(int dirfd, struct stat& st) {
    return dirfd == AT_FDCWD ? ::fstatat(AT_FDCWD, ".", &st, 0) : ::fstat(dirfd, &st);
}

// The first write of this process into a folder clears what killed runs
// left; `st` is the folder as it is now (false where it cannot be seen).
bool clean_folder_once(int dirfd, struct stat& st) {
    if (stat_folder(dirfd, st) != 0) return false;
    static std::mutex m;
    static std::set<std::pair<dev_t, ino_t>> cleaned;
    {
        const std::lock_guard<std::mutex> lock(m);
        if (!cleaned.insert({st.st_dev, st.st_ino}).second) return true;
    }
    remove_stale_in(dirfd);
    return true;
}

// ---- The file to write ------------------------------------------------------

// The file to write: its name in its folder, which is held open so that
// every later step works on that folder whatever happens to the path.
struct Target {
    Fd dir;
    bool working_folder = false;  // the file is in the working folder: no descriptor of its own
    std::string name;
    int folder() const { return working_folder ? AT_FDCWD : dir.get(); }
    bool exists = false;  // a regular file stands at the name
    struct stat st {};
};

int open_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 || errno != EACCES) return fd;
    return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);  // writable, not listable
}

// The rule the kernel applies to links in shared folders (fs.protected_symlinks),
// applied here whatever the system's setting: in a folder that is sticky and
// writable by all, only the user's own links and those of the folder's owner
// are followed.
bool may_follow(int dirfd, const struct stat& link) {
    struct stat folder {};
    if (stat_folder(dirfd, folder) != 0) return false;
    if ((folder.st_mode & S_ISVTX) == 0 || (folder.st_mode & S_IWOTH) == 0) return true;
    return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

std::string find_target(const std::filesystem::path& path, FileKind kind, Target& t) {
    if (path.native().find('\0') != std::string::npos) return "името на файла съдържа нулев байт (NUL)";
    if (path.empty()) return "името на файла е празно";
    std::filesystem::path current = path;
    for (int hops = 0;; ++hops) {
        std::string name = current.filename().string();
        if (name.empty() || name == "." || name == "..") return reason(EISDIR);
        std::filesystem::path folder = current.parent_path();
        if (folder.empty()) folder = ".";
        // The working folder needs no descriptor: the process holds it, by
        // what it is and not by its path, whatever is renamed meanwhile.
        const bool working_folder = folder == ".";
        Fd dir(working_folder ? -1 : open_folder(folder));
        if (!working_folder && dir.get() < 0) return reason(errno);
        const int dirfd = working_folder ? AT_FDCWD : dir.get();
        const auto take = [&] {
            t.dir = std::move(dir);
            t.working_folder = working_folder;
            t.name = std::move(name);
        };
        struct stat st {};
        if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return reason(errno);
            take();
            return {};
        }
        if (S_ISLNK(st.st_mode) && kind == FileKind::UserData) {
            if (hops == 40) return reason(ELOOP);
            if (!may_follow(dirfd, st))
                return "символната връзка \"" + name + "\" е на друг потребител в споделена папка; през нея не се пише";
            char link[PATH_MAX + 1];
            const ssize_t n = ::readlinkat(dirfd, name.c_str(), link, sizeof link - 1);
            if (n < 0) return reason(errno);
            link[n] = '\0';
            const std::filesystem::path next(link);
            current = next.is_absolute() ? next : folder / next;
            continue;
        }
        take();
        // A regenerated file's name holding a link: the link is replaced.
        if (S_ISLNK(st.st_mode)) return {};
        t.exists = true;
        t.st = st;
        if (S_ISDIR(st.st_mode)) return reason(EISDIR);
        if (!S_ISREG(st.st_mode)) return kNotRegular;
        if (::faccessat(t.folder(), t.name.c_str(), W_OK, 0) != 0) return reason(errno);
        if ((st.st_mode & 0222) == 0 && ::geteuid() == 0) return reason(EACCES) + ": файлът е само за четене";
        return {};
    }
}

// Writes every byte, retrying short writes; only write(2), so the signal
// handler writes with it too.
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

// Whether the file `fd` was made with the mode and owner of `old` (not so
// where the umask took bits, or a set-group-ID folder gave another group).
bool made_as(int fd, const struct stat& old) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_uid == old.st_uid && st.st_gid == old.st_gid &&
           (st.st_mode & 07777) == (old.st_mode & 07777);
}

// Gives the temporary file the old file's mode and owner.
int take_over_mode(int fd, const Target& t) {
    // The owner and group it was given (a set-group-ID folder gives its own).
    struct stat now {};
    if (::fstat(fd, &now) != 0) return errno;
    if (now.st_uid != t.st.st_uid || now.st_gid != t.st.st_gid) {
        // Allowed only where the user may give the file away; else it stays ours.
        if (::fchown(fd, t.st.st_uid, t.st.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), t.st.st_gid);
    }
    if (::fchmod(fd, t.st.st_mode & 07777) == 0) return 0;
    // Set-id bits may be refused; the permission bits must not be.
    return ::fchmod(fd, t.st.st_mode & 0777) == 0 ? 0 : errno;
}

// Puts the finished temporary file in the target's place, by name in the
// folder: whatever stands there (a link too) is replaced, never followed.  A
// file that is written again on every run is swapped with the old one, which
// is then removed: replacing a file by rename makes ext4 start writing the
// new data out at once (its guard for programs that skip fsync), a disk write
// per chart for a file that is rewritten a moment later anyway.  Either way
// the name always holds a whole file, the old or the new.
int put_in_place(const std::string& tmp, const Target& t, FileKind kind) {
    const int dir = t.folder();
    if (kind == FileKind::Regenerated && t.exists) {
        if (::renameat2(dir, tmp.c_str(), dir, t.name.c_str(), RENAME_EXCHANGE) == 0) {
            ::unlinkat(dir, tmp.c_str(), 0);  // the old file now
            return 0;
        }
        // A file system without the swap, or the old file gone meanwhile.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != ENOENT) return errno;
    }
    return ::renameat(dir, tmp.c_str(), dir, t.name.c_str()) == 0 ? 0 : errno;
}

// Reads the whole of `fd` (of `size` bytes as it was seen) from its start.
int read_all(int fd, std::size_t size, std::string& out) {
    try {
        out.resize(size);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    return 0;
}

using Maker = std::function<std::optional<std::string>(std::string_view content)>;

// The locked append; `read_limit` nullopt when `make` needs no content.
std::string locked_append(const std::filesystem::path& path, std::optional<std::size_t> read_limit,
                          const Maker& make) {
    // The name may be given to another file while this one waits for its
    // lock (a rewrite renamed over it, a failed first append removed it):
    // then the file that has the name now is added to.
    for (int attempt = 0; attempt < 20; ++attempt) {
        Target t;
        if (std::string why = find_target(path, FileKind::UserData, t); !why.empty()) return why;
        struct stat folder {};
        clean_folder_once(t.folder(), folder);
        const int dir = t.folder();
        const char* name = t.name.c_str();
        constexpr int kFlags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        bool created = false;
        Fd f(::openat(dir, name, kFlags));
        if (f.get() < 0 && errno == ENOENT) {
            f = Fd(::openat(dir, name, kFlags | O_CREAT | O_EXCL, 0666));
            created = f.get() >= 0;
            if (!created && errno == EEXIST) continue;
        }
        if (f.get() < 0) {
            if (errno == ELOOP) continue;  // a link put there meanwhile: look again
            return reason(errno);
        }
        struct stat st {};
        if (::fstat(f.get(), &st) != 0) return reason(errno);
        if (!S_ISREG(st.st_mode)) return kNotRegular;
        while (::flock(f.get(), LOCK_EX) != 0)
            if (errno != EINTR) return reason(errno);
        struct stat named {};
        if (::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != st.st_dev ||
            named.st_ino != st.st_ino)
            continue;
        if (::fstat(f.get(), &st) != 0) return reason(errno);  // as it is now, under the lock
        const std::size_t old_size = static_cast<std::size_t>(st.st_size);
        std::string content;
        if (read_limit) {
            if (old_size > *read_limit) return "файлът е по-голям от " + size_text(*read_limit);
            if (const int err = read_all(f.get(), old_size, content); err != 0) return reason(err);
        }
        const std::optional<std::string> more = make(content);
        content = std::string();
        if (!more) {
            if (created) ::unlinkat(dir, name, 0);
            return {};
        }
        int err = write_all(f.get(), *more);
        if (err == 0 && ::fsync(f.get()) != 0) err = errno;
        if (err != 0) {
            // All or nothing: the part that was written is cut off again.
            if (created)
                ::unlinkat(dir, name, 0);
            else
                (void)::ftruncate(f.get(), static_cast<off_t>(old_size));
            return reason(err);
        }
        if (::close(f.release()) != 0) return reason(errno);
        return {};
    }
    return reason(EAGAIN);
}

// The whole write: `written`, when given, gets the new file as it was made.
std::string write_now(const std::filesystem::path& path, std::string_view content, FileKind kind,
                      struct stat* written) {
    Target target;
    if (std::string why = find_target(path, kind, target); !why.empty()) return why;
    const int dir = target.folder();
    struct stat folder {};
    const bool folder_seen = clean_folder_once(dir, folder);
    install_signal_handlers();

    // A new file is created with the mode the umask allows.  A replacement
    // never shows more than the old file did: where it gets the old file's
    // owner and group at its making (the user's own file, of the group a new
    // file gets in that folder) it is made with the old file's permission
    // bits (less the umask), else, or where the old file has set-id or sticky
    // bits, private; it takes the old file's mode and owner before the first
    // byte where it did not get them at its making.
    const gid_t new_group = folder_seen && (folder.st_mode & S_ISGID) != 0 ? folder.st_gid : ::getegid();
    const bool plain_mode = (target.st.st_mode & 07000) == 0 && target.st.st_uid == ::geteuid() &&
                            target.st.st_gid == new_group;
    const mode_t create_mode = !target.exists ? 0666 : plain_mode ? (target.st.st_mode & 0777) : 0600;
    std::string tmp;
    int slot = -1;
    int fd = -1;
    const pid_t pid = ::getpid();
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = temporary_name(pid);
        fd = create_temporary(dir, tmp, pid, create_mode, slot);
        if (fd < 0 && errno != EEXIST) return reason(errno);
    }
    if (fd < 0) return reason(EEXIST);

    int err = 0;
    if (target.exists && !(plain_mode && made_as(fd, target.st))) {
        // Private before the first byte, then the old file's mode and owner.
        if (create_mode != 0600 && ::fchmod(fd, 0600) != 0) err = errno;
        if (err == 0) err = take_over_mode(fd, target);
    }
    if (err == 0) err = write_all(fd, content);
    if (err == 0 && kind == FileKind::UserData && ::fsync(fd) != 0) err = errno;
    if (err == 0 && written && ::fstat(fd, written) != 0) err = errno;
    // The close is checked too: some file systems report a failed write only there.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0) err = put_in_place(tmp, target, kind);
    if (err != 0) ::unlinkat(dir, tmp.c_str(), 0);
    disarm(slot);
    return err != 0 ? reason(err) : std::string();
}

// ---- Deferred rewrites -------------------------------------------------------
//
// A script rewrites the same regenerated file once per chart, and nothing
// reads it back meanwhile: where the program asks for it, a regenerated file
// this process has written once is not written again at once but when the
// run ends, by write_deferred_files, at exit, or by the signal that ends it.
// The signal handler may not allocate or look anything up, so everything it
// needs is made ready here: the file's name and a temporary name beside it,
// the mode and owner to give it, and the last content, published by one
// atomic exchange so that the handler finds either the old or the new
// content whole, never one being copied.

struct Deferred {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 armed
    pid_t owner = 0;
    std::string key;            // the path, lexically normal (for lookups, never read by the handler)
    // The slots are statics, zeroed before the program starts: no
    // initializer here, which would clear these 8 KiB again in every run.
    char path[PATH_MAX];  // the file, as the writer was given it
    char tmp[PATH_MAX];   // a temporary name in its folder
    mode_t mode = 0;            // as the first write left it
    uid_t uid = 0;
    gid_t gid = 0;
    // The content not yet written, or null; whoever writes it takes it.
    std::atomic<std::string*> content{nullptr};
    std::string* spare = nullptr;  // the writer's buffer for the next content
};
constexpr int kDeferredSlots = 8;
Deferred g_deferred[kDeferredSlots];
std::atomic<bool> g_defer{false};
pid_t g_defer_owner = 0;  // the process that defers
std::mutex g_deferred_mutex;
static_assert(std::atomic<std::string*>::is_always_lock_free, "the signal handler takes the content");

// Only async-signal-safe calls: the content the slot holds is written under
// its temporary name and renamed over the file.
void write_deferred_in_handler(Deferred& d) {
    const std::string* content = d.content.exchange(nullptr);
    if (content == nullptr) return;
    const int fd = ::openat(AT_FDCWD, d.tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    bool ok = write_all(fd, *content) == 0;
    if (ok && (d.uid != ::geteuid() || d.gid != ::getegid())) (void)::fchown(fd, d.uid, d.gid);
    ok = ok && (::fchmod(fd, d.mode) == 0 || ::fchmod(fd, d.mode & 0777) == 0);
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::renameat(AT_FDCWD, d.tmp, AT_FDCWD, d.path) != 0) ::unlinkat(AT_FDCWD, d.tmp, 0);
}

extern "C" void write_files_and_end(int sig) {
    const pid_t self = ::getpid();
    for (PendingTemporary& p : g_pending)
        if (p.state.load() == 2 && p.owner == self) ::unlinkat(p.dirfd, p.name, 0);
    for (Deferred& d : g_deferred)
        if (d.state.load() == 2 && d.owner == self) write_deferred_in_handler(d);
    // The default action, as if the handler had never been there.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

bool deferring() { return g_defer.load(std::memory_order_relaxed); }

Deferred* find_deferred(const std::string& key) {
    for (Deferred& d : g_deferred)
        if (d.state.load() == 2 && d.owner == g_defer_owner && d.key == key) return &d;
    return nullptr;
}

// After the first write of `path` (now as `written`): its later rewrites wait.
void start_deferring(const std::filesystem::path& path, std::string key, const struct stat& written) {
    const std::string& name = path.native();
    const std::filesystem::path folder = path.parent_path();
    const std::string tmp = (folder.empty() ? std::string() : folder.native() + "/") + temporary_name(::getpid());
    if (name.size() >= sizeof Deferred::path || tmp.size() >= sizeof Deferred::tmp) return;  // written at once
    for (Deferred& d : g_deferred) {
        int expected = 0;
        if (!d.state.compare_exchange_strong(expected, 1)) continue;
        d.owner = ::getpid();
        d.key = std::move(key);
        std::memcpy(d.path, name.c_str(), name.size() + 1);
        std::memcpy(d.tmp, tmp.c_str(), tmp.size() + 1);
        d.mode = written.st_mode & 07777;
        d.uid = written.st_uid;
        d.gid = written.st_gid;
        d.state.store(2);
        return;
    }
    // All taken: this file is written at once every time.
}

// Makes `content` the slot's next content.
void publish(Deferred& d, std::string_view content) {
    std::string* next = d.spare != nullptr ? d.spare : new std::string;
    next->assign(content);
    // The content put out is the writer's again, unless the handler took it.
    d.spare = d.content.exchange(next);
}

}  // namespace

std::string write_file_atomically(const std::filesystem::path& path, std::string_view content, FileKind kind) {
    if (kind != FileKind::Regenerated || !deferring()) return write_now(path, content, kind, nullptr);
    std::string key = path.lexically_normal().native();
    const std::lock_guard<std::mutex> lock(g_deferred_mutex);
    if (Deferred* d = find_deferred(key)) {
        publish(*d, content);
        return {};
    }
    // The first write is made at once, so that what stops it is told by the
    // command that wrote; only a file written so waits later.
    struct stat written {};
    std::string why = write_now(path, content, kind, &written);
    if (why.empty()) start_deferring(path, std::move(key), written);
    return why;
}

std::string write_deferred_files() {
    if (::getpid() != g_defer_owner) return {};
    const std::lock_guard<std::mutex> lock(g_deferred_mutex);
    std::string failed;
    for (Deferred& d : g_deferred) {
        if (d.state.load() != 2 || d.owner != g_defer_owner) continue;
        std::string* content = d.content.load();
        if (content == nullptr) continue;
        // Left published while it is written, so that a signal meanwhile
        // still writes it; taken back after, unless the handler took it.
        const std::string why = write_now(d.path, *content, FileKind::Regenerated, nullptr);
        if (d.content.compare_exchange_strong(content, nullptr)) {
            delete d.spare;
            d.spare = content;
        }
        if (!why.empty()) failed += "Файлът \"" + std::string(d.path) + "\" не може да бъде записан: " + why + "\n";
    }
    return failed;
}

void defer_regenerated_rewrites(bool defer) {
    if (!defer) {
        (void)write_deferred_files();
        g_defer.store(false);
        return;
    }
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit([] { (void)write_deferred_files(); });
        // A forked child writes at once: what is deferred is its parent's.
        ::pthread_atfork(nullptr, nullptr, [] { g_defer.store(false); });
    });
    g_defer_owner = ::getpid();
    g_defer.store(true);
}

std::string append_file_atomically(const std::filesystem::path& path, std::string_view more) {
    return locked_append(path, std::nullopt, [more](std::string_view) { return std::string(more); });
}

std::string append_file_locked(const std::filesystem::path& path, std::size_t max_bytes, const Maker& make) {
    return locked_append(path, max_bytes, make);
}

int remove_stale_temporary_files(const std::filesystem::path& folder) {
    const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.get() < 0 ? 0 : remove_stale_in(dir.get());
}
