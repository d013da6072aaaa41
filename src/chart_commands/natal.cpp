#include "chart_commands/chart_commands.h"

#include <cstdio>

#include "chart/listing.h"
#include "chart/natal.h"
#include "core/atomic_file.h"
#include "core/ephemeris.h"
#include "session/commands.h"
#include "session/fields.h"
#include "session/labels.h"
#include "session/panes.h"
#include "session/session.h"

void compute_natal_chart(Session& s) { compute_natal_chart(s.st); }

void draw_natal_wheel(Session& s) {
    ChartState& st = s.st;
    draw_wheel(s, st.house_radix, st.lg_radix, st.speed_radix, st.lg_radix, st.speed_radix, 0);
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
    label_natal_chart(s);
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
