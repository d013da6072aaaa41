#include "session/kept_place.h"

#include <cmath>

#include "atlas/zone_words.h"
#include "atlas/zones.h"
#include "core/ephemeris.h"
#include "core/textnum.h"
#include "session/fields.h"
#include "session/session.h"

namespace {

// Seconds from 1970-01-01 00:00 of the same clock, in the calendar the
// fields count in.
std::int64_t local_seconds_of(const FieldData& d) {
    const std::int64_t days = std::llround(date_mjd(d.dd, d.mm, d.yy, 0) - kMjdOf1970);
    return days * kSecondsPerDay + std::llround(d.tgr * 60) * 60;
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

// Whether the fields still hold the zone and coordinates the kept place wrote.
bool kept_place_holds(const Session& s) {
    const std::optional<KeptPlace>& k = s.kept_place;
    return k && s.fields.Text6 == k->Text6 && s.fields.Text7 == k->Text7 && s.fields.Text8 == k->Text8;
}

}  // namespace

// The place window reads only the date and the time; they are checked as
// every command checks the fields, with the place and the zone it writes
// left out.
std::string date_time_fault(const Fields& f) {
    Fields g = f;
    g.Text6 = g.Text7 = g.Text8 = "0";
    return check_fields(g);
}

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

// The same instant in Universal Time, zone 0.
void write_universal_time(Fields& f, std::int64_t ut_seconds) {
    write_clock_time(f, ut_seconds);
    f.Text6 = "0";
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

// The local time the user typed, seconds on the local clock: where the
// place window wrote Universal Time, the local time it stood for, so that
// choosing again does not convert twice.
std::int64_t typed_local_seconds(const Session& s) {
    return holds_written_universal_time(s) ? s.kept_place->local_seconds : local_seconds_of(read_data(s.fields));
}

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
