#include "atlas/backend/backend_impl.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <geonames.h>
#include <libintl.h>
#include <locale.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "atlas/backend/atlas_index.h"

namespace {

using atlas_index::Entry;
using atlas_index::Head;

// The catalogue follows the thread's locale: the names are read under a
// locale of their own, so that neither the desktop's language nor the
// numbers of the rest of the program depend on it.
class ThreadLocale {
public:
    explicit ThreadLocale(locale_t l) : previous_(l ? uselocale(l) : nullptr) {}
    ~ThreadLocale() {
        if (previous_) uselocale(previous_);
    }
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;

private:
    locale_t previous_;
};

struct LocaleDeleter {
    void operator()(locale_t l) const { freelocale(l); }
};
using LocaleHandle = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleDeleter>;

LocaleHandle messages_locale(const char* name) {
    return LocaleHandle(newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr)));
}

std::string text_or_empty(const gchar* s) { return s ? s : ""; }

// ---- Building the index from the geonames data ----

struct Names {
    std::string name, region, country;
};

Names city_names(GeonamesCity* c) {
    return {text_or_empty(geonames_city_get_name(c)), text_or_empty(geonames_city_get_state(c)),
            text_or_empty(geonames_city_get_country(c))};
}

struct Raw {
    Place place;
    Names latin;
};

// Folded words and their plain-letter forms ("São" gives "são" and "sao").
std::vector<std::string> folded_words(const std::string& text) {
    std::vector<std::string> out;
    gchar** ascii = nullptr;
    gchar** words = g_str_tokenize_and_fold(text.c_str(), nullptr, &ascii);
    for (gchar** w = words; w && *w; ++w) out.emplace_back(*w);
    for (gchar** w = ascii; w && *w; ++w) out.emplace_back(*w);
    g_strfreev(words);
    g_strfreev(ascii);
    return out;
}

// Each region and country folded once: the same ones come back for thousands
// of places.  (Names, nearly all of them of one place, are folded as they
// come.)
class Folder {
public:
    const std::vector<std::string>& words(const std::string& text) {
        auto it = folded_.find(text);
        if (it == folded_.end()) it = folded_.emplace(text, folded_words(text)).first;
        return it->second;
    }

private:
    std::unordered_map<std::string, std::vector<std::string>> folded_;
};

class Writer {
public:
    Writer() { text(""); }
    std::uint32_t text(const std::string& s) {
        auto [it, added] = text_at_.try_emplace(s, static_cast<std::uint32_t>(texts_.size()));
        if (added) texts_.append(s).push_back('\0');
        return it->second;
    }
    // The words of `texts`, each once; the same list is kept once.
    // `f`: the folder of texts that come back; none for names.
    std::pair<std::uint32_t, std::uint32_t> words(Folder* f, std::initializer_list<const std::string*> texts) {
        std::vector<std::string> all;
        for (const std::string* t : texts) {
            if (f) {
                const std::vector<std::string>& w = f->words(*t);
                all.insert(all.end(), w.begin(), w.end());
            } else {
                std::vector<std::string> w = folded_words(*t);
                std::move(w.begin(), w.end(), std::back_inserter(all));
            }
        }
        // Names without a translation, and Latin names whose plain-letter
        // forms are themselves, give each word twice: every keystroke looks
        // through these lists, so each word is kept once.
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        std::vector<std::uint32_t> refs;
        for (const std::string& w : all) refs.push_back(text(w));
        auto [it, added] = list_at_.try_emplace(refs, static_cast<std::uint32_t>(words_.size()));
        if (added) words_.insert(words_.end(), refs.begin(), refs.end());
        return {it->second, static_cast<std::uint32_t>(refs.size())};
    }
    std::vector<Entry> entries;

