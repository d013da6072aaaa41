// The atlas's index as it is kept in the user's cache folder
// ($XDG_CACHE_HOME/zodikon/atlas.index): the places and their folded words,
// built once from the geonames data and read whole by later runs.  The file
// is this machine's own (native byte order), so its layout is checked, not
// converted.
//
//   magic (8 bytes) | checksum of all that follows (8) | Head |
//   the key's text, zero-padded to 8 bytes | Entry x entries |
//   uint32 x words (offsets of words in the texts) | texts (each ending in 0)
//
// The key names the geonames data the index was built from (its files'
// identity) and whether the names are Bulgarian: an index of another key is
// built anew, as is one that fails its checksum or its bounds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace atlas_index {

inline constexpr char kMagic[8] = {'Z', 'K', 'A', 'T', 'L', 'A', 'S', '\n'};
inline constexpr std::uint32_t kFormat = 1;
inline constexpr std::size_t kChecksumAt = 8;
inline constexpr std::size_t kHeadAt = 16;
inline constexpr std::uint32_t kBulgarian = 1;  // Head::flags

struct Head {
    std::uint32_t format;
    std::uint32_t entry_size;  // sizeof(Entry)
    std::uint32_t key_size;
    std::uint32_t entries;
    std::uint32_t words;
    std::uint32_t text_size;
    std::uint32_t flags;
    std::uint32_t reserved;
};

// One place, most populous first.  Texts are offsets into the texts; word
// lists are ranges of the word offsets.
struct Entry {
    double latitude_deg;
    double longitude_deg;
    std::uint32_t population;
    std::uint32_t name, region, country, zone, country_code;
    std::uint32_t name_words, name_word_count;    // of both names
    std::uint32_t other_words, other_word_count;  // of both regions and countries
};

// 64-bit FNV-1a over 8-byte words (the tail byte by byte).
inline std::uint64_t checksum(const unsigned char* p, std::size_t n) {
    constexpr std::uint64_t kPrime = 0x100000001b3ULL;
    std::uint64_t h = 0xcbf29ce484222325ULL;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * kPrime;
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * kPrime;
    return h;
}

}  // namespace atlas_index
