#include "tables/timing_search.h"

#include <cmath>

#include "core/ephemeris.h"
#include "core/textnum.h"

PointNames point_names() {
    return {"",         "Меркурий", "Венера  ", "Марс    ", "Юпитер  ", "Сатурн  ", "Уран    ",
            "Нептун  ", "Плутон  ", "Слънце  ", "Луна    ", "Асценд. ", "МС      "};
}

AspectAngles aspect_angles() {
    AspectAngles a{};
    const double first_half[31] = {0,   0,   10,  15,  18,  20,  24,  30,  36,  40,  45,
                                   51 + 2.0 / 7,  60,  72,  80,  90,  100, 102 + 4.0 / 7, 108, 120, 135,
                                   140, 144, 150, 153 + 6.0 / 7, 156, 160, 162, 165, 170, 180};
    for (int i = 1; i <= 30; ++i) a[i] = to_integer16(first_half[i]);
    for (int i = 31; i <= 58; ++i) a[i] = 360 - a[i - 29];
    return a;
}

namespace {

// The step from `from` to `to`, read as a crossing of 0 degrees when it is
// longer than the search allows.
double step_deg(double from, double to) {
    double d = to - from;
    if (std::fabs(d) > kMaxStepDeg) d -= 360 * (d > 0 ? 1 : -1);
    return d;
}

double relative_step(double asp_start, double asp_end, double mov_start, double mov_end) {
    return step_deg(mov_start, mov_end) - step_deg(asp_start, asp_end);
}

// The aspect point of a fixed position: angle + position, less 360 above 360.
double aspect_point(int angle, double position) {
    double p = angle + position;
    if (p > 360) p -= 360;
    return p;
}

struct Meeting {
    double moment;
    std::string line;
};

std::string table_line(double moment, const std::string& fixed_label, const std::string& fixed_name,
                       int angle, const std::string& moving_name) {
    int day, month, year;
    double h;
    mjd_date(moment, day, month, year, h);
    // Rounded once to the minute; 23:59.7 is 00:00 of the next day.
    int hour = to_int(Int(h));
    int minute = to_int(std::round((h - Int(h)) * 60));
    if (minute >= 60) {
        minute -= 60;
        ++hour;
    }
    if (hour >= 24) {
        hour -= 24;
        mjd_date(moment + 1.0 / 1440, day, month, year, h);
    }
    const int shown_angle = angle <= 180 ? angle : 360 - angle;
    std::string line;
    line.reserve(96);
    line += format_mask(day, "00");
    line += '-';
    line += format_mask(month, "00");
    line += '-';
    line += format_mask(year, "0000");
    line += ' ';
    line += format_mask(hour, "00");
    line += ':';
    line += format_mask(minute, "00");
    line += "    ";
    line += fixed_label;
    line += fixed_name;
    line += format_mask(shown_angle, "    000°     ");
    line += "Текущ. ";
    line += moving_name;
    line += kCrLf;
    return line;
}

// Exchange sort by moment, strictly earlier first; ties stay as it leaves them.
void append_sorted(std::vector<Meeting>& found, std::string& out) {
    const std::size_t count = found.size();
    std::vector<std::size_t> order(count);
    std::vector<double> moment(count);
    for (std::size_t i = 0; i < count; ++i) {
        order[i] = i;
        moment[i] = found[i].moment;
    }
    for (std::size_t j = 0; j + 1 < count; ++j) {
        for (std::size_t i = j + 1; i < count; ++i) {
            if (moment[i] < moment[j]) {
                std::swap(order[j], order[i]);
                std::swap(moment[j], moment[i]);
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) out += found[order[i]].line;
}

constexpr int kAngles = 58;

}  // namespace

double crossing_time(double asp_start, double asp_end, double mov_start, double mov_end,
                     double t_start, double t_end) {
    const double rel = relative_step(asp_start, asp_end, mov_start, mov_end);
    const double sep = asp_start - mov_start;
    const double len = t_end - t_start;
    if (rel > 0) {
        if (sep > 0 && sep < rel) return sep * len / rel;
        if (sep < 0 && sep + 360 < rel) return (sep + 360) * len / rel;
        return -1;
    }
    if (sep < 0 && rel < sep) return sep * len / rel;
    if (sep > 0 && rel < sep - 360) return (sep - 360) * len / rel;
    return -1;
}

std::string aspect_times(const PointNames& names, const AspectAngles& angles, const PointArray& fix_start,
                         const PointArray& fix_end, const PointArray& mov_start, const PointArray& mov_end,
                         double t_start, double t_end) {
    return aspect_times_stepped(names, angles, {fix_start, fix_end}, {mov_start, mov_end}, {t_start, t_end});
}

std::string aspect_times_stepped(const PointNames& names, const AspectAngles& angles,
                                 const std::vector<PointArray>& fix, const std::vector<PointArray>& mov,
                                 const std::vector<double>& t) {
    const std::size_t steps = t.size() < 2 ? 0 : t.size() - 1;
    std::string labels[13];
    for (int f = 1; f <= 12; ++f) {
        bool moves = false;
        for (std::size_t k = 1; k <= steps; ++k) moves = moves || fix[k][f] != fix[0][f];
        labels[f] = moves ? "Текущ. " : "Рожд. ";
    }

    std::string out;
    std::vector<Meeting> found;
    // Which combinations met inside the previous sub-interval: a meeting
    // rounded onto its end must not be listed again at the boundary.
    std::vector<char> met_before(13 * 13 * (kAngles + 1), 0), met_now(met_before.size(), 0);
    const auto slot = [](int f, int m, int a) { return (f * 13 + m) * (kAngles + 1) + a; };

    for (std::size_t k = 0; k < steps; ++k) {
        found.clear();
        const PointArray &f0 = fix[k], &f1 = fix[k + 1], &m0 = mov[k], &m1 = mov[k + 1];
        for (int f = 1; f <= 12; ++f) {
            for (int m = 1; m <= 12; ++m) {
                for (int a = 1; a <= kAngles; ++a) {
                    const double a0 = aspect_point(angles[a], f0[f]);
                    const double a1 = aspect_point(angles[a], f1[f]);
                    const double x = crossing_time(a0, a1, m0[m], m1[m], t[k], t[k + 1]);
                    met_now[slot(f, m, a)] = x > -1;
                    if (x > -1) {
                        const double moment = t[k] + x;
                        found.push_back({moment, table_line(moment, labels[f], names[f], angles[a], names[m])});
                        continue;
                    }
                    if (k == 0 || met_before[slot(f, m, a)]) continue;
                    // Exactly on the inner boundary t[k]: neither neighbour's
                    // strict search finds it.
                    const double sep = a0 - m0[m];
                    if (sep != 0 && std::fabs(sep) != 360) continue;
                    const double before = aspect_point(angles[a], fix[k - 1][f]);
                    if (relative_step(before, a0, mov[k - 1][m], m0[m]) == 0 &&
                        relative_step(a0, a1, m0[m], m1[m]) == 0)
                        continue;
                    found.push_back({t[k], table_line(t[k], labels[f], names[f], angles[a], names[m])});
                }
            }
        }
        append_sorted(found, out);
        met_before.swap(met_now);
    }
    return out;
}