    std::vector<unsigned char> image(const std::string& key, bool bulgarian) const {
        const std::size_t key_padded = (key.size() + 7) / 8 * 8;
        const std::size_t words_at = atlas_index::kHeadAt + sizeof(Head) + key_padded;
        const std::size_t entries_bytes = entries.size() * sizeof(Entry);
        std::vector<unsigned char> out(words_at + entries_bytes + words_.size() * 4 + texts_.size(), 0);
        std::memcpy(out.data(), atlas_index::kMagic, sizeof atlas_index::kMagic);
        Head h{};
        h.format = atlas_index::kFormat;
        h.entry_size = sizeof(Entry);
        h.key_size = static_cast<std::uint32_t>(key.size());
        h.entries = static_cast<std::uint32_t>(entries.size());
        h.words = static_cast<std::uint32_t>(words_.size());
        h.text_size = static_cast<std::uint32_t>(texts_.size());
        h.flags = bulgarian ? atlas_index::kBulgarian : 0;
        unsigned char* p = out.data() + atlas_index::kHeadAt;
        std::memcpy(p, &h, sizeof h);
        p += sizeof h;
        std::memcpy(p, key.data(), key.size());
        p += key_padded;
        if (entries_bytes) std::memcpy(p, entries.data(), entries_bytes);
        p += entries_bytes;
        if (!words_.empty()) std::memcpy(p, words_.data(), words_.size() * 4);
        p += words_.size() * 4;
        std::memcpy(p, texts_.data(), texts_.size());
        const std::uint64_t sum = atlas_index::checksum(out.data() + atlas_index::kHeadAt, out.size() - atlas_index::kHeadAt);
        std::memcpy(out.data() + atlas_index::kChecksumAt, &sum, sizeof sum);
        return out;
    }

private:
    std::string texts_;
    std::unordered_map<std::string, std::uint32_t> text_at_;
    std::vector<std::uint32_t> words_;
    std::map<std::vector<std::uint32_t>, std::uint32_t> list_at_;
};

std::vector<unsigned char> build_index(const std::string& key, bool bulgarian) {
    const LocaleHandle latin = messages_locale("C");
    const LocaleHandle bg = bulgarian ? messages_locale("bg_BG.UTF-8") : nullptr;
    const int n = geonames_get_n_cities();
    std::vector<Raw> raw;
    raw.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        Raw r;
        {
            const ThreadLocale in(latin.get());
            GeonamesCity* c = geonames_get_city(i);
            if (!c) continue;
            r.place.country_code = text_or_empty(geonames_city_get_country_code(c));
            r.place.zone = text_or_empty(geonames_city_get_timezone(c));
            r.place.latitude_deg = geonames_city_get_latitude(c);
            r.place.longitude_deg = geonames_city_get_longitude(c);
            r.place.population = geonames_city_get_population(c);
            r.latin = city_names(c);
            geonames_city_free(c);
        }
        Names shown = r.latin;
        if (bg) {
            const ThreadLocale in(bg.get());
            if (GeonamesCity* c = geonames_get_city(i)) {
                shown = city_names(c);
                geonames_city_free(c);
            }
        }
        r.place.name = std::move(shown.name);
        r.place.region = std::move(shown.region);
        r.place.country = std::move(shown.country);
        raw.push_back(std::move(r));
    }
    std::stable_sort(raw.begin(), raw.end(),
                     [](const Raw& x, const Raw& y) { return x.place.population > y.place.population; });
    Folder folder;
    Writer w;
    using Where = std::tuple<std::string, std::string, std::string, std::string>;
    std::map<Where, std::pair<std::uint32_t, std::uint32_t>> other_lists;
    w.entries.reserve(raw.size());
    for (const Raw& r : raw) {
        const Place& p = r.place;
        Entry e{};
        e.latitude_deg = p.latitude_deg;
        e.longitude_deg = p.longitude_deg;
        e.population = p.population;
        e.name = w.text(p.name);
        e.region = w.text(p.region);
        e.country = w.text(p.country);
        e.zone = w.text(p.zone);
        e.country_code = w.text(p.country_code);
        std::tie(e.name_words, e.name_word_count) = w.words(nullptr, {&r.latin.name, &p.name});
        const Where where{r.latin.region, p.region, r.latin.country, p.country};
        auto it = other_lists.find(where);
        if (it == other_lists.end())
            it = other_lists.emplace(where, w.words(&folder, {&r.latin.region, &p.region, &r.latin.country, &p.country}))
                     .first;
        std::tie(e.other_words, e.other_word_count) = it->second;
        w.entries.push_back(e);
    }
    return w.image(key, bulgarian);
}

// ---- The index in memory ----

struct Index {
    std::vector<unsigned char> image;  // the file as read, or as built
    const Entry* entries = nullptr;
    std::size_t size = 0;
    const std::uint32_t* words = nullptr;
    const char* texts = nullptr;
    bool bulgarian = false;
};

