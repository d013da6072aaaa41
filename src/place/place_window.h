// The window frmPlace "Място и часова зона": a place from the atlas and the
// zone in force at the fields' local date and time, written into the fields.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "atlas/atlas.h"
#include "session/kept_place.h"
#include "session/commands.h"
#include "session/windows.h"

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

struct PlacePart {
    PlaceWindow frmPlace;
};
// The place window of a Session.
PlacePart& place_part(Session& s);
const PlacePart& place_part(const Session& s);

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

// Registration, from the list of subsystems (program/subsystems.cpp).
void add_place_commands(CommandTable& table);
void add_place_windows(WindowTable& table);
