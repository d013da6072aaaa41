// The atlas of places: the towns of the world with 15,000 people or more,
// from the system's geonames database, named in Bulgarian where its catalogue
// has the name (and the Bulgarian locale is installed), else in Latin letters.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct Place {
    std::string name, region, country, country_code;
    std::string zone;  // IANA time zone, "Europe/Sofia"
    double latitude_deg = 0;   // north positive, as the atlas counts
    double longitude_deg = 0;  // east positive, as the atlas counts
    unsigned population = 0;
};

inline constexpr std::size_t kMaxPlaceMatches = 100;

// The places whose name has words beginning with the typed words (in
// Bulgarian or Latin letters, any case, accents ignored), most populous
// first, at most `limit`.  Words after the first may also match the region or
// the country ("paris fr").  Nothing for a query without a word.
std::vector<Place> find_places(std::string_view query, std::size_t limit = kMaxPlaceMatches);

// Why the atlas and the zone database cannot be used (their module could not
// be loaded), or empty.  Without them nothing is found and no zone is known.
std::string atlas_unavailable();

// How many places the atlas holds (the first call reads it).
std::size_t atlas_size();
// Whether the names come in Bulgarian.
bool atlas_in_bulgarian();

// One line of the list: "Пловдив, Пловдив, Република България — 42.15, 24.75 —
// Europe/Sofia" (decimal degrees as the atlas counts them, at least two decimals).
std::string place_line(const Place& p);
