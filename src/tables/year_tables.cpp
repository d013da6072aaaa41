// Directions and progressions for the year.
#include <cmath>
#include <optional>
#include <vector>

#include "session/fields.h"
#include "core/angles.h"
#include "core/ephemeris.h"
#include "core/houses.h"
#include "core/textnum.h"
#include "tables/timing_search.h"
#include "tables/tables.h"

namespace {

struct Rate {
    double sign;   // -1 for the converse table
    double value;  // magnitude
};

// The rate answer, or nothing (after saying why) when it cannot give a table.
std::optional<Rate> ask_rate(Session& s, const char* prompt, const char* title, const char* default_answer) {
    const std::optional<std::string> answer = s.ask({prompt, title, default_answer});
    if (!answer) return std::nullopt;  // Cancel says nothing
    const std::optional<double> x = parse_answer(*answer);
    if (!x || *x == 0) {
        s.tell("Стъпката трябва да е число, различно от 0: \"" + *answer + "\".", title);
        return std::nullopt;
    }
    return Rate{*x < 0 ? -1.0 : 1.0, std::fabs(*x)};
}

// Local midnight of 1 January of the year and of the next, with the delta T
// of the year (its start's, when measured).
struct Year {
    double t_start, t_end;
};

// The year of the fields (checked by then).
Year read_year(const Session& s) {
    const FieldData d = read_data(s.fields);
    const double hour = d.zone + delta_t(s.st.delta_t_kind, d.yy, date_mjd(1, 1, d.yy, d.zone));
    return {date_mjd(1, 1, d.yy, hour), date_mjd(1, 1, d.yy + 1, hour)};
}

// The hour of the fields goes to tgr_current, as every year table leaves it.
void set_current_hour(Session& s) { s.st.tgr_current = read_data(s.fields).tgr; }

// Moments of `steps` equal sub-intervals of the year, ends exact.
std::vector<double> step_moments(const Year& y, int steps) {
    std::vector<double> t(steps + 1);
    for (int k = 0; k <= steps; ++k)
        t[k] = k == 0 ? y.t_start : k == steps ? y.t_end : y.t_start + (y.t_end - y.t_start) * k / steps;
    return t;
}


// Directed points move `rate` degrees a year; the search reads a step of
// kMaxStepDeg or more as a crossing of 0 degrees, so faster rates are timed
// over sub-intervals of at most 15 degrees.
constexpr double kSplitStepDeg = 15;

// A year of progression at one day a year runs a little more than one day of
// ephemeris (the Moon: under 16 degrees); a longer span is searched in half
// days, in which no point moves near 16 degrees.
constexpr double kSingleSearchEphemerisDays = 1.01;
constexpr double kSplitEphemerisDays = 0.5;

// The caption is also the table's first line; a blank line ends the table.
void show_year_table(Session& s, const std::string& caption, const std::string& table) {
    show_timing_table(s, caption, caption, table + kCrLf);
}

void progression_table(Session& s, bool to_progressed) {
    const PointNames names = point_names();
    const AspectAngles angles = aspect_angles();
    if (!read_checked_data(s)) return;
    const std::optional<Rate> rate = ask_rate(s, kUserProgressionPrompt, kUserProgressionTitle, "365.25");
    if (!rate) return;
    if (rate->value < kMinProgressionRateDays) {
        s.tell(kProgressionRateLimitMessage, kUserProgressionTitle);
        return;
    }
    const Year y = read_year(s);
    const ChartState& st = s.st;
    const double r = rate->value, sign = rate->sign;
    const auto offset = [&](double t) { return sign * (t - st.mjd_radix) / r; };
    const double o1 = offset(y.t_start), o2 = offset(y.t_end);
    if (!table_span_covered(s, st.mjd_radix + o1, st.mjd_radix + o2)) return;
    set_current_hour(s);
    const double span = std::fabs(o2 - o1);
    const int steps = span <= kSingleSearchEphemerisDays ? 1 : to_int(std::ceil(span / kSplitEphemerisDays));
    const std::vector<double> t = step_moments(y, steps);

    // In the table's own arrays: a report leaves the chart state alone.
    std::vector<PointArray> pos(steps + 1, PointArray{});
    PointArray sb{};
    CuspArray cusps{};
    for (int k = steps; k >= 0; --k) {
        const double o = k == 0 ? o1 : k == steps ? o2 : offset(t[k]);
        planets(st.mjd_radix + o, pos[k], sb);
        houses(st.mjd_radix + o, st.zone_radix + st.tgr_radix, st.fi_radix, st.psi_radix, cusps);
        pos[k][kAscendant] = cusps[3];
        pos[k][kMc] = cusps[0];
    }
    const std::vector<PointArray> natal(steps + 1, st.lg_radix);
    const std::string table = aspect_times_stepped(names, angles, to_progressed ? pos : natal, pos, t);
    const std::string caption = (to_progressed ? "Прогресии към прогресии 1 ден = " : "Прогресии към радикс 1 ден = ") +
                                format_mask(r, "000.00") + " дни от живота";
    show_year_table(s, caption, table);
}

}  // namespace

void dir_year(Session& s) {
    const PointNames names = point_names();
    const AspectAngles angles = aspect_angles();
    if (!read_checked_data(s)) return;
    const std::optional<Rate> rate = ask_rate(s, kUserDirectionPrompt, kUserDirectionTitle, "1.0");
    if (!rate) return;
    if (rate->value > kMaxDirectionRateDeg) {
        s.tell(kDirectionRateLimitMessage, kUserDirectionTitle);
        return;
    }
    const Year y = read_year(s);
    set_current_hour(s);
    const ChartState& st = s.st;
    const double r = rate->value, sign = rate->sign;
    const double arc0 = (y.t_start - st.mjd_radix) / (365.25 / r);
    const int steps = r < kMaxStepDeg ? 1 : to_int(std::ceil(r / kSplitStepDeg));
    const std::vector<double> t = step_moments(y, steps);

    std::vector<PointArray> pos(steps + 1, PointArray{});
    for (int l = 1; l <= 12; ++l) pos[0][l] = reduce_repeated(st.lg_radix[l] + sign * arc0);
    for (int k = 1; k <= steps; ++k) {
        const double arc = k == steps ? r : r * k / steps;
        for (int l = 1; l <= 12; ++l) pos[k][l] = reduce_repeated(pos[0][l] + sign * arc);
    }
    const std::vector<PointArray> natal(steps + 1, st.lg_radix);
    const std::string table = aspect_times_stepped(names, angles, natal, pos, t);
    show_year_table(s, "Дирекции за годината " + format_mask(r, " 00.00 ") + "градуса = 1 година от живота", table);
}

void prog_year(Session& s) { progression_table(s, false); }
void prog_prog(Session& s) { progression_table(s, true); }
