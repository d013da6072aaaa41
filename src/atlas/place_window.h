// The window frmPlace "Място и часова зона": a place from the atlas and the
// zone in force at the fields' local date and time, written into the fields.
#pragma once
#include <string>
#include <vector>

#include "atlas/atlas.h"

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

inline constexpr const char* kPlaceTitle = "Място и часова зона";

// The fields' texts for a place: degrees.minutes, minutes rounded once and
// carried; the longitude east negative ("-24.45"), the latitude north
// positive ("42.42").
std::string longitude_field(double longitude_deg);
std::string latitude_field(double latitude_deg);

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
