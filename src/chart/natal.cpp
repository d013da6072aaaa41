#include "chart/natal.h"

#include <cstdio>

#include "chart/listing.h"
#include "chart/read_data.h"
#include "core/atomic_file.h"
#include "core/astro32.h"
#include "core/ephemeris.h"
#include "core/house_systems.h"
#include "core/textnum.h"
#include "drawing/views.h"
#include "session/commands.h"

void compute_natal_chart(ChartState& st) {
    const double k = 3.14159265 / 180;
    const double mjd = st.mjd_radix;
    planets(mjd + 1, st.lg_radix_next, st.sb_chart);
    planets(mjd, st.lg_radix, st.sb_chart);
    cast_houses(st.house_system, mjd, st.zone_radix + st.tgr_radix, st.fi_radix, st.psi_radix, st.house_radix,
                st.lg_radix);
    speed_rule(st.lg_radix_next, st.lg_radix, st.speed_radix);
    for (int i = 1; i <= 13; ++i) {
        double ra, dec;
        ecl_eq(mjd, st.sb_chart[i] * k, st.lg_radix[i] * k, &ra, &dec);
        st.ra_radix[i] = ra / k;
        st.decl_radix[i] = dec / k;
    }
    for (int j = 0; j <= 11; ++j) {
        double ra, dec;
        ecl_eq(mjd, 0, st.house_radix[j] * k, &ra, &dec);
        st.ra_house[j] = ra / k;
        st.decl_house[j] = dec;
    }
}

void compute_natal_chart(Session& s) { compute_natal_chart(s.st); }

void draw_natal_wheel(Session& s) {
    ChartState& st = s.st;
    draw_wheel(s, st.house_radix, st.lg_radix, st.speed_radix, st.lg_radix, st.speed_radix, 0);
}

std::string natal_file_text(const ChartState& st) {
    std::string text;
    for (int i = 1; i <= 12; ++i) text += plain_number(st.lg_radix[i]) + kCrLf;
    text += plain_number(st.mjd_radix) + kCrLf;
    return text;
}

std::string cast_natal_chart(ChartState& st, const FieldData& d) {
    st.yy_radix = d.yy;
    st.mm_radix = d.mm;
    st.dd_radix = d.dd;
    st.zone_radix = d.zone;
    st.tgr_radix = d.tgr;
    st.fi_radix = d.fi;
    st.psi_radix = d.psi;
    st.mjd_radix = chart_mjd(d, st.delta_t_kind);
    compute_natal_chart(st);
    keep_longitudes_in_circle(st);
    // A chart from a data file the ephemeris refused is neither shown nor
    // written.
    if (std::string why = ephemeris_failure_message(); !why.empty()) {
        clear_ephemeris_failure();
        return why;
    }
    if (!chart_is_finite(st)) return kNotFiniteMessage;
    return {};
}

bool NATAL(Session& s) {
    const std::optional<FieldData> checked = read_checked_data(s);
    if (!checked) return false;
    ChartState st = s.st;
    // The file is written from the finished chart; the order of the steps
    // within this command is not visible outside it.
    if (const std::string why = cast_natal_chart(st, *checked); !why.empty()) {
        s.tell(why, "Zodikon");
        return false;
    }
    s.List1_visible = false;
    s.st = st;
    ++s.natal_casts;
    const std::filesystem::path file = s.workdir / kNatalFileName;
    const std::string why = write_file_atomically(file, natal_file_text(st), FileKind::Regenerated);
    printr_koor(s, st.lg_radix, st.sb_chart, st.house_radix);
    // The second chart listed was another chart's (often another person's).
    s.Text9.clear();
    draw_natal_wheel(s);
    if (!why.empty())
        s.tell("Файлът \"" + file.string() + "\" не може да бъде записан: " + why, "Zodikon");
    return true;
}

namespace {

// The same instant in Universal Time.
LocalTime in_universal_time(const LocalTime& t) {
    const int minutes = t.hour * 60 + t.minute - t.utc_offset_minutes;
    const int day_shift = minutes >= 0 ? minutes / 1440 : -((1439 - minutes) / 1440);
    const int minute_of_day = minutes - day_shift * 1440;
    LocalTime u = t;
    if (day_shift != 0) {
        double hour = 0;
        mjd_date(date_mjd(t.day, t.month, t.year, 12) + day_shift, u.day, u.month, u.year, hour);
    }
    u.hour = minute_of_day / 60;
    u.minute = minute_of_day % 60;
    u.utc_offset_minutes = 0;
    return u;
}

}  // namespace

void now_date(Session& s) {
    s.List1_visible = false;
    LocalTime t = s.clock ? s.clock() : LocalTime{};
    // The zone field holds whole hours, east negative; a zone of another
    // offset cannot be typed, so the moment is given in Universal Time.
    if (t.utc_offset_minutes % 60 != 0) t = in_universal_time(t);
    char buf[16];
    s.fields.Text2 = " " + std::to_string(t.year);
    s.fields.Text3 = " " + std::to_string(t.month);
    s.fields.Text4 = " " + std::to_string(t.day);
    std::snprintf(buf, sizeof buf, "%02d.%02d", t.hour, t.minute);
    s.fields.Text5 = buf;
    s.fields.Text6 = std::to_string(-t.utc_offset_minutes / 60);
}

void eqlipt(Session& s) {
    s.st.koor_flag = 0;
    s.eqlipt_checked = true;
    s.ekvator_checked = false;
    s.Label4 = listing_heading(s);
}

void ekvator(Session& s) {
    s.st.koor_flag = 1;
    s.eqlipt_checked = false;
    s.ekvator_checked = true;
    s.Label4 = listing_heading(s);
}

void add_chart_commands(CommandTable& table) {
    table.push_back({"NATAL", NATAL});
    table.push_back({"now_date", now_date});
    table.push_back({"eqlipt", eqlipt});
    table.push_back({"ekvator", ekvator});
    // The clipboard, the printer and leaving the program belong to the window.
    for (const char* name : {"copyh", "copya", "copyn", "copyc", "FILE_PRINT", "FILE_EXIT"})
        table.push_back({name, {}, true});
}
