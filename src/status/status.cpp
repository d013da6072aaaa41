#include "status/status.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/astro32.h"
#include "core/ephemeris.h"
#include "core/houses.h"
#include "core/textnum.h"

namespace {

// Weights of moving points 1..12 when `teglo_flag` is 1.
constexpr std::array<double, 13> kTransitWeights = {
    0,         1.0 / 84,  1.0 / 84,        2.5 / 84,        11.9 / 84, 29.5 / 84, 1,
    168.0 / 84, 249.0 / 84, 1.0 / 84, 1.0 / 13 / 84, 1 / 365.25 / 84, 1 / 365.25 / 84};
constexpr double kDirectionWeight = 365.25 / 84;

enum class AspectSign { None, Plus, MinusS, Conjunction };
struct AspectRow {
    double factor;
    AspectSign sign;
};
// By exact angle / 15: every aspect lies on a multiple of 15 degrees and
// counts from one degree before it to one degree after (closed ranges that
// never touch, so the row of a distance is the multiple nearest to it).
// 75 and 105 degrees are no aspects.
constexpr AspectRow kAspects[13] = {
    {10, AspectSign::Conjunction}, {1.5, AspectSign::Plus}, {3, AspectSign::Plus},   {4, AspectSign::MinusS},
    {6, AspectSign::Plus},         {0, AspectSign::None},   {8, AspectSign::MinusS}, {0, AspectSign::None},
    {8, AspectSign::Plus},         {4, AspectSign::MinusS}, {3, AspectSign::Plus},   {1.5, AspectSign::Plus},
    {9, AspectSign::MinusS},
};

// Mars, Saturn, Uranus, Neptune, Pluto: a conjunction with them is tense.
bool tense_in_conjunction(int j) { return j == 3 || (j >= 5 && j <= 8); }

// f x sign x w(j) of every row of the aspect table for every moving point j:
// what a status sums, less the fall-off with the distance from exact.
using AspectCoefficients = std::array<std::array<double, 13>, 13>;  // [row][j]

AspectCoefficients aspect_coefficients(int tr_flag, int teglo_flag, int sila_flag) {
    const double s = sila_flag == 1 ? -1 : 1;
    AspectCoefficients c{};
    for (int j = 1; j <= 12; ++j) {
        const double w =
            teglo_flag != 1 ? 1 : tr_flag == kStatusDirections ? kDirectionWeight : kTransitWeights[j];
        for (int k = 0; k <= 12; ++k) {
            const AspectRow& a = kAspects[k];
            const double sign = a.sign == AspectSign::Plus     ? 1
                                : a.sign == AspectSign::MinusS ? -s
                                : tense_in_conjunction(j)      ? -s
                                                               : 1;
            c[k][j] = a.sign == AspectSign::None ? 0 : sign * a.factor * w;
        }
    }
    return c;
}

void status_sums(const PointArray& lg, const PointArray& sg, const AspectCoefficients& c, PointArray& status) {
    for (int i = 1; i <= 12; ++i) {
        double sum = 0;
        for (int j = 1; j <= 12; ++j) {
            double d = std::fabs(lg[i] - sg[j]);
            if (d > 180) d = 360 - d;
            // Outside 0..180 only when a longitude lies outside 0..360.
            if (!(d >= 0 && d <= 180)) continue;
            // Near x.5 multiples of 15 degrees no aspect is within reach,
            // so the product's last bit cannot pick a wrong row.
            const int k = static_cast<int>(d * (1.0 / 15) + 0.5);
            sum += c[k][j] * std::max(0.0, 1 - std::fabs(d - 15 * k));
        }
        status[i] = sum;
    }
}

}  // namespace

void status1(const PointArray& lg, const PointArray& sg, PointArray& status, int tr_flag, int teglo_flag,
             int sila_flag) {
    status_sums(lg, sg, aspect_coefficients(tr_flag, teglo_flag, sila_flag), status);
}

void transit_points(double mjd, double fi, double psi, PointArray& sg, PointArray& sb, CuspArray& shouse,
                    DeltaT kind) {
    planets(mjd, sg, sb);
    // Universal Time of the moment: its date's delta T taken off, then the
    // hour counted from that date's 0h (an MJD ending in .5).
    int day, month, year;
    double hour;
    mjd_date(mjd, day, month, year, hour);
    const double ut_mjd = mjd - delta_t_of_dynamical(kind, year, mjd) / 24;
    const double day_start = Int(ut_mjd - 0.5) + 0.5;
    houses(mjd, (ut_mjd - day_start) * 24, fi, psi, shouse);
    sg[kAscendant] = shouse[3];
    sg[kMc] = shouse[0];
}

