#include "core/ephemeris_files.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/atomic_file.h"
#include "core/ephemeris.h"
#include "core/system_error.h"
#include "core/user_file.h"

namespace {

// Data files are a few hundred kB to a few MB; anything much larger is not one.
constexpr std::size_t kLargestDataFile = 64u << 20;
// The package list and the delta T table are a few kB.
constexpr std::size_t kLargestTextFile = 1u << 20;
constexpr std::size_t kHeaderBytes = 1024;
constexpr std::size_t kStreamBufferBytes = 1024;
constexpr std::size_t kMostVerdicts = 64;
constexpr const char* kPackageDigestLists[] = {"/var/lib/dpkg/info/swe-basic-data.md5sums",
                                               "/var/lib/dpkg/info/swe-basic-data:all.md5sums"};
constexpr const char* kVerdictsHeading = "zodikon ephemeris digests 1";

// ---------------------------------------------------------------- MD5 (RFC 1321)

struct Md5 {
    std::uint32_t a = 0x67452301, b = 0xefcdab89, c = 0x98badcfe, d = 0x10325476;
    std::uint64_t length = 0;
    unsigned char block[64];
    std::size_t used = 0;

    static std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

    void compress(const unsigned char* p) {
        static constexpr std::uint32_t k[64] = {
            0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
            0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
            0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
            0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
            0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
            0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
            0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
            0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
        static constexpr int r[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                      5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                      4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                      6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
        std::uint32_t m[16];
        for (int i = 0; i < 16; ++i)
            m[i] = std::uint32_t(p[4 * i]) | std::uint32_t(p[4 * i + 1]) << 8 | std::uint32_t(p[4 * i + 2]) << 16 |
                   std::uint32_t(p[4 * i + 3]) << 24;
        std::uint32_t aa = a, bb = b, cc = c, dd = d;
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f;
            int g;
            if (i < 16) {
                f = (bb & cc) | (~bb & dd);
                g = i;
            } else if (i < 32) {
                f = (dd & bb) | (~dd & cc);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = bb ^ cc ^ dd;
                g = (3 * i + 5) % 16;
            } else {
                f = cc ^ (bb | ~dd);
                g = (7 * i) % 16;
            }
            const std::uint32_t t = dd;
            dd = cc;
            cc = bb;
            bb = bb + rotl(aa + f + k[i] + m[g], r[i]);
            aa = t;
        }
        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }

    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        length += n;
        while (n > 0) {
            if (used == 0 && n >= 64) {
                compress(p);
                p += 64;
                n -= 64;
                continue;
            }
            const std::size_t k = std::min(n, 64 - used);
            std::memcpy(block + used, p, k);
            used += k;
            p += k;
            n -= k;
            if (used == 64) {
                compress(block);
                used = 0;
            }
        }
    }

