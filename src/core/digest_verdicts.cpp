#include "core/digest_verdicts.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string_view>
#include <unistd.h>

#include "core/atomic_file.h"
#include "core/digest.h"
#include "core/user_file.h"

namespace {

// A cache of kMostVerdicts lines is a few kB.
constexpr std::size_t kLargestCache = 1u << 20;
constexpr std::size_t kMostVerdicts = 64;
constexpr const char* kVerdictsHeading = "zodikon ephemeris digests 1";

std::string entry_line(const FileIdentity& id, const std::string& digest) {
    std::ostringstream o;
    o << id.dev << ' ' << id.ino << ' ' << id.size << ' ' << id.mtime_sec << ' ' << id.mtime_nsec << ' ' << digest
      << '\n';
    return o.str();
}

}  // namespace

FileIdentity identity_of(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
            static_cast<long long>(st.st_mtim.tv_nsec)};
}

bool same_identity(const FileIdentity& a, const FileIdentity& b) {
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime_sec == b.mtime_sec &&
           a.mtime_nsec == b.mtime_nsec;
}

void DigestVerdicts::load() {
    loaded_ = true;
    entries_.clear();
    if (file_.empty()) return;
    struct stat st {};
    // Only the user's own cache is believed.
    if (::lstat(file_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
    std::string why;
    const std::optional<std::string> text = read_regular_file(file_, kLargestCache, why);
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
