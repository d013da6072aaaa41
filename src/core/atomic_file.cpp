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
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/system_error.h"
#include "core/user_file.h"

namespace {

std::string reason(int err) { return system_error_text(err); }

const std::string kNotRegular = "не е обикновен файл";

// Closes the descriptor on every way out.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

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

extern "C" void remove_temporaries_and_end(int sig) {
    const pid_t self = ::getpid();
    for (PendingTemporary& p : g_pending)
        if (p.state.load() == 2 && p.owner == self) ::unlinkat(p.dirfd, p.name, 0);
    // The default action, as if the handler had never been there.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// The signals that end a program by default and that a user or a pipe
// sends (Ctrl+C, kill, a closed terminal, Ctrl+Backslash, a reader gone).
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Where the program has not chosen otherwise for those signals (they would
// end it at once), the temporary files being written or kept are removed
// first.
void install_signal_handlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int sig : kEndingSignals) {
            struct sigaction old {};
            if (::sigaction(sig, nullptr, &old) != 0) continue;
            if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) continue;
            struct sigaction sa {};
            sa.sa_handler = remove_temporaries_and_end;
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

// ---- Spare files for rewrites ------------------------------------------------
//
// A batch run rewrites the same regenerated file once per chart.  Making a
// new file for each and removing the old one is most of the cost, so where
// the program asks for it, the file a rewrite puts out of place is kept
// under its temporary name and written again for the next rewrite, then
// swapped in.  It is written again only under a write lease, which the
// kernel grants only while nobody else has the file open or mapped (a reader
// of the old content keeps it whole: the spare is then given up), and which
// holds back anyone who opens it meanwhile until it is whole again.  Only
// files of the working folder that are the user's own are kept so.

struct Spare {
    std::string name;      // the target's name in the working folder
    std::string tmp;       // the spare's temporary name there
    int fd = -1;           // the spare, at `tmp`
    int live_fd = -1;      // the file now at `name`, ours
    struct stat live {};   // what stands at `name` after our last rewrite
    int slot = -1;         // the signal handlers remove `tmp`
};

std::atomic<bool> g_keep_spares{false};
std::mutex g_spares_mutex;
std::vector<Spare> g_spares;
std::set<std::string> g_rewritten;  // names written once already: a second write keeps a spare

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Gives a spare up: its temporary file removed if it still is ours.
void drop(Spare& sp) {
    struct stat st {}, at {};
    if (sp.fd >= 0 && ::fstat(sp.fd, &st) == 0 && ::fstatat(AT_FDCWD, sp.tmp.c_str(), &at, AT_SYMLINK_NOFOLLOW) == 0 &&
        at.st_dev == st.st_dev && at.st_ino == st.st_ino)
        ::unlinkat(AT_FDCWD, sp.tmp.c_str(), 0);
    close_fd(sp.fd);
    close_fd(sp.live_fd);
    disarm(sp.slot);
    sp = Spare{};
}

pid_t g_spares_owner = 0;  // a forked child leaves the spares to its parent

void drop_all_spares() {
    if (::getpid() != g_spares_owner) return;
    const std::lock_guard<std::mutex> lock(g_spares_mutex);
    for (Spare& sp : g_spares) drop(sp);
    g_spares.clear();
    g_rewritten.clear();
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mode == b.st_mode && a.st_uid == b.st_uid &&
           a.st_gid == b.st_gid && a.st_nlink == b.st_nlink;
}

// What rewrite_through_spare did.
enum class Rewrite {
    Done,        // the content is in place, the spare kept for the next time
    DoneGivenUp, // the content is in place; what the swap put out was not ours, removed
    NotPossible, // nothing changed at the target's name
    Failed,      // a write failed; nothing changed at the target's name
    Redo,        // another program moved the spare away: nothing of it is ours any more
};

// Rewrites through the spare kept for `t`; `err` is set where it failed.
Rewrite rewrite_through_spare(Spare& sp, const Target& t, std::string_view content, int& err) {
    if (!same_file(t.st, sp.live)) return Rewrite::NotPossible;  // someone else's file stands there now
    struct stat mine {}, at {};
    if (::fstat(sp.fd, &mine) != 0 || ::fstatat(AT_FDCWD, sp.tmp.c_str(), &at, AT_SYMLINK_NOFOLLOW) != 0 ||
        at.st_dev != mine.st_dev || at.st_ino != mine.st_ino)
        return Rewrite::NotPossible;  // the spare is no longer at its name
    // Lease breaks are told by SIGURG, ignored unless asked for; the signal
    // goes back to SIGIO (which would end the program) at every unlock.
    if (::fcntl(sp.fd, F_SETSIG, SIGURG) != 0) return Rewrite::NotPossible;
    if (::fcntl(sp.fd, F_SETLEASE, F_WRLCK) != 0) {
        // Somebody has it open (EAGAIN); any other answer: no leases here.
        if (errno != EAGAIN) g_keep_spares.store(false);
        return Rewrite::NotPossible;
    }
    const auto unlock = [&] { ::fcntl(sp.fd, F_SETLEASE, F_UNLCK); };
    // As it is now, under the lease: nobody else holds it, nobody links it,
    // and it still has the mode and owner of the file it will replace.
    if (::fstat(sp.fd, &mine) != 0 || mine.st_nlink != 1 || mine.st_uid != t.st.st_uid ||
        mine.st_gid != t.st.st_gid || (mine.st_mode & 07777) != (t.st.st_mode & 07777)) {
        unlock();
        return Rewrite::NotPossible;
    }
    std::size_t done = 0;
    while (err == 0 && done < content.size()) {
        const ssize_t n = ::pwrite(sp.fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) err = n < 0 ? errno : EIO;
        else done += static_cast<std::size_t>(n);
    }
    if (err == 0 && static_cast<std::uintmax_t>(mine.st_size) > content.size()) {
        while (::ftruncate(sp.fd, static_cast<off_t>(content.size())) != 0)
            if (errno != EINTR) {
                err = errno;
                break;
            }
    }
    unlock();
    if (err != 0) return Rewrite::Failed;
    if (::renameat2(AT_FDCWD, sp.tmp.c_str(), AT_FDCWD, t.name.c_str(), RENAME_EXCHANGE) != 0)
        return Rewrite::NotPossible;
    std::swap(sp.fd, sp.live_fd);
    (void)::fstat(sp.live_fd, &sp.live);
    // What the swap put out is the file that stood at the name then: ours,
    // unless another program put its own there meanwhile; that one is
    // removed, as any replaced file is.
    struct stat out {}, in {};
    const bool out_ours = ::fstatat(AT_FDCWD, sp.tmp.c_str(), &out, AT_SYMLINK_NOFOLLOW) == 0 &&
                          out.st_dev == t.st.st_dev && out.st_ino == t.st.st_ino;
    // What it put in is the file just written, unless another program moved
    // that away from its temporary name meanwhile: then the content is
    // written again as a new file.
    if (::fstatat(AT_FDCWD, t.name.c_str(), &in, AT_SYMLINK_NOFOLLOW) != 0 || in.st_dev != mine.st_dev ||
        in.st_ino != mine.st_ino) {
        if (out_ours) ::unlinkat(AT_FDCWD, sp.tmp.c_str(), 0);
        return Rewrite::Redo;
    }
    if (!out_ours) {
        ::unlinkat(AT_FDCWD, sp.tmp.c_str(), 0);
        return Rewrite::DoneGivenUp;
    }
    return Rewrite::Done;
}

// After a swap put `tmp` (written through `fd`) at the target's name: keeps
// the old file at `tmp` as the spare, where it is the user's own plain file.
bool keep_as_spare(const Target& t, const std::string& tmp, int fd, int slot) {
    if (!g_keep_spares.load() || !t.working_folder || !t.exists || !S_ISREG(t.st.st_mode) || t.st.st_nlink != 1 ||
        t.st.st_uid != ::geteuid())
        return false;
    const int old = ::openat(AT_FDCWD, tmp.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (old < 0) return false;
    struct stat st {};
    if (::fstat(old, &st) != 0 || st.st_dev != t.st.st_dev || st.st_ino != t.st.st_ino || st.st_nlink != 1 ||
        !S_ISREG(st.st_mode)) {
        ::close(old);
        return false;
    }
    Spare sp;
    sp.name = t.name;
    sp.tmp = tmp;
    sp.fd = old;
    sp.live_fd = fd;
    sp.slot = slot;
    if (::fstat(fd, &sp.live) != 0) {
        ::close(old);
        return false;
    }
    g_spares.push_back(std::move(sp));
    return true;
}

}  // namespace

std::string write_file_atomically(const std::filesystem::path& path, std::string_view content, FileKind kind) {
    Target target;
    if (std::string why = find_target(path, kind, target); !why.empty()) return why;
    const int dir = target.folder();
    struct stat folder {};
    const bool folder_seen = clean_folder_once(dir, folder);
    install_signal_handlers();
    // A forked child writes as any other program would: the spares are its parent's.
    const bool may_keep = kind == FileKind::Regenerated && target.working_folder && g_keep_spares.load() &&
                          ::getpid() == g_spares_owner;
    std::unique_lock<std::mutex> spares(g_spares_mutex, std::defer_lock);
    if (may_keep) {
        spares.lock();
        for (std::size_t i = 0; i < g_spares.size(); ++i) {
            if (g_spares[i].name != target.name) continue;
            int err = 0;
            const Rewrite done =
                target.exists ? rewrite_through_spare(g_spares[i], target, content, err) : Rewrite::NotPossible;
            if (done == Rewrite::Done) return {};
            if (done == Rewrite::DoneGivenUp || done == Rewrite::Redo) {
                // Its temporary name now holds nothing of ours.
                close_fd(g_spares[i].fd);
                close_fd(g_spares[i].live_fd);
                disarm(g_spares[i].slot);
            } else {
                drop(g_spares[i]);
            }
            g_spares.erase(g_spares.begin() + static_cast<std::ptrdiff_t>(i));
            if (done == Rewrite::DoneGivenUp) return {};
            if (done == Rewrite::Failed) return reason(err);
            break;
        }
    }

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
    // A file written once in a run is likely the only time: it is kept from
    // the second write of its name on.
    const bool keep = may_keep && !g_rewritten.insert(target.name).second;
    if (err == 0 && keep && target.exists &&
        ::renameat2(dir, tmp.c_str(), dir, target.name.c_str(), RENAME_EXCHANGE) == 0) {
        // The old file is at `tmp` now: kept for the next rewrite, or removed.
        if (keep_as_spare(target, tmp, fd, slot)) return {};
        ::unlinkat(dir, tmp.c_str(), 0);
        ::close(fd);
        disarm(slot);
        return {};
    }
    // The close is checked too: some file systems report a failed write only there.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0) err = put_in_place(tmp, target, kind);
    if (err != 0) ::unlinkat(dir, tmp.c_str(), 0);
    disarm(slot);
    return err != 0 ? reason(err) : std::string();
}

void keep_spare_files_for_rewrites(bool keep) {
    static std::once_flag at_exit;
    if (!keep) {
        g_keep_spares.store(false);
        drop_all_spares();
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(g_spares_mutex);
        if (g_spares_owner != ::getpid()) {
            // A forked child: what its parent kept stays the parent's.
            for (Spare& sp : g_spares) {
                close_fd(sp.fd);
                close_fd(sp.live_fd);
            }
            g_spares.clear();
            g_rewritten.clear();
            g_spares_owner = ::getpid();
        }
    }
    std::call_once(at_exit, [] { std::atexit(drop_all_spares); });
    g_keep_spares.store(true);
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
