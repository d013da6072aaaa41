// The place the fields were last given from the atlas, and the zone in force
// there followed as the date and time change.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "atlas/zones.h"
#include "chart/moment.h"

struct Fields;
struct Session;

// The place OK last wrote into the fields, kept while the fields still hold
// its zone and coordinates: a date or time typed later gets the zone in force
// then, and a second choice starts again from the local time typed.
struct KeptPlace {
    std::string zone;             // the IANA zone name
    std::string name;             // the atlas's place, "" when only a zone was chosen
    bool universal_time = false;  // the date and time were written as UT, zone 0
    std::int64_t local_seconds = 0;  // then: the local time they stand for,
    std::string typed[4];            // as the year, month, day and time fields had it
    std::string Text2, Text3, Text4, Text5, Text6, Text7, Text8;  // the fields as written
};

inline constexpr const char* kPlaceTitle = "Място и часова зона";

// Brings the zone field up to date for the kept place at the fields' date and
// time: every command that reads the fields calls it first.  A changed zone
// is written and told; a local time that never was, or an unanswered choice
// of a repeated hour, is told and gives false (the command then does nothing).
// `quietly` (a field just left) only writes a zone that is plain to choose.
bool follow_kept_place(Session& s, bool quietly = false);
// The zone at the kept place at a computed moment (Universal Time as the
// program's MJD): its whole hours for the zone field, or zone 0 where the
// offset is not whole hours (the moment then goes into the fields as UT).
// Nothing when no place is kept.
struct MomentZone {
    bool whole_hours = true;
    int zone = 0;        // east negative, as the field
    std::int64_t local_seconds = 0;  // the moment on the place's clock
    std::string words;   // "в Europe/Sofia лятно часово време (EEST), зона -3"
};
std::optional<MomentZone> kept_place_zone_at(Session& s, double ut_mjd);
// A command wrote the moment `z` into the fields for the kept place.
void kept_place_zone_written(Session& s, const MomentZone& z);
// A field typed by hand: a zone or coordinates typed drop the kept place.
void field_typed(Session& s, const std::string* field);

// What the place window shares with the kept place.
// The date and the time checked as every command checks the fields, with the
// place and the zone left out.
std::string date_time_fault(const Fields& f);
// The hour repeated when summer time ends: which of the two (asked).
std::optional<ZoneOffset> ask_repeated(const Session& s, const std::string& zone, std::int64_t local,
                                       const LocalInZone& at);
// The same instant in Universal Time, zone 0.
void write_universal_time(Fields& f, std::int64_t ut_seconds);
// The kept place; one whose fields were changed since is dropped.
KeptPlace* kept_place(Session& s);
// Whether the fields hold the Universal Time the place window wrote, not a
// date or time typed since.
bool holds_written_universal_time(const Session& s);
// Remembers what was written into the fields `f` for the kept place;
// `typed`: the date and time fields before Universal Time was written.
void remember_written(KeptPlace& k, const Fields& f, bool universal_time, std::int64_t local, const Fields& typed);
// The local time the user typed, seconds on the local clock: where the place
// window wrote Universal Time, the local time it stood for.
std::int64_t typed_local_seconds(const Session& s);
