#include "tables/timing_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// Days after the start of an interval of `len` days at which a point that
// gains `rel` degrees on an aspect point lying `sep` degrees ahead of it
// meets that point strictly inside the interval, or -1.
inline double meeting_time(double sep, double rel, double len) {
    if (rel > 0) {
        if (sep > 0 && sep < rel) return sep * len / rel;
        if (sep < 0 && sep + 360 < rel) return (sep + 360) * len / rel;
        return -1;
    }
    if (sep < 0 && rel < sep) return sep * len / rel;
    if (sep > 0 && rel < sep - 360) return (sep - 360) * len / rel;
    return -1;
}

// The aspect point of a fixed position: angle + position, less 360 above 360.
double aspect_point(int angle, double position) {
    double p = angle + position;
    if (p > 360) p -= 360;
    return p;
}

// A meeting found: its moment and which fixed point, moving point and angle
// slot; the line is written once the meetings are in time order.
struct Meeting {
    double moment;
    int fixed, moving, angle;
};

void append_line(std::string& out, double moment, const std::string& fixed_label, const std::string& fixed_name,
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
    append_date(out, day, month, year);
    out += ' ';
    append_whole(out, hour, 2);
    out += ':';
    append_whole(out, minute, 2);
    out += "    ";
    out += fixed_label;
    out += fixed_name;
    out += "    ";
    append_whole(out, shown_angle, 3);
    out += "°     Текущ. ";
    out += moving_name;
    out += kCrLf;
}

// The order in which the meetings are listed: by moment, strictly earlier
// first.  Ties stay as an exchange sort leaves them (for j, for i > j: swap
// when i is earlier than j); without ties every sort gives that order, so the
// quadratic exchange runs only when two moments are equal.
std::vector<std::size_t> time_order(const std::vector<Meeting>& found) {
    const std::size_t count = found.size();
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return found[a].moment < found[b].moment; });
    bool ties = false;
    for (std::size_t i = 1; i < count && !ties; ++i) ties = !(found[order[i - 1]].moment < found[order[i]].moment);
    if (!ties) return order;

    std::vector<double> moment(count);
    for (std::size_t i = 0; i < count; ++i) {
        order[i] = i;
        moment[i] = found[i].moment;
    }
    for (std::size_t j = 0; j + 1 < count; ++j) {
        // What position j holds, kept aside while the pass runs.
        double held = moment[j];
        std::size_t held_entry = order[j];
        for (std::size_t i = j + 1; i < count; ++i) {
            if (moment[i] < held) {
                std::swap(held, moment[i]);
                std::swap(held_entry, order[i]);
            }
        }
        moment[j] = held;
        order[j] = held_entry;
    }
    return order;
}

constexpr int kAngles = 58;
// Bit a stands for angle slot a.
constexpr std::uint64_t kAllSlots = ((std::uint64_t{1} << kAngles) - 1) << 1;

// The slots of each whole degree, when every angle is one of 0..359.
struct SlotsByDegree {
    bool usable = true;
    std::array<std::uint64_t, 360> at{};
    explicit SlotsByDegree(const AspectAngles& angles) {
        for (int a = 1; a <= kAngles; ++a) {
            if (angles[a] < 0 || angles[a] >= 360) usable = false;
            else at[angles[a]] |= std::uint64_t{1} << a;
        }
    }
};

bool on_circle(const PointArray& p) {
    for (int i = 1; i <= 12; ++i)
        if (!(p[i] >= 0 && p[i] <= 360)) return false;
    return true;
}

}  // namespace

double crossing_time(double asp_start, double asp_end, double mov_start, double mov_end,
                     double t_start, double t_end) {
    return meeting_time(asp_start - mov_start, relative_step(asp_start, asp_end, mov_start, mov_end),
                        t_end - t_start);
}

std::string aspect_times(const PointNames& names, const AspectAngles& angles, const PointArray& fix_start,
                         const PointArray& fix_end, const PointArray& mov_start, const PointArray& mov_end,
                         double t_start, double t_end, bool one_chart) {
    return aspect_times_stepped(names, angles, {fix_start, fix_end}, {mov_start, mov_end}, {t_start, t_end},
                                one_chart);
}