// The index in `image` when it is whole and of `key`: checksum, layout and
// every offset within its part.
bool open_image(std::vector<unsigned char> image, const std::string& key, Index& out) {
    using namespace atlas_index;
    const std::size_t n = image.size();
    if (n < kHeadAt + sizeof(Head) || std::memcmp(image.data(), kMagic, sizeof kMagic) != 0) return false;
    std::uint64_t sum = 0;
    std::memcpy(&sum, image.data() + kChecksumAt, sizeof sum);
    if (sum != checksum(image.data() + kHeadAt, n - kHeadAt)) return false;
    Head h;
    std::memcpy(&h, image.data() + kHeadAt, sizeof h);
    if (h.format != kFormat || h.entry_size != sizeof(Entry) || h.key_size != key.size()) return false;
    const std::size_t key_at = kHeadAt + sizeof(Head);
    if (std::memcmp(image.data() + key_at, key.data(), key.size()) != 0) return false;
    const std::uint64_t entries_at = key_at + (std::uint64_t{h.key_size} + 7) / 8 * 8;
    const std::uint64_t words_at = entries_at + std::uint64_t{h.entries} * sizeof(Entry);
    const std::uint64_t texts_at = words_at + std::uint64_t{h.words} * 4;
    if (texts_at + h.text_size != n || h.text_size == 0 || image[n - 1] != '\0') return false;
    const auto* entries = reinterpret_cast<const Entry*>(image.data() + entries_at);
    const auto* words = reinterpret_cast<const std::uint32_t*>(image.data() + words_at);
    const auto text_ok = [&](std::uint32_t at) { return at < h.text_size; };
    const auto words_ok = [&](std::uint32_t at, std::uint32_t count) {
        return std::uint64_t{at} + count <= h.words;
    };
    for (std::uint32_t i = 0; i < h.words; ++i)
        if (!text_ok(words[i])) return false;
    for (std::uint32_t i = 0; i < h.entries; ++i) {
        const Entry& e = entries[i];
        if (!text_ok(e.name) || !text_ok(e.region) || !text_ok(e.country) || !text_ok(e.zone) ||
            !text_ok(e.country_code) || !words_ok(e.name_words, e.name_word_count) ||
            !words_ok(e.other_words, e.other_word_count))
            return false;
    }
    out.image = std::move(image);  // the buffer, and so the pointers into it, stay
    out.entries = reinterpret_cast<const Entry*>(out.image.data() + entries_at);
    out.size = h.entries;
    out.words = reinterpret_cast<const std::uint32_t*>(out.image.data() + words_at);
    out.texts = reinterpret_cast<const char*>(out.image.data() + texts_at);
    out.bulgarian = (h.flags & kBulgarian) != 0;
    return true;
}

// What the index is built from: the geonames library (which holds the places)
// and its Bulgarian catalogue, each by its file's identity, so that another
// data package, or the Bulgarian locale installed or removed, builds it anew.
std::string file_identity(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return path + " -";
    return path + " " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + " " +
           std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

std::string data_key(bool bulgarian) {
    Dl_info info{};
    const std::string library =
        dladdr(reinterpret_cast<void*>(&geonames_get_n_cities), &info) && info.dli_fname ? info.dli_fname : "";
    const char* bound = bindtextdomain("geonames", nullptr);
    const std::string locales = bound ? bound : "/usr/share/locale";
    std::string key = "geonames " + file_identity(library) + "\n";
    for (const char* lang : {"bg_BG", "bg"})
        key += "catalogue " + file_identity(locales + "/" + lang + "/LC_MESSAGES/geonames.mo") + "\n";
    return key + "bulgarian " + (bulgarian ? "1" : "0") + "\n";
}

// $XDG_CACHE_HOME/zodikon/atlas.index (~/.cache without it); nothing
// without an absolute folder to put it in.
std::string cache_path() {
    std::string base;
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && x[0] == '/') base = x;
    else if (const char* h = std::getenv("HOME"); h && h[0] == '/') base = std::string(h) + "/.cache";
    else return {};
    return base + "/zodikon/atlas.index";
}

constexpr off_t kLargestIndex = 256 << 20;