    std::string hex() {
        const std::uint64_t bits = length * 8;
        const unsigned char pad = 0x80;
        add(&pad, 1);
        const unsigned char zero = 0;
        while (used != 56) add(&zero, 1);
        unsigned char len[8];
        for (int i = 0; i < 8; ++i) len[i] = static_cast<unsigned char>(bits >> (8 * i));
        add(len, 8);
        std::string out;
        static const char* digits = "0123456789abcdef";
        for (std::uint32_t w : {a, b, c, d})
            for (int i = 0; i < 4; ++i) {
                const unsigned byte = (w >> (8 * i)) & 0xff;
                out += digits[byte >> 4];
                out += digits[byte & 15];
            }
        return out;
    }
};

// ---------------------------------------------------------------- faults and notices

std::string g_fault;
std::vector<std::string> g_notices;
std::set<std::string> g_notices_given;

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

// A system error in the user's words, the system's own in parentheses.
std::string system_reason(int err) { return "не може да бъде прочетен: " + system_error_text(err); }

void refuse(const std::string& path, const std::string& reason) {
    if (g_fault.empty())
        g_fault = "Файлът с данни на ефемеридата " + quoted(path) + " не е използван: " + reason +
                  ". Картата не е изчислена от него; възстановете файла (например преинсталирайте пакета "
                  "swe-basic-data).";
}

// ---------------------------------------------------------------- the SIGBUS guard

// A mapped file that another program cuts short makes a read of the lost
// pages raise SIGBUS.  Every read of a mapping goes through guarded_copy,
// which turns that signal into a failed read.
thread_local sigjmp_buf* volatile t_copy_guard = nullptr;
struct sigaction g_previous_sigbus {};

void on_sigbus(int sig, siginfo_t* info, void* context) {
    if (sigjmp_buf* guard = t_copy_guard) {
        t_copy_guard = nullptr;
        siglongjmp(*guard, 1);
    }
    // Not a read of ours: whatever was there before deals with it.
    if (g_previous_sigbus.sa_flags & SA_SIGINFO) {
        if (g_previous_sigbus.sa_sigaction) {
            g_previous_sigbus.sa_sigaction(sig, info, context);
            return;
        }
    } else if (g_previous_sigbus.sa_handler != SIG_DFL && g_previous_sigbus.sa_handler != SIG_IGN) {
        g_previous_sigbus.sa_handler(sig);
        return;
    }
    ::signal(SIGBUS, SIG_DFL);
    ::raise(SIGBUS);
}

void install_sigbus_guard() {
    static const bool installed = [] {
        struct sigaction sa {};
        sa.sa_sigaction = on_sigbus;
        // SA_NODEFER: leaving the handler by siglongjmp then leaves the signal
        // mask as it was, so the copy needs no mask saved (no system call).
        sa.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&sa.sa_mask);
        return ::sigaction(SIGBUS, &sa, &g_previous_sigbus) == 0;
    }();
    (void)installed;
}

bool guarded_copy(void* dst, const void* src, std::size_t n) {
    sigjmp_buf guard;
    if (sigsetjmp(guard, 0) != 0) return false;
    // The fences keep the copy between the two stores: the compiler knows
    // memcpy leaves t_copy_guard alone and could otherwise drop the first.
    t_copy_guard = &guard;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(dst, src, n);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_copy_guard = nullptr;
    return true;
}

// ---------------------------------------------------------------- streams

// A data file served from memory: a read-only mapping of it, or a checked
// text the program made.
struct MemoryFile {
    std::string path;
    const char* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    bool mapped = false;
    std::string owned;
    bool told_short = false;
};

ssize_t memory_read(void* cookie, char* buf, std::size_t n) {
    auto* m = static_cast<MemoryFile*>(cookie);
    const std::size_t k = m->pos < m->size ? std::min(n, m->size - m->pos) : 0;
    if (m->mapped) {
        if (!guarded_copy(buf, m->data + m->pos, k)) {
            refuse(m->path, "файлът е скъсен, докато програмата го чете");
            errno = EIO;
            return -1;
        }
    } else {
        std::memcpy(buf, m->data + m->pos, k);
    }
    m->pos += k;
    return static_cast<ssize_t>(k);
}

int memory_seek(void* cookie, off64_t* offset, int whence) {
    auto* m = static_cast<MemoryFile*>(cookie);
    const off64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? static_cast<off64_t>(m->pos)
                         : whence == SEEK_END ? static_cast<off64_t>(m->size)
                                              : -1;
    if (base < 0 || *offset < -base || *offset > std::numeric_limits<off64_t>::max() - base) {
        errno = EINVAL;
        return -1;
    }
    *offset += base;
    m->pos = static_cast<std::size_t>(*offset);
    return 0;
}

int memory_close(void* cookie) {
    auto* m = static_cast<MemoryFile*>(cookie);
    if (m->mapped) ::munmap(const_cast<char*>(m->data), m->size);
    delete m;
    return 0;
}

FILE* memory_stream(std::unique_ptr<MemoryFile> m) {
    FILE* f = ::fopencookie(m.get(), "rb", cookie_io_functions_t{memory_read, nullptr, memory_seek, memory_close});
    if (!f) return nullptr;
    m.release();
    // Unbuffered, the stream would ask for each byte of a read in a call of
    // its own; the library reads a few hundred bytes after each seek.
    std::setvbuf(f, nullptr, _IOFBF, kStreamBufferBytes);
    return f;
}

