// The window frmPlace "Място и часова зона": a place from the atlas and the
// zone in force at the fields' local date and time, written into the fields.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "atlas/atlas.h"

struct Fields;
struct Session;

struct PlaceWindow {
    bool created = false;
    bool open = false;
    bool visible = false;  // a request to show it
    std::string txtQuery;
    std::vector<Place> places;  // the matches of txtQuery
    int selected = -1;          // the chosen line of lstPlaces
    std::string cboZone;        // the IANA zone name
};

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

// The fields' texts for a place: degrees.minutes, minutes rounded once and
// carried; the longitude east negative ("-24.45"), the latitude north
// positive ("42.42").
std::string longitude_field(double longitude_deg);
std::string latitude_field(double latitude_deg);

// A match as the list shows it: the place, its latitude and longitude in
// degrees and minutes, the same as the longitude and latitude fields will
// receive them, and its zone ("Пловдив, Пловдив, Република България —
// 42°09' с.ш., 24°45' и.д. (в полетата -24.45 и 42.09) — Europe/Sofia").
std::string place_list_line(const Place& p);
// The list's lines: one per match, or one saying there is none.
std::vector<std::string> place_list_lines(const PlaceWindow& w);
// What OK would write, in words.
std::string place_result_text(const Session& s);

// The menu command and the window's controls.
void place(Session& s);
void place_query(Session& s, const std::string& text);
std::string place_select(Session& s, int n);
void place_ok(Session& s);
void place_cancel(Session& s);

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
