#include "atlas/place_window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "atlas/zones.h"
#include "chart/read_data.h"
#include "core/ephemeris.h"
#include "core/textnum.h"
#include "drawing/display_json.h"
#include "session/commands.h"
#include "session/session.h"
#include "session/windows.h"

namespace {

// The program's MJD (JD - 2415020) of 1970-01-01 00:00.
constexpr double kMjdOf1970 = 25567.5;
constexpr std::int64_t kSecondsPerDay = 86400;

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string two_digits(std::int64_t n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(n));
    return buf;
}

// Whole minutes of arc, rounded once and carried into the degrees.
struct DegreesMinutes {
    long degrees = 0;
    int minutes = 0;
    bool negative = false;
};

DegreesMinutes degrees_minutes(double deg) {
    const long total = std::lround(std::fabs(deg) * 60);
    return {total / 60, static_cast<int>(total % 60), deg < 0 && total != 0};
}

std::string degrees_minutes_field(double deg) {
    const DegreesMinutes dm = degrees_minutes(deg);
    return (dm.negative ? "-" : "") + std::to_string(dm.degrees) + "." + two_digits(dm.minutes);
}

// "42°09' с.ш."
std::string degrees_minutes_words(double deg, const char* positive, const char* negative) {
    const DegreesMinutes dm = degrees_minutes(deg);
    return std::to_string(dm.degrees) + "°" + two_digits(dm.minutes) + "' " + (dm.negative ? negative : positive);
}

const Place* chosen_place(const PlaceWindow& w) {
    if (w.selected < 0 || w.selected >= static_cast<int>(w.places.size())) return nullptr;
    return &w.places[static_cast<std::size_t>(w.selected)];
}

// This window reads only the date and the time; they are checked as every
// command checks the fields, with the place and the zone it writes left out.
std::string date_time_fault(const Fields& f) {
    Fields g = f;
    g.Text6 = g.Text7 = g.Text8 = "0";
    return check_fields(g);
}

// Seconds from 1970-01-01 00:00 of the same clock, in the calendar the
// fields count in.
std::int64_t local_seconds_of(const FieldData& d) {
    const std::int64_t days = std::llround(date_mjd(d.dd, d.mm, d.yy, 0) - kMjdOf1970);
    return days * kSecondsPerDay + std::llround(d.tgr * 60) * 60;
}

// "01.07.1985 12.00"; seconds only where there are any.
std::string moment_text(std::int64_t seconds) {
    const std::int64_t days = floor_div(seconds, kSecondsPerDay);
    const std::int64_t in_day = seconds - days * kSecondsPerDay;
    int day = 0, month = 0, year = 0;
    double hour = 0;
    mjd_date(static_cast<double>(days) + kMjdOf1970 + 0.5, day, month, year, hour);
    std::string t = two_digits(day) + "." + two_digits(month) + "." + std::to_string(year) + " " +
                    two_digits(in_day / 3600) + "." + two_digits(in_day / 60 % 60);
    if (in_day % 60 != 0) t += ":" + two_digits(in_day % 60);
    return t;
}

// "+1:56:56", "+5:30", "-3"
std::string offset_text(int seconds) {
    const int a = std::abs(seconds);
    std::string t = std::string(seconds < 0 ? "-" : "+") + std::to_string(a / 3600);
    if (a % 3600 != 0) t += ":" + two_digits(a / 60 % 60);
    if (a % 60 != 0) t += ":" + two_digits(a % 60);
    return t;
}

bool whole_hours(const ZoneOffset& o) { return o.offset_seconds % 3600 == 0; }

std::string zone_field(const ZoneOffset& o) { return std::to_string(-o.offset_seconds / 3600); }

// Mean solar time of a place (LMT, or the mean time of a town, IMT, BMT ...)
// before a country took standard time.
bool mean_time(const ZoneOffset& o) {
    return !whole_hours(o) && o.abbrev.size() >= 2 && o.abbrev.ends_with("MT");
}

// "лятно часово време (EEST), зона -3"; "местно средно време +1:56:56 (IMT)"
std::string offset_words(const ZoneOffset& o) {
    if (whole_hours(o))
        return std::string(o.summer ? "лятно" : "стандартно") + " часово време (" + o.abbrev + "), зона " +
               zone_field(o);
    return std::string(mean_time(o) ? "местно средно време " : o.summer ? "лятно часово време " : "часово време ") +
           offset_text(o.offset_seconds) + " (" + o.abbrev + ")";
}