// ---------------------------------------------------------------- checks

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int release() {
        const int f = fd;
        fd = -1;
        return f;
    }
};

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Reads all of `n` bytes at `offset`; false on an error or a short file.
bool pread_all(int fd, char* buf, std::size_t n, off_t offset, int& err) {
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

std::string file_md5(int fd, std::size_t size, int& err) {
    Md5 md5;
    std::vector<char> buf(1u << 16);
    for (std::size_t done = 0; done < size;) {
        const std::size_t n = std::min(buf.size(), size - done);
        if (!pread_all(fd, buf.data(), n, static_cast<off_t>(done), err)) return {};
        md5.add(buf.data(), n);
        done += n;
    }
    return md5.hex();
}

const std::map<std::string, std::string>& package_digests() {
    static const std::map<std::string, std::string> digests = [] {
        for (const char* list : kPackageDigestLists) {
            std::string why;
            if (std::optional<std::string> text = read_regular_file(list, kLargestTextFile, why))
                return parse_md5sums(*text);
        }
        return std::map<std::string, std::string>{};
    }();
    return digests;
}

DigestVerdicts& verdicts() {
    static DigestVerdicts v(digest_cache_file());
    return v;
}

FileIdentity identity_of(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
            static_cast<long long>(st.st_mtim.tv_nsec)};
}

bool same_identity(const FileIdentity& a, const FileIdentity& b) {
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime_sec == b.mtime_sec &&
           a.mtime_nsec == b.mtime_nsec;
}

// What this run already found of a file, so that a refused file is not
// checked again at every position the library asks of it.
struct Known {
    FileIdentity id;
    std::string reason;  // empty: good
};
std::map<std::string, Known> g_known;

}  // namespace

std::string data_file_fault(int fd, const std::string& path, const std::map<std::string, std::string>& digests,
                            DigestVerdicts& verdicts) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return system_reason(errno);
    if (!S_ISREG(st.st_mode)) return "не е обикновен файл";
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size == 0) return "празен е";
    if (size > kLargestDataFile) return "по-голям е от " + size_text(kLargestDataFile) + ", колкото никой такъв файл";
    if (ends_with(path, ".se1")) {
        std::string head(std::min<std::size_t>(kHeaderBytes, size), '\0');
        int err = 0;
        if (!pread_all(fd, head.data(), head.size(), 0, err)) return system_reason(err ? err : EIO);
        if (std::string why = data_file_header_fault(head, size); !why.empty()) return why;
    }
    const std::string key = std::filesystem::path(path).lexically_normal().string();
    const auto listed = digests.find(key);
    if (listed == digests.end()) return {};
    const FileIdentity id = identity_of(st);
    if (verdicts.matched(id, listed->second)) return {};
    int err = 0;
    const std::string md5 = file_md5(fd, static_cast<std::size_t>(size), err);
    if (md5.empty()) return system_reason(err ? err : EIO);
    if (md5 != listed->second)
        return "съдържанието му не отговаря на контролната сума, която пакетът swe-basic-data дава за него "
               "(повреден диск или непълно копие)";
    verdicts.remember(id, md5);
    return {};
}

namespace {

FILE* serve(int fd_in, const std::string& path, std::size_t size) {
    Fd fd{fd_in};
    auto m = std::make_unique<MemoryFile>();
    m->path = path;
    m->size = size;
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.fd, 0);
    if (p == MAP_FAILED) {
        // Served from the descriptor the checks were made on.
        const int flags = ::fcntl(fd.fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd.fd, F_SETFL, flags & ~O_NONBLOCK);
        FILE* f = ::fdopen(fd.fd, "rb");
        if (f) fd.release();
        return f;
    }
    install_sigbus_guard();
    m->data = static_cast<const char*>(p);
    m->mapped = true;
    FILE* f = memory_stream(std::move(m));
    if (!f) ::munmap(p, size);
    return f;
}

