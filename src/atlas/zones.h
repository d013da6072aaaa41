// The zone in force: the system's IANA time zone database (tzdata), read
// through the date library.  No zone rule is written here.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One offset of a zone from Universal Time.
struct ZoneOffset {
    int offset_seconds = 0;  // east positive: +7200 for EET, +10800 for EEST
    bool summer = false;     // summer time: the larger offset of the pair the
                             // zone alternates between, whatever its file flags
    std::string abbrev;      // "EEST", "LMT", "+0545"
};

// What a local date and time was in a zone.
struct LocalInZone {
    enum Kind { Unique, Skipped, Repeated };
    Kind kind = Unique;
    // Unique: `first`.  Repeated: `first` the earlier offset (summer time as a
    // rule), `second` the later one.  Skipped: `first` before the gap,
    // `second` after it.
    ZoneOffset first, second;
    // Skipped: the local times of the gap, [gap_begin, gap_end), seconds.
    std::int64_t gap_begin = 0, gap_end = 0;
};

// Whether the database has a zone (or a link) of this name, as spelled.
bool zone_known(const std::string& name);
// The zone names the database has, sorted.
const std::vector<std::string>& zone_names();
// The offsets of `zone` at a local moment, given as seconds from 1970-01-01
// 00:00 of the local clock; nothing for a zone the database lacks.
std::optional<LocalInZone> zone_at_local(const std::string& zone, std::int64_t local_seconds);