std::string gap_message(const std::string& zone, std::int64_t local, const LocalInZone& at,
                        const char* outcome = "Нищо не е записано.") {
    return "Местното време " + moment_text(local) + " не е съществувало в зона " + zone + ": часовникът е бил " +
           "преместен от " + moment_text(at.gap_begin) + " на " + moment_text(at.gap_end) + " (" + at.first.abbrev +
           " -> " + at.second.abbrev + "). " + outcome;
}

std::string universal_time_message(const std::string& zone, std::int64_t local, const ZoneOffset& in_force) {
    return "В " + zone + " на " + moment_text(local) + " е " + offset_words(in_force) +
           ", а зоната се въвежда в цели часове: датата и часът са записани в универсално време (UT), зона 0.";
}

// Without its module there is neither atlas nor zone database.
std::string unloaded_message() {
    return "Атласът и часовите зони не могат да се заредят (" + atlas_unavailable() + ").";
}

std::string unknown_zone_message(const std::string& zone) {
    if (!atlas_unavailable().empty()) return unloaded_message() + " Нищо не е записано.";
    return "Няма часова зона \"" + zone + "\" в базата данни на часовите зони. Нищо не е записано.";
}

constexpr const char* kChooseMessage = "Изберете място от списъка или часова зона. Нищо не е записано.";

// The hour repeated when summer time ends: which of the two.
std::optional<ZoneOffset> ask_repeated(const Session& s, const std::string& zone, std::int64_t local,
                                       const LocalInZone& at) {
    if (!s.dialogs) return std::nullopt;
    const std::string text = "Местното време " + moment_text(local) + " е било два пъти в зона " + zone +
                             ". Кое от двете да се запише?";
    const std::optional<int> c =
        s.dialogs->choose(text, kPlaceTitle, {{"summer", "Първото: " + offset_words(at.first)},
                                              {"standard", "Второто: " + offset_words(at.second)}});
    if (!c) return std::nullopt;
    return *c == 0 ? at.first : at.second;
}

// A moment of a clock into the date and time fields, rounded once to the minute.
void write_clock_time(Fields& f, std::int64_t seconds) {
    const std::int64_t minutes = floor_div(seconds + 30, 60);
    const std::int64_t days = floor_div(minutes, 1440);
    const std::int64_t in_day = minutes - days * 1440;
    int day = 0, month = 0, year = 0;
    double hour = 0;
    mjd_date(static_cast<double>(days) + kMjdOf1970 + 0.5, day, month, year, hour);
    f.Text2 = " " + std::to_string(year);
    f.Text3 = " " + std::to_string(month);
    f.Text4 = " " + std::to_string(day);
    f.Text5 = two_digits(in_day / 60) + "." + two_digits(in_day % 60);
}

// The same instant in Universal Time, zone 0.
void write_universal_time(Fields& f, std::int64_t ut_seconds) {
    write_clock_time(f, ut_seconds);
    f.Text6 = "0";
}

std::int64_t rounded_to_minute(std::int64_t seconds) { return floor_div(seconds + 30, 60) * 60; }

// Whether the fields still hold the zone and coordinates the kept place wrote.
bool kept_place_holds(const Session& s) {
    const std::optional<KeptPlace>& k = s.kept_place;
    return k && s.fields.Text6 == k->Text6 && s.fields.Text7 == k->Text7 && s.fields.Text8 == k->Text8;
}

// The kept place; one whose fields were changed since is dropped.
KeptPlace* kept_place(Session& s) {
    if (!kept_place_holds(s)) s.kept_place.reset();
    return s.kept_place ? &*s.kept_place : nullptr;
}

// Whether the fields hold the Universal Time the place window wrote, not a
// date or time typed since.
bool holds_written_universal_time(const Session& s) {
    const std::optional<KeptPlace>& k = s.kept_place;
    return kept_place_holds(s) && k->universal_time && s.fields.Text2 == k->Text2 && s.fields.Text3 == k->Text3 &&
           s.fields.Text4 == k->Text4 && s.fields.Text5 == k->Text5;
}

// `typed`: the date and time fields before Universal Time was written.
void remember_written(KeptPlace& k, const Fields& f, bool universal_time, std::int64_t local, const Fields& typed) {
    k.universal_time = universal_time;
    k.local_seconds = local;
    k.typed[0] = typed.Text2;
    k.typed[1] = typed.Text3;
    k.typed[2] = typed.Text4;
    k.typed[3] = typed.Text5;
    k.Text2 = f.Text2;
    k.Text3 = f.Text3;
    k.Text4 = f.Text4;
    k.Text5 = f.Text5;
    k.Text6 = f.Text6;
    k.Text7 = f.Text7;
    k.Text8 = f.Text8;
}