FILE* serve_delta_t_table(int fd, const std::string& path, const struct stat& st) {
    const std::string name = "Таблицата на делта T " + quoted(path);
    if (!S_ISREG(st.st_mode)) {
        add_ephemeris_notice(name + " не е обикновен файл и не е прочетена; делта T е от вградените стойности.");
        errno = ENOENT;
        return nullptr;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kLargestTextFile) {
        add_ephemeris_notice(name + " е по-голяма от " + size_text(kLargestTextFile) +
                             " и не е прочетена; делта T е от вградените стойности.");
        errno = ENOENT;
        return nullptr;
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    int err = 0;
    if (!pread_all(fd, text.data(), text.size(), 0, err)) {
        add_ephemeris_notice(name + " " + system_reason(err ? err : EIO) + "; делта T е от вградените стойности.");
        errno = ENOENT;
        return nullptr;
    }
    std::string why;
    std::optional<std::string> checked = check_delta_t_table(text, why);
    if (!checked) {
        add_ephemeris_notice(name + " не е използвана: " + why + ". Делта T е от вградените стойности.");
        errno = ENOENT;
        return nullptr;
    }
    auto m = std::make_unique<MemoryFile>();
    m->path = path;
    m->owned = std::move(*checked);
    m->data = m->owned.data();
    m->size = m->owned.size();
    return memory_stream(std::move(m));
}

std::vector<std::string> folders_from_environment() {
    std::vector<std::string> out;
    const char* env = std::getenv("SE_EPHE_PATH");
    if (!env || !*env) return out;
    std::string all = env;
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find_first_of(";:", start);  // the library takes either
        if (end == std::string::npos) end = all.size();
        std::string f = all.substr(start, end - start);
        while (f.size() > 1 && f.back() == '/') f.pop_back();
        if (!f.empty()) out.push_back(f);
        start = end + 1;
    }
    return out;
}

}  // namespace

const std::vector<std::string>& ephemeris_folders() {
    static const std::vector<std::string> folders = [] {
        std::vector<std::string> f = folders_from_environment();
        if (f.empty()) f.push_back(kPackageEphemerisFolder);
        return f;
    }();
    return folders;
}

bool ephemeris_folders_from_environment() { return !folders_from_environment().empty(); }

bool is_ephemeris_file(const char* path, const char* mode) {
    if (!path || !mode || mode[0] != 'r' || std::strchr(mode, '+')) return false;
    const std::string p = path;
    for (const std::string& folder : ephemeris_folders()) {
        const std::string prefix = folder == "/" ? folder : folder + "/";
        if (p.size() > prefix.size() && p.compare(0, prefix.size(), prefix) == 0 &&
            p.find('/', prefix.size()) == std::string::npos)
            return true;
    }
    return false;
}

FILE* open_ephemeris_file(const char* path_c) {
    const std::string path = path_c;
    // Never waits: a FIFO in a file's place is refused, not read.
    Fd fd{::open(path_c, O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (fd.fd < 0) {
        const int err = errno;
        if (err != ENOENT && err != ENOTDIR) refuse(path, system_reason(err));
        errno = err;
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0) {
        const int err = errno;
        refuse(path, system_reason(err));
        errno = err;
        return nullptr;
    }
    const std::string name = base_name(path);
    if (name == "sedeltat.txt" || name == "swe_deltat.txt") return serve_delta_t_table(fd.fd, path, st);
    const FileIdentity id = identity_of(st);
    auto known = g_known.find(path);
    std::string reason;
    if (known != g_known.end() && same_identity(known->second.id, id)) {
        reason = known->second.reason;
    } else {
        reason = data_file_fault(fd.fd, path, package_digests(), verdicts());
        g_known[path] = {id, reason};
    }
    if (!reason.empty()) {
        refuse(path, reason);
        errno = EIO;
        return nullptr;
    }
    return serve(fd.release(), path, static_cast<std::size_t>(st.st_size));
}

const std::string& ephemeris_file_fault() { return g_fault; }
void clear_ephemeris_file_fault() { g_fault.clear(); }

void refuse_ephemeris_data(const std::string& library_error) {
    if (g_fault.empty())
        g_fault = "Файловете с данни на ефемеридата в \"" + [] {
            std::string all;
            for (const std::string& f : ephemeris_folders()) all += (all.empty() ? "" : ":") + f;
            return all;
        }() + "\" са повредени (" + library_error +
                  "). Картата не е изчислена от тях; възстановете ги (например преинсталирайте пакета "
                  "swe-basic-data).";
}

void add_ephemeris_notice(const std::string& text) {
    if (g_notices_given.insert(text).second) g_notices.push_back(text);
}

std::vector<std::string> take_ephemeris_notices() {
    std::vector<std::string> out;
    out.swap(g_notices);
    return out;
}

std::string md5_hex(std::string_view bytes) {
    Md5 m;
    m.add(bytes.data(), bytes.size());
    return m.hex();
}

std::map<std::string, std::string> parse_md5sums(std::string_view text) {
    std::map<std::string, std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() < 35 || line[32] != ' ') continue;
        const std::string_view digest = line.substr(0, 32);
        if (digest.find_first_not_of("0123456789abcdef") != std::string_view::npos) continue;
        std::size_t p = 33;
        while (p < line.size() && (line[p] == ' ' || line[p] == '*')) ++p;
        if (p >= line.size()) continue;
        std::string path(line.substr(p));
        if (path[0] != '/') path.insert(0, "/");
        // dpkg writes its paths plainly ("usr/share/..."): no folder names to fold.
        out[std::move(path)] = std::string(digest);
    }
    return out;
}