// The cache file's bytes: a regular file of this user's, not through a link,
// opened without waiting (a FIFO in its place would block).
std::vector<unsigned char> read_cache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    std::vector<unsigned char> bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size > 0 &&
        st.st_size <= kLargestIndex) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t r = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += static_cast<std::size_t>(r);
        }
        bytes.resize(got);
    }
    ::close(fd);
    return bytes;
}

constexpr std::string_view kTempPrefix = ".atlas.index.zodikon-";

// What a run killed while it wrote the index left: the temporary files of
// processes that no longer exist.
void remove_abandoned_temporaries(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kTempPrefix)) continue;
        const std::string digits = name.substr(kTempPrefix.size());
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
}

// Written beside the cache file and renamed over it, so that a reader meets
// the old index or the new one, never a part.  A cache that cannot be
// written is no fault: the index is then built at each run.
void write_cache(const std::string& path, const std::vector<unsigned char>& image) {
    const std::filesystem::path target(path);
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    remove_abandoned_temporaries(target.parent_path());
    const std::string temp = (target.parent_path() / (std::string(kTempPrefix) + std::to_string(::getpid()))).string();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return;
    std::size_t put = 0;
    while (put < image.size()) {
        const ssize_t r = ::write(fd, image.data() + put, image.size() - put);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        put += static_cast<std::size_t>(r);
    }
    const bool whole = ::close(fd) == 0 && put == image.size();
    if (!whole || ::rename(temp.c_str(), path.c_str()) != 0) ::unlink(temp.c_str());
}

Index load_index() {
    const bool bulgarian = messages_locale("bg_BG.UTF-8") != nullptr;
    const std::string key = data_key(bulgarian);
    const std::string path = cache_path();
    Index ix;
    if (!path.empty() && open_image(read_cache(path), key, ix)) return ix;
    std::vector<unsigned char> built = build_index(key, bulgarian);
    if (!path.empty()) write_cache(path, built);
    if (!open_image(std::move(built), key, ix)) return Index{};
    return ix;
}

const Index& atlas() {
    static const Index a = load_index();
    return a;
}

Place place_of(const Index& ix, const Entry& e) {
    Place p;
    p.name = ix.texts + e.name;
    p.region = ix.texts + e.region;
    p.country = ix.texts + e.country;
    p.country_code = ix.texts + e.country_code;
    p.zone = ix.texts + e.zone;
    p.latitude_deg = e.latitude_deg;
    p.longitude_deg = e.longitude_deg;
    p.population = e.population;
    return p;
}

bool any_starts_with(const Index& ix, std::uint32_t at, std::uint32_t count, const std::string& prefix) {
    for (std::uint32_t i = at; i < at + count; ++i)
        if (std::strncmp(ix.texts + ix.words[i], prefix.c_str(), prefix.size()) == 0) return true;
    return false;
}

bool matches(const Index& ix, const Entry& e, const std::vector<std::string>& query) {
    if (!any_starts_with(ix, e.name_words, e.name_word_count, query.front())) return false;
    for (std::size_t i = 1; i < query.size(); ++i)
        if (!any_starts_with(ix, e.name_words, e.name_word_count, query[i]) &&
            !any_starts_with(ix, e.other_words, e.other_word_count, query[i]))
            return false;
    return true;
}

}  // namespace

namespace atlas_data {

std::vector<Place> find_places(std::string_view query, std::size_t limit) {
    std::vector<std::string> words;
    // GLib's tokenizer takes valid UTF-8 only: it steps over a cut-short
    // sequence and its terminating zero into whatever follows.  Whatever is not
    // valid is replaced (U+FFFD), which parts words as any other sign does.
    gchar* valid = g_utf8_make_valid(query.data(), static_cast<gssize>(query.size()));
    gchar** folded = g_str_tokenize_and_fold(valid, nullptr, nullptr);
    g_free(valid);
    for (gchar** w = folded; w && *w; ++w) words.emplace_back(*w);
    g_strfreev(folded);
    std::vector<Place> found;
    if (words.empty()) return found;
    const Index& ix = atlas();
    for (std::size_t i = 0; i < ix.size && found.size() < limit; ++i)
        if (matches(ix, ix.entries[i], words)) found.push_back(place_of(ix, ix.entries[i]));
    return found;
}

std::size_t atlas_size() { return atlas().size; }

bool atlas_in_bulgarian() { return atlas().bulgarian; }

}  // namespace atlas_data