// The offset of `zone` at a moment of Universal Time (seconds from 1970): the
// one whose local time maps back to the moment.  The candidates are the
// offsets in force around it, which a zone changes at most twice a day.
std::optional<ZoneOffset> offset_at_universal(const std::string& zone, std::int64_t ut) {
    constexpr std::int64_t kStep = 6 * 3600;
    for (int k = 0; k <= 8; ++k) {
        const std::int64_t probe = ut + (k % 2 ? 1 : -1) * ((k + 1) / 2) * kStep;
        const std::optional<LocalInZone> around = zone_at_local(zone, probe);
        if (!around) return std::nullopt;
        for (const ZoneOffset& c : {around->first, around->second}) {
            const std::optional<LocalInZone> back = zone_at_local(zone, ut + c.offset_seconds);
            if (!back || back->kind == LocalInZone::Skipped) continue;
            if (back->first.offset_seconds == c.offset_seconds) return back->first;
            if (back->kind == LocalInZone::Repeated && back->second.offset_seconds == c.offset_seconds)
                return back->second;
        }
    }
    return std::nullopt;
}

// The local time the user typed, seconds on the local clock: where the
// place window wrote Universal Time, the local time it stood for, so that
// choosing again does not convert twice.
std::int64_t typed_local_seconds(const Session& s) {
    return holds_written_universal_time(s) ? s.kept_place->local_seconds : local_seconds_of(read_data(s.fields));
}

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
    return when + " е " + offset_words(at.first) + ": ще се запише " +
           moment_text(rounded_to_minute(local - at.first.offset_seconds)) + " UT, зона 0";
}

}  // namespace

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
    if (lines.empty() && !trim_blanks(w.txtQuery).empty() && !atlas_unavailable().empty())
        lines.push_back(unloaded_message());
    else if (lines.empty() && !trim_blanks(w.txtQuery).empty())
        lines.push_back("Няма място с име \"" + trim_blanks(w.txtQuery) + "\" в атласа.");
    return lines;
}

std::string place_result_text(const Session& s) {
    const PlaceWindow& w = s.frmPlace;
    std::string text;
    if (const Place* p = chosen_place(w))
        text = degrees_minutes_words(p->latitude_deg, "с.ш.", "ю.ш.") + ", " +
               degrees_minutes_words(p->longitude_deg, "и.д.", "з.д.");
    const std::string zone = trim_blanks(w.cboZone);
    if (!zone.empty()) text += (text.empty() ? "" : "; ") + zone_result(s, zone);
    return text.empty() ? "Изберете място от списъка или часова зона." : text;
}

void place(Session& s) {
    s.frmPlace = PlaceWindow{};
    s.frmPlace.created = s.frmPlace.open = s.frmPlace.visible = true;
}

void place_query(Session& s, const std::string& text) {
    PlaceWindow& w = s.frmPlace;
    w.txtQuery = text;
    w.places = find_places(text);
    w.selected = -1;
}

std::string place_select(Session& s, int n) {
    PlaceWindow& w = s.frmPlace;
    if (w.places.empty()) return "the list holds no place to select";
    if (n < 0 || n >= static_cast<int>(w.places.size()))
        return "the list has lines 0 to " + std::to_string(w.places.size() - 1) + ", not " + std::to_string(n);
    w.selected = n;
    w.cboZone = w.places[static_cast<std::size_t>(n)].zone;
    return {};
}

void place_ok(Session& s) {
    PlaceWindow& w = s.frmPlace;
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
    if (at.kind == LocalInZone::Repeated) {
        const std::optional<ZoneOffset> chosen = ask_repeated(s, zone, local, at);
        if (!chosen) return;
        in_force = *chosen;
    }
    // The local time typed, where the fields hold what the last choice wrote
    // in Universal Time.
    Fields typed = s.fields;
    if (holds_written_universal_time(s)) {
        const KeptPlace& k = *s.kept_place;
        typed.Text2 = k.typed[0];
        typed.Text3 = k.typed[1];
        typed.Text4 = k.typed[2];
        typed.Text5 = k.typed[3];
    }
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
    s.kept_place.emplace();
    s.kept_place->zone = zone;
    if (p) s.kept_place->name = p->name;
    remember_written(*s.kept_place, s.fields, universal, local, typed);
    if (universal) s.tell(universal_time_message(zone, local, in_force), kPlaceTitle);
}

void place_cancel(Session& s) { s.frmPlace.open = s.frmPlace.visible = false; }