std::string data_file_header_fault(std::string_view head, std::uintmax_t file_size) {
    const std::string not_data = "заглавието му не е на файл с данни на ефемеридата";
    if (head.substr(0, 8) != "SWISSEPH") return not_data;
    std::size_t p = 0;
    for (int line = 0; line < 3; ++line) {
        const std::size_t nl = head.find('\n', p);
        if (nl == std::string_view::npos) return not_data;
        p = nl + 1;
    }
    if (head.size() < p + 8) return not_data;
    std::uint32_t mark, length;
    std::memcpy(&mark, head.data() + p, 4);
    std::memcpy(&length, head.data() + p + 4, 4);
    if (mark != 0x616263u) {
        if (mark != 0x63626100u) return not_data;
        length = __builtin_bswap32(length);
    }
    if (length != file_size)
        return "дължината му (" + std::to_string(file_size) + " байта) не е тази в заглавието му (" +
               std::to_string(length) + " байта): файлът е скъсен или удължен";
    return {};
}

// ---------------------------------------------------------------- the verdict cache

namespace {

std::string entry_line(const FileIdentity& id, const std::string& digest) {
    std::ostringstream o;
    o << id.dev << ' ' << id.ino << ' ' << id.size << ' ' << id.mtime_sec << ' ' << id.mtime_nsec << ' ' << digest
      << '\n';
    return o.str();
}

}  // namespace