void statust1t2(const PointArray& lg, StatusTable& sstatus, int tr_flag, int teglo_flag, int sila_flag,
                double mjdold, double mjdt1, double mjdt2, int knum, double fi, double psi, DeltaT kind) {
    sstatus.assign(static_cast<std::size_t>(knum) + 1, StatusRow{});
    const double step = (mjdt2 - mjdt1) / knum;
    if (tr_flag == kStatusTransits || tr_flag == kStatusBoth) {
        const AspectCoefficients c = aspect_coefficients(kStatusTransits, teglo_flag, sila_flag);
        PointArray sg{}, sb{};
        CuspArray shouse{};
        for (int n = 0; n <= knum; ++n) {
            transit_points(mjdt1 + n * step, fi, psi, sg, sb, shouse, kind);
            status_sums(lg, sg, c, sstatus[n]);
        }
    }
    if (tr_flag == kStatusDirections || tr_flag == kStatusBoth) {
        const AspectCoefficients c = aspect_coefficients(kStatusDirections, teglo_flag, sila_flag);
        PointArray sg{}, status{};
        for (int n = 0; n <= knum; ++n) {
            for (int j = 1; j <= 12; ++j) {
                sg[j] = lg[j] + (mjdt1 - mjdold) / 365.25 + n * step / 365.25;
                if (sg[j] > 360) sg[j] -= 360;
            }
            status_sums(lg, sg, c, status);
            for (int j = 1; j <= 12; ++j) sstatus[n][j] += status[j];
        }
    }
}

std::string status_time_label(double mjd, bool file_form) {
    int day, month, year;
    double hour;
    mjd_date(mjd, day, month, year, hour);
    // Rounded once, half away from zero as the masks round, and carried.
    long minutes = std::lround(hour * 60);
    if (minutes >= 24 * 60) {
        minutes -= 24 * 60;
        double next_hour;
        mjd_date(date_mjd(day, month, year, 24), day, month, year, next_hour);
    }
    // Whole numbers: Format(x, "00") and Format(x, "####") without the
    // general formatter (thousands of labels per status).
    auto two = [](std::string& out, long x) {
        if (x < 0) out += '-', x = -x;
        if (x < 10) out += '0';
        out += std::to_string(x);
    };
    std::string label;
    label.reserve(32);
    two(label, day);
    label += '-';
    two(label, month);
    label += '-';
    if (year != 0) label += std::to_string(year);  // "####" shows no digit for 0
    label += ' ';
    two(label, minutes / 60);
    label += ':';
    two(label, minutes % 60);
    if (file_form) label += "        ";
    return label;
}

std::string status_value_text(double v) {
    constexpr const char* kMask = "#00.0   ";
    // The shortest exact decimal rounds ties to even; the mask rounds them
    // away from zero.  A tie at one decimal is a multiple of 0.25 that is
    // not one of 0.5: those go to the general formatter.
    const double quarters = 4 * v;
    if (!std::isfinite(v) || std::fabs(v) >= 1e15 ||
        (quarters == std::floor(quarters) && std::fmod(std::fabs(quarters), 2) == 1))
        return format_mask(v, kMask);
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, std::fabs(v), std::chars_format::fixed, 1).ptr;
    const std::string_view text(digits, static_cast<std::size_t>(end - digits));
    std::string out;
    out.reserve(16);
    if (v < 0 && text != "0.0") out += '-';
    if (text.size() < 4) out += '0';  // at least two integer digits
    out += text;
    out += "   ";
    return out;
}

std::string zapis_file(double mjdt1, double mjdt2, const StatusTable& sstatus, int knum) {
    const double step = (mjdt2 - mjdt1) / knum;
    std::string text;
    text.reserve(static_cast<std::size_t>(knum + 1) * 120);
    for (int n = 0; n <= knum; ++n) {
        text += status_time_label(mjdt1 + step * n, true);
        for (int j = 1; j <= 12; ++j) text += status_value_text(sstatus[n][j]);
        text += kCrLf;
    }
    return text;
}

std::string status_params_text(const StatusParams& p) {
    auto number = [](double x) { return general_number(x, 15); };
    std::string text = number(p.mjdt1) + " " + number(p.mjdt2) + " " + std::to_string(p.knum) + " " +
                       std::to_string(p.tr_flag) + " " + std::to_string(p.teglo_flag) + " " +
                       std::to_string(p.sila_flag) + kCrLf;
    for (int i = 1; i <= 12; ++i) text += std::to_string(p.izbor[i]) + kCrLf;
    return text;
}

