#include "core/ephemeris_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include "core/delta_t_table.h"
#include "core/digest.h"
#include "core/fd.h"
#include "core/mapped_file.h"
#include "core/user_file.h"

namespace {

// Data files are a few hundred kB to a few MB; anything much larger is not one.
constexpr std::size_t kLargestDataFile = 64u << 20;
// The package list is a few kB.
constexpr std::size_t kLargestTextFile = 1u << 20;
constexpr std::size_t kHeaderBytes = 1024;
constexpr const char* kPackageDigestLists[] = {"/var/lib/dpkg/info/swe-basic-data.md5sums",
                                               "/var/lib/dpkg/info/swe-basic-data:all.md5sums"};

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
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

// What this run already found of a file, so that a refused file is not
// checked again at every position the library asks of it.
struct Known {
    FileIdentity id;
    std::string reason;  // empty: good
};
std::map<std::string, Known> g_known;

}  // namespace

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

std::string data_file_fault(int fd, const std::string& path, const std::map<std::string, std::string>& digests,
                            DigestVerdicts& verdicts) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return unreadable_reason(errno);
    if (!S_ISREG(st.st_mode)) return "не е обикновен файл";
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size == 0) return "празен е";
    if (size > kLargestDataFile) return "по-голям е от " + size_text(kLargestDataFile) + ", колкото никой такъв файл";
    if (ends_with(path, ".se1")) {
        std::string head(std::min<std::size_t>(kHeaderBytes, size), '\0');
        int err = 0;
        if (!pread_all(fd, head.data(), head.size(), 0, err)) return unreadable_reason(err ? err : EIO);
        if (std::string why = data_file_header_fault(head, size); !why.empty()) return why;
    }
    const std::string key = std::filesystem::path(path).lexically_normal().string();
    const auto listed = digests.find(key);
    if (listed == digests.end()) return {};
    const FileIdentity id = identity_of(st);
    if (verdicts.matched(id, listed->second)) return {};
    int err = 0;
    const std::string md5 = file_md5(fd, static_cast<std::size_t>(size), err);
    if (md5.empty()) return unreadable_reason(err ? err : EIO);
    if (md5 != listed->second)
        return "съдържанието му не отговаря на контролната сума, която пакетът swe-basic-data дава за него "
               "(повреден диск или непълно копие)";
    verdicts.remember(id, md5);
    return {};
}

FILE* open_ephemeris_file(const char* path_c) {
    const std::string path = path_c;
    // Never waits: a FIFO in a file's place is refused, not read.
    Fd fd{::open(path_c, O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (fd.get() < 0) {
        const int err = errno;
        if (err != ENOENT && err != ENOTDIR) refuse_ephemeris_file(path, unreadable_reason(err));
        errno = err;
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        const int err = errno;
        refuse_ephemeris_file(path, unreadable_reason(err));
        errno = err;
        return nullptr;
    }
    const std::string name = base_name(path);
    if (name == "sedeltat.txt" || name == "swe_deltat.txt") return delta_t_table_stream(fd.get(), path, st);
    const FileIdentity id = identity_of(st);
    auto known = g_known.find(path);
    std::string reason;
    if (known != g_known.end() && same_identity(known->second.id, id)) {
        reason = known->second.reason;
    } else {
        reason = data_file_fault(fd.get(), path, package_digests(), verdicts());
        g_known[path] = {id, reason};
    }
    if (!reason.empty()) {
        refuse_ephemeris_file(path, reason);
        errno = EIO;
        return nullptr;
    }
    return mapped_file_stream(std::move(fd), path, static_cast<std::size_t>(st.st_size));
}