void DigestVerdicts::load() {
    loaded_ = true;
    entries_.clear();
    if (file_.empty()) return;
    struct stat st {};
    // Only the user's own cache is believed.
    if (::lstat(file_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
    std::string why;
    const std::optional<std::string> text = read_regular_file(file_, kLargestTextFile, why);
    if (!text) return;
    // heading, entries, and a last line "end <md5 of everything before it>".
    const std::size_t end_line = text->size() >= 37 ? text->size() - 37 : std::string::npos;
    if (end_line == std::string::npos || text->compare(end_line, 4, "end ") != 0 || text->back() != '\n' ||
        text->compare(end_line + 4, 32, md5_hex(std::string_view(*text).substr(0, end_line))) != 0)
        return;
    // Read without streams: a short run pays for every locale a stream builds.
    const std::string_view body = std::string_view(*text).substr(0, end_line);
    const std::string heading = std::string(kVerdictsHeading) + "\n";
    if (body.substr(0, heading.size()) != heading) return;
    std::vector<Entry> entries;
    for (std::size_t p = heading.size(); p < body.size();) {
        const std::size_t nl = body.find('\n', p);
        if (nl == std::string_view::npos) return;
        const std::string_view line = body.substr(p, nl - p);
        p = nl + 1;
        Entry e;
        const char* c = line.data();
        const char* end = line.data() + line.size();
        const auto number = [&](auto& v) {
            const auto r = std::from_chars(c, end, v);
            if (r.ec != std::errc() || r.ptr == end || *r.ptr != ' ') return false;
            c = r.ptr + 1;
            return true;
        };
        if (!number(e.id.dev) || !number(e.id.ino) || !number(e.id.size) || !number(e.id.mtime_sec) ||
            !number(e.id.mtime_nsec) || end - c != 32)
            return;
        e.digest.assign(c, end);
        if (e.digest.find_first_not_of("0123456789abcdef") != std::string::npos) return;
        entries.push_back(e);
    }
    entries_ = std::move(entries);
}

bool DigestVerdicts::matched(const FileIdentity& id, const std::string& digest) {
    if (!loaded_) load();
    for (const Entry& e : entries_)
        if (same_identity(e.id, id) && e.digest == digest) return true;
    return false;
}

void DigestVerdicts::remember(const FileIdentity& id, const std::string& digest) {
    if (!loaded_) load();
    std::erase_if(entries_, [&](const Entry& e) { return e.id.dev == id.dev && e.id.ino == id.ino; });
    entries_.push_back({id, digest});
    if (entries_.size() > kMostVerdicts) entries_.erase(entries_.begin());
    if (file_.empty()) return;
    std::string text = std::string(kVerdictsHeading) + "\n";
    for (const Entry& e : entries_) text += entry_line(e.id, e.digest);
    text += "end " + md5_hex(text) + "\n";
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    // Another user's file or a link in its place is not written through.
    struct stat st {};
    if (::lstat(file_.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()))
        std::filesystem::remove(file_, ec);
    // A cache that cannot be written only costs the next run a hash.
    (void)write_file_atomically(file_, text, FileKind::Regenerated);
}

std::filesystem::path digest_cache_file() {
    // Plain strings: the folder is known whole, nothing to split or fold.
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') return {};
        base = std::string(home) + "/.cache";
    }
    return std::filesystem::path(base + "/zodikon/ephemeris-digests");
}

// ---------------------------------------------------------------- delta T table

std::optional<std::string> check_delta_t_table(std::string_view text, std::string& why) {
    // The years the library's table has room for.
    constexpr int kFirstYear = 1620, kLastYear = 2100;
    // A measured value far from the formula is a typing error, not a measurement.
    constexpr double kMostOffFormulaSeconds = 3 * 3600.0;
    std::string out;
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t b = line.find_first_not_of(" \t");
        if (b == std::string::npos || line[b] == '#') continue;
        // At most 60 bytes of the line, not cutting a letter in two.
        std::size_t cut = std::min<std::size_t>(line.size(), 60);
        while (cut < line.size() && cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        const std::string at = "ред " + std::to_string(number) + " (\"" + line.substr(0, cut) + "\")";
        if (line.find('\0') != std::string::npos) {
            why = at + " съдържа нулев байт";
            return std::nullopt;
        }
        std::istringstream in(line);
        std::string year_word, value_word, more;
        in >> year_word >> value_word;
        if (year_word.size() != 4 || year_word.find_first_not_of("0123456789") != std::string::npos ||
            value_word.empty() || (in >> more && more[0] != '#')) {
            why = at + " не е година и стойност в секунди";
            return std::nullopt;
        }
        const int year = std::stoi(year_word);
        char* stop = nullptr;
        const double seconds = std::strtod(value_word.c_str(), &stop);
        if (stop == value_word.c_str() || *stop != '\0' || !std::isfinite(seconds)) {
            why = at + " не е година и стойност в секунди";
            return std::nullopt;
        }
        if (year < kFirstYear || year > kLastYear) {
            why = at + ": годината е извън " + std::to_string(kFirstYear) + "-" + std::to_string(kLastYear);
            return std::nullopt;
        }
        if (std::fabs(seconds - delta_t(year) * 3600) > kMostOffFormulaSeconds) {
            why = at + ": стойността е на повече от 3 часа от очакваната за тази година";
            return std::nullopt;
        }
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d %.6f\n", year, seconds);
        out += buf;
    }
    return out;
}

namespace ephemeris_files_test {
bool guarded_copy(void* dst, const void* src, std::size_t n) {
    install_sigbus_guard();
    return ::guarded_copy(dst, src, n);
}
}  // namespace ephemeris_files_test
