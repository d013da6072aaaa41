/*
 * Lets the user pick a place and a time zone in a window and writes the coordinates and the zone
 * into the session's fields. A query fills the list of matches, a selection copies the zone of the
 * match into the zone box, and OK works from that box, so a zone can also be given without a
 * place. The local time in the fields decides which offset applies. Where that offset is not in
 * whole hours, the moment is written in Universal Time instead.
 */
#include "place/place_window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "atlas/zone_words.h"
#include "atlas/zones.h"
#include "core/ephemeris.h"
#include "core/textnum.h"
#include "drawing/display_json.h"
#include "session/commands.h"
#include "session/fields.h"
#include "session/kept_place.h"
#include "session/session.h"
#include "session/windows.h"

PlacePart& place_part(Session& s) { return s.parts.get<PlacePart>(); }
const PlacePart& place_part(const Session& s) { return s.parts.get<PlacePart>(); }

namespace {

// Whole minutes of arc, rounded once and carried into the degrees.
struct DegreesMinutes {
    long degrees = 0;
    int minutes = 0;
    bool negative = false;
};

// The total is rounded before it is split, so the minutes stay within 0 to 59: 23.9999 gives 1440
// minutes and becomes 24 degrees 00, not 23 degrees 60.
DegreesMinutes degrees_minutes(double deg) {
    const long total = std::lround(std::fabs(deg) * 60);
    // A value that rounds to nothing loses its sign, so -0.005 does not come out as minus zero.
    return {total / 60, static_cast<int>(total % 60), deg < 0 && total != 0};
}

// The digits after the point are minutes, not decimals: 24.75 degrees is written 24.45.
std::string degrees_minutes_field(double deg) {
    const DegreesMinutes dm = degrees_minutes(deg);
    return (dm.negative ? "-" : "") + std::to_string(dm.degrees) + "." + two_digits(dm.minutes);
}

// "42°09' с.ш."
std::string degrees_minutes_words(double deg, const char* positive, const char* negative) {
    const DegreesMinutes dm = degrees_minutes(deg);
    return std::to_string(dm.degrees) + "°" + two_digits(dm.minutes) + "' " + (dm.negative ? negative : positive);
}

// Null when nothing is selected. The pointer leads into w.places, so it is good only until the
// next query or reopening replaces the list.
const Place* chosen_place(const PlaceWindow& w) {
    if (w.selected < 0 || w.selected >= static_cast<int>(w.places.size())) return nullptr;
    return &w.places[static_cast<std::size_t>(w.selected)];
}

// Without its module there is neither atlas nor zone database.
std::string unloaded_message() {
    return "Атласът и часовите зони не могат да се заредят (" + atlas_unavailable() + ").";
}

// The unloaded module is reported first, since without it a correct zone name could not be found
// either.
std::string unknown_zone_message(const std::string& zone) {
    if (!atlas_unavailable().empty()) return unloaded_message() + " Нищо не е записано.";
    return "Няма часова зона \"" + zone + "\" в базата данни на часовите зони. Нищо не е записано.";
}

constexpr const char* kChooseMessage = "Изберете място от списъка или часова зона. Нищо не е записано.";

// Says in words what the zone gives for the fields' date and time, writing nothing. The order of
// the tests matters: the date and time must be free of faults before they are turned into seconds.
std::string zone_result(const Session& s, const std::string& zone) {
    if (!atlas_unavailable().empty()) return "часовите зони не могат да се заредят";
    if (!zone_known(zone)) return "няма часова зона \"" + zone + "\"";
    if (!date_time_fault(s.fields).empty()) return "датата или часът в полетата са грешни";
    const std::int64_t local = typed_local_seconds(s);
    const std::optional<LocalInZone> found = zone_at_local(zone, local);
    if (!found) return "няма часова зона \"" + zone + "\"";
    const LocalInZone& at = *found;
    const std::string when = moment_text(local);
    switch (at.kind) {
    case LocalInZone::Skipped:
        return when + " не е съществувало в " + zone + " (часовникът е преместен от " + moment_text(at.gap_begin) +
               " на " + moment_text(at.gap_end) + ")";
    case LocalInZone::Repeated:
        return when + " е било два пъти: " + offset_words(at.first) + ", или " + offset_words(at.second);
    case LocalInZone::Unique: break;
    }
    if (whole_hours(at.first)) return when + " е " + offset_words(at.first);
    // An offset of +5:30 at 14:00 local time is announced as 08:30 UT, by the same subtraction
    // that place_ok makes.
    return when + " е " + offset_words(at.first) + ": ще се запише " +
           moment_text(rounded_to_minute(local - at.first.offset_seconds)) + " UT, зона 0";
}

}  // namespace