bool follow_kept_place(Session& s, bool quietly) {
    KeptPlace* k = kept_place(s);
    // Universal Time stays exact whatever the date; a faulty date or time is
    // the field check's to report.
    if (!k || holds_written_universal_time(s) || !date_time_fault(s.fields).empty() || !zone_known(k->zone))
        return true;
    const std::int64_t local = local_seconds_of(read_data(s.fields));
    const std::optional<LocalInZone> found = zone_at_local(k->zone, local);
    if (!found) return true;
    ZoneOffset in_force = found->first;
    if (found->kind == LocalInZone::Skipped) {
        if (!quietly) s.tell(gap_message(k->zone, local, *found, "Нищо не е изчислено."), kPlaceTitle);
        return quietly;
    }
    if (found->kind == LocalInZone::Repeated) {
        for (const ZoneOffset& o : {found->first, found->second})
            if (whole_hours(o) && trim_blanks(s.fields.Text6) == zone_field(o)) return true;
        if (quietly) return true;
        const std::optional<ZoneOffset> chosen = ask_repeated(s, k->zone, local, *found);
        if (!chosen) return false;
        in_force = *chosen;
    }
    if (!whole_hours(in_force)) {
        if (quietly) return true;
        const Fields typed = s.fields;
        write_universal_time(s.fields, local - in_force.offset_seconds);
        remember_written(*k, s.fields, true, local, typed);
        s.tell(universal_time_message(k->zone, local, in_force), kPlaceTitle);
        return true;
    }
    const std::string zone = zone_field(in_force);
    const std::string was = trim_blanks(s.fields.Text6);
    if (was != zone) s.fields.Text6 = zone;
    remember_written(*k, s.fields, false, local, s.fields);
    if (was == zone) return true;
    if (!quietly)
        s.tell("В " + k->zone + " на " + moment_text(local) + " е " + offset_words(in_force) +
                   ": зоната в полетата е сменена от " + was + " на " + zone + ".",
               kPlaceTitle);
    return true;
}

void field_typed(Session& s, const std::string* field) {
    if (field == &s.fields.Text6 || field == &s.fields.Text7 || field == &s.fields.Text8) s.kept_place.reset();
}

std::optional<MomentZone> kept_place_zone_at(Session& s, double ut_mjd) {
    const KeptPlace* k = kept_place(s);
    if (!k || !zone_known(k->zone)) return std::nullopt;
    const std::int64_t ut = std::llround((ut_mjd - kMjdOf1970) * kSecondsPerDay);
    const std::optional<ZoneOffset> o = offset_at_universal(k->zone, ut);
    if (!o) return std::nullopt;
    MomentZone z;
    z.whole_hours = whole_hours(*o);
    z.zone = z.whole_hours ? -o->offset_seconds / 3600 : 0;
    z.local_seconds = ut + o->offset_seconds;
    z.words = "в " + k->zone + " " + offset_words(*o);
    return z;
}

void kept_place_zone_written(Session& s, const MomentZone& z) {
    KeptPlace* k = kept_place(s);
    if (!k) return;
    Fields local = s.fields;
    if (!z.whole_hours) write_clock_time(local, z.local_seconds);
    remember_written(*k, s.fields, !z.whole_hours, z.local_seconds, local);
}

void add_atlas_commands(CommandTable& table) { table.push_back({"place", place}); }

void add_atlas_windows(WindowTable& table) {
    WindowDef w;
    w.name = "frmPlace";
    w.exists = [](const Session& s) { return s.frmPlace.created; };
    Control query = text_control("txtQuery", [](Session& s) -> std::string& { return s.frmPlace.txtQuery; });
    query.write = [](Session& s, const std::string& v) {
        place_query(s, v);
        return std::string();
    };
    Control list;
    list.name = "lstPlaces";
    list.kind = ControlKind::List;
    list.read = [](const Session& s) { return join_lines(place_list_lines(s.frmPlace)); };
    list.select = [](Session& s, int n, bool) { return place_select(s, n); };
    w.controls = {
        query,
        list,
        text_control("cboZone", [](Session& s) -> std::string& { return s.frmPlace.cboZone; }),
        label_control("lblResult", place_result_text),
        button_control("cmdOK", place_ok),
        button_control("cmdCancel", place_cancel),
    };
    w.dump_extra = [](const Session& s) {
        const Place* p = chosen_place(s.frmPlace);
        if (!p) return std::string("\"place\": null");
        return "\"place\": {\"name\": " + json_string(p->name) + ", \"latitude\": " + general_number(p->latitude_deg, 17) +
               ", \"longitude\": " + general_number(p->longitude_deg, 17) + ", \"zone\": " + json_string(p->zone) + "}";
    };
    table.push_back(w);
}