std::string aspect_times_stepped(const PointNames& names, const AspectAngles& angles,
                                 const std::vector<PointArray>& fix, const std::vector<PointArray>& mov,
                                 const std::vector<double>& t, bool one_chart) {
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
    std::uint64_t met_before[13][13] = {}, met_now[13][13] = {};
    const SlotsByDegree slots_at(angles);

    for (std::size_t k = 0; k < steps; ++k) {
        found.clear();
        const PointArray &f0 = fix[k], &f1 = fix[k + 1], &m0 = mov[k], &m1 = mov[k + 1];
        const double len = t[k + 1] - t[k];
        // A meeting needs the moving point within its step, relative to the
        // aspect point, of that point at the start (the distance the
        // crossing formula divides is at most the relative step).  With
        // every place on the circle, only the angles within that reach of
        // the two points' distance are tried; otherwise all of them.
        const bool windowed = slots_at.usable && on_circle(f0) && on_circle(f1) && on_circle(m0) && on_circle(m1);
        // Each moving point's step, and each aspect point's place and step,
        // once per sub-interval.
        double mov_step[13];
        for (int m = 1; m <= 12; ++m) mov_step[m] = step_deg(m0[m], m1[m]);
        for (int f = 1; f <= 12; ++f) {
            double asp_start[kAngles + 1], asp_step[kAngles + 1];
            double largest_asp_step = 0;
            for (int a = 1; a <= kAngles; ++a) {
                asp_start[a] = aspect_point(angles[a], f0[f]);
                asp_step[a] = step_deg(asp_start[a], aspect_point(angles[a], f1[f]));
                largest_asp_step = std::max(largest_asp_step, std::fabs(asp_step[a]));
            }
            // The mirror of each meeting (the other point fixed, the
            // complementary angle) is the same event.
            for (int m = one_chart ? f + 1 : 1; m <= 12; ++m) {
                std::uint64_t tried = kAllSlots;
                // Margins for the rounding of the sums and differences.
                const double reach = (std::fabs(mov_step[m]) + largest_asp_step) * (1 + 1e-12) + 1e-9;
                if (windowed && reach < 180) {
                    // Both places on the circle: the window lies within -540..540.
                    const double d = m0[m] - f0[f];
                    const int last = static_cast<int>(std::floor(d + reach));
                    tried = 0;
                    for (int deg = static_cast<int>(std::ceil(d - reach)); deg <= last; ++deg)
                        tried |= slots_at.at[static_cast<std::size_t>((deg + 720) % 360)];
                }
                std::uint64_t met = 0;
                for (; tried != 0; tried &= tried - 1) {
                    const int a = std::countr_zero(tried);
                    const double sep = asp_start[a] - m0[m];
                    const double x = meeting_time(sep, mov_step[m] - asp_step[a], len);
                    if (x > -1) {
                        met |= std::uint64_t{1} << a;
                        found.push_back({t[k] + x, f, m, a});
                        continue;
                    }
                    if (k == 0 || (met_before[f][m] >> a & 1) != 0) continue;
                    // Exactly on the inner boundary t[k]: neither neighbour's
                    // strict search finds it.
                    if (sep != 0 && std::fabs(sep) != 360) continue;
                    const double before = aspect_point(angles[a], fix[k - 1][f]);
                    if (relative_step(before, asp_start[a], mov[k - 1][m], m0[m]) == 0 &&
                        relative_step(asp_start[a], aspect_point(angles[a], f1[f]), m0[m], m1[m]) == 0)
                        continue;
                    found.push_back({t[k], f, m, a});
                }
                met_now[f][m] = met;
            }
        }
        out.reserve(out.size() + found.size() * 96);
        for (std::size_t i : time_order(found)) {
            const Meeting& e = found[i];
            append_line(out, e.moment, labels[e.fixed], names[e.fixed], angles[e.angle], names[e.moving]);
        }
        std::memcpy(met_before, met_now, sizeof met_before);
    }
    return out;
}