// Place counts east as positive and the field counts it as negative, so the sign turns here and
// only here; the texts in words take the longitude unturned.
std::string longitude_field(double longitude_deg) { return degrees_minutes_field(-longitude_deg); }
std::string latitude_field(double latitude_deg) { return degrees_minutes_field(latitude_deg); }

std::string place_list_line(const Place& p) {
    std::string where = p.name;
    for (const std::string* part : {&p.region, &p.country})
        if (!part->empty()) where += ", " + *part;
    return where + " — " + degrees_minutes_words(p.latitude_deg, "с.ш.", "ю.ш.") + ", " +
           degrees_minutes_words(p.longitude_deg, "и.д.", "з.д.") + " (в полетата " + longitude_field(p.longitude_deg) +
           " и " + latitude_field(p.latitude_deg) + ") — " + p.zone;
}

std::vector<std::string> place_list_lines(const PlaceWindow& w) {
    std::vector<std::string> lines;
    for (const Place& p : w.places) lines.push_back(place_list_line(p));
    // An empty query gives an empty list without a message. A message line is not a match: places
    // is still empty then, and place_select refuses it.
    if (lines.empty() && !trim_blanks(w.txtQuery).empty() && !atlas_unavailable().empty())
        lines.push_back(unloaded_message());
    else if (lines.empty() && !trim_blanks(w.txtQuery).empty())
        lines.push_back("Няма място с име \"" + trim_blanks(w.txtQuery) + "\" в атласа.");
    return lines;
}

// The place and the zone are described independently, and either may be absent. The zone is read
// from the box, so one typed over that of the selected place is the one described.
std::string place_result_text(const Session& s) {
    const PlaceWindow& w = place_part(s).frmPlace;
    std::string text;
    if (const Place* p = chosen_place(w))
        text = degrees_minutes_words(p->latitude_deg, "с.ш.", "ю.ш.") + ", " +
               degrees_minutes_words(p->longitude_deg, "и.д.", "з.д.");
    const std::string zone = trim_blanks(w.cboZone);
    if (!zone.empty()) text += (text.empty() ? "" : "; ") + zone_result(s, zone);
    return text.empty() ? "Изберете място от списъка или часова зона." : text;
}

void place(Session& s) {
    PlaceWindow& w = place_part(s).frmPlace;
    // Each opening starts afresh, without the query, matches, selection or zone of the last one.
    w = PlaceWindow{};
    w.created = w.open = w.visible = true;
}

void place_query(Session& s, const std::string& text) {
    PlaceWindow& w = place_part(s).frmPlace;
    w.txtQuery = text;
    w.places = find_places(text);
    // The old index would point at an unrelated line of the new list. The zone box keeps its text.
    w.selected = -1;
}

// Returns an empty string on success, otherwise the reason for refusal. With three matches, n may
// be 0 to 2.
std::string place_select(Session& s, int n) {
    PlaceWindow& w = place_part(s).frmPlace;
    if (w.places.empty()) return "the list holds no place to select";
    if (n < 0 || n >= static_cast<int>(w.places.size()))
        return "the list has lines 0 to " + std::to_string(w.places.size() - 1) + ", not " + std::to_string(n);
    w.selected = n;
    w.cboZone = w.places[static_cast<std::size_t>(n)].zone;
    return {};
}

