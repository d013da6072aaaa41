#include "atlas/backend/backend_impl.h"

#include <geonames.h>
#include <locale.h>

#include <algorithm>
#include <memory>


namespace {

// One place with the folded words it is found by.
struct Entry {
    Place place;
    std::vector<std::string> name_words;   // of both names
    std::vector<std::string> other_words;  // of both regions and countries
};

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

// Folded words and their plain-letter forms ("São" gives "são" and "sao").
void add_words(const std::string& text, std::vector<std::string>& out) {
    gchar** ascii = nullptr;
    gchar** words = g_str_tokenize_and_fold(text.c_str(), nullptr, &ascii);
    for (gchar** w = words; w && *w; ++w) out.emplace_back(*w);
    for (gchar** w = ascii; w && *w; ++w) out.emplace_back(*w);
    g_strfreev(words);
    g_strfreev(ascii);
}

struct Names {
    std::string name, region, country;
};

Names city_names(int index, locale_t l) {
    const ThreadLocale in(l);
    GeonamesCity* c = geonames_get_city(index);
    if (!c) return {};
    Names n{text_or_empty(geonames_city_get_name(c)), text_or_empty(geonames_city_get_state(c)),
            text_or_empty(geonames_city_get_country(c))};
    geonames_city_free(c);
    return n;
}

struct Atlas {
    std::vector<Entry> entries;  // most populous first
    bool bulgarian = false;
};

Atlas load_atlas() {
    Atlas a;
    const LocaleHandle latin = messages_locale("C");
    const LocaleHandle bulgarian = messages_locale("bg_BG.UTF-8");
    a.bulgarian = bulgarian != nullptr;
    const int n = geonames_get_n_cities();
    a.entries.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        GeonamesCity* c = geonames_get_city(i);
        if (!c) continue;
        Entry e;
        e.place.country_code = text_or_empty(geonames_city_get_country_code(c));
        e.place.zone = text_or_empty(geonames_city_get_timezone(c));
        e.place.latitude_deg = geonames_city_get_latitude(c);
        e.place.longitude_deg = geonames_city_get_longitude(c);
        e.place.population = geonames_city_get_population(c);
        geonames_city_free(c);
        const Names lat = city_names(i, latin.get());
        const Names shown = bulgarian ? city_names(i, bulgarian.get()) : lat;
        e.place.name = shown.name;
        e.place.region = shown.region;
        e.place.country = shown.country;
        for (const Names* names : {&lat, &shown}) {
            add_words(names->name, e.name_words);
            add_words(names->region, e.other_words);
            add_words(names->country, e.other_words);
        }
        // Names without a translation, and Latin names whose plain-letter
        // forms are themselves, give each word twice: every keystroke looks
        // through these lists, so each word is kept once.
        for (std::vector<std::string>* words : {&e.name_words, &e.other_words}) {
            std::sort(words->begin(), words->end());
            words->erase(std::unique(words->begin(), words->end()), words->end());
        }
        a.entries.push_back(std::move(e));
    }
    std::stable_sort(a.entries.begin(), a.entries.end(),
                     [](const Entry& x, const Entry& y) { return x.place.population > y.place.population; });
    return a;
}

const Atlas& atlas() {
    static const Atlas a = load_atlas();
    return a;
}

bool any_starts_with(const std::vector<std::string>& words, const std::string& prefix) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return w.starts_with(prefix); });
}

bool matches(const Entry& e, const std::vector<std::string>& query) {
    if (!any_starts_with(e.name_words, query.front())) return false;
    for (std::size_t i = 1; i < query.size(); ++i)
        if (!any_starts_with(e.name_words, query[i]) && !any_starts_with(e.other_words, query[i])) return false;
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
    for (const Entry& e : atlas().entries) {
        if (found.size() >= limit) break;
        if (matches(e, words)) found.push_back(e.place);
    }
    return found;
}

std::size_t atlas_size() { return atlas().entries.size(); }

bool atlas_in_bulgarian() { return atlas().bulgarian; }

}  // namespace atlas_data