// Everything that can refuse or be cancelled comes before the first write to the fields, so such a
// return leaves them unchanged and the window open.
void place_ok(Session& s) {
    PlaceWindow& w = place_part(s).frmPlace;
    if (const std::string why = date_time_fault(s.fields); !why.empty()) return s.tell(why, kFieldErrorTitle);
    const Place* p = chosen_place(w);
    const std::string zone = trim_blanks(w.cboZone);
    if (zone.empty()) return s.tell(kChooseMessage, kPlaceTitle);
    const std::int64_t local = typed_local_seconds(s);
    const std::optional<LocalInZone> found = zone_at_local(zone, local);
    if (!found) return s.tell(unknown_zone_message(zone), kPlaceTitle);
    const LocalInZone& at = *found;
    if (at.kind == LocalInZone::Skipped) return s.tell(gap_message(zone, local, at), kPlaceTitle);
    ZoneOffset in_force = at.first;
    // When the clock is set back, one local time occurs twice with different offsets, and only the
    // user can say which is meant.
    if (at.kind == LocalInZone::Repeated) {
        const std::optional<ZoneOffset> chosen = ask_repeated(s, zone, local, at);
        if (!chosen) return;
        in_force = *chosen;
    }
    // The local time typed, where the fields hold what the last choice wrote
    // in Universal Time.
    Fields typed = s.fields;
    // Without these four texts, a second choice with a whole-hour zone would put that zone beside
    // a Universal Time hour. The kept place is dereferenced untested, so the condition must hold
    // only when there is one.
    if (holds_written_universal_time(s)) {
        const KeptPlace& k = *s.kept_place;
        typed.Text2 = k.typed[0];
        typed.Text3 = k.typed[1];
        typed.Text4 = k.typed[2];
        typed.Text5 = k.typed[3];
    }
    // With a zone alone, the coordinates already in the fields stay.
    if (p) {
        s.fields.Text7 = longitude_field(p->longitude_deg);
        s.fields.Text8 = latitude_field(p->latitude_deg);
    }
    w.open = w.visible = false;
    const bool universal = !whole_hours(in_force);
    s.fields.Text2 = typed.Text2;
    s.fields.Text3 = typed.Text3;
    s.fields.Text4 = typed.Text4;
    s.fields.Text5 = typed.Text5;
    if (!universal) s.fields.Text6 = zone_field(in_force);
    // The zone field takes whole hours only: the moment is given in
    // Universal Time instead, so that it stays exact.
    else write_universal_time(s.fields, local - in_force.offset_seconds);
    // A fresh record drops the name of an earlier place, which would otherwise remain after a
    // choice of zone alone. The typed texts were copied out of the old record above, before it is
    // replaced here.
    s.kept_place.emplace();
    s.kept_place->zone = zone;
    if (p) s.kept_place->name = p->name;
    // This has to follow the writes above, because it is given the fields in their final form
    // together with the local time as typed.
    remember_written(*s.kept_place, s.fields, universal, local, typed);
    if (universal) s.tell(universal_time_message(zone, local, in_force), kPlaceTitle);
}

void place_cancel(Session& s) {
    PlaceWindow& w = place_part(s).frmPlace;
    // The window is only hidden: created stays true and the contents last until place resets them.
    w.open = w.visible = false;
}

void add_place_commands(CommandTable& table) { table.push_back({"place", place}); }

void add_place_windows(WindowTable& table) {
    WindowDef w;
    w.name = "frmPlace";
    w.exists = [](const Session& s) { return place_part(s).frmPlace.created; };
    Control query = text_control("txtQuery", [](Session& s) -> std::string& { return place_part(s).frmPlace.txtQuery; });
    // Writing the query also runs the search, so the list and the selection never belong to an
    // older text. The control is copied into w.controls below, so this must be set before that.
    query.write = [](Session& s, const std::string& v) {
        place_query(s, v);
        return std::string();
    };
    Control list;
    list.name = "lstPlaces";
    list.kind = ControlKind::List;
    list.read = [](const Session& s) { return join_lines(place_list_lines(place_part(s).frmPlace)); };
    list.select = [](Session& s, int n, bool) { return place_select(s, n); };
    w.controls = {
        query,
        list,
        text_control("cboZone", [](Session& s) -> std::string& { return place_part(s).frmPlace.cboZone; }),
        label_control("lblResult", place_result_text),
        button_control("cmdOK", place_ok),
        button_control("cmdCancel", place_cancel),
    };
    // Yields one JSON member without enclosing braces, null when no place is selected. Seventeen
    // significant digits are enough to read a double back exactly.
    w.dump_extra = [](const Session& s) {
        const Place* p = chosen_place(place_part(s).frmPlace);
        if (!p) return std::string("\"place\": null");
        return "\"place\": {\"name\": " + json_string(p->name) + ", \"latitude\": " + general_number(p->latitude_deg, 17) +
               ", \"longitude\": " + general_number(p->longitude_deg, 17) + ", \"zone\": " + json_string(p->zone) + "}";
    };
    table.push_back(w);
}
