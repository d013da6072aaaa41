#include "status/status.h"

#include <cmath>
#include <sstream>

#include "core/ephemeris.h"
#include "core/houses.h"
#include "core/textnum.h"

namespace {

// Weights of moving points 1..12 when `teglo_flag` is 1.
constexpr std::array<double, 13> kTransitWeights = {
    0,         1.0 / 84,  1.0 / 84,        2.5 / 84,        11.9 / 84, 29.5 / 84, 1,
    168.0 / 84, 249.0 / 84, 1.0 / 84, 1.0 / 13 / 84, 1 / 365.25 / 84, 1 / 365.25 / 84};
constexpr double kDirectionWeight = 365.25 / 84;

enum class AspectSign { Plus, MinusS, Conjunction };
struct AspectRow {
    double angle, low, high, factor;
    AspectSign sign;
};
// In the order they are tried; every range closed.
constexpr AspectRow kAspects[] = {
    {0, 0, 1, 10, AspectSign::Conjunction},  {15, 14, 16, 1.5, AspectSign::Plus},
    {30, 29, 31, 3, AspectSign::Plus},       {45, 44, 46, 4, AspectSign::MinusS},
    {60, 59, 61, 6, AspectSign::Plus},       {90, 89, 91, 8, AspectSign::MinusS},
    {120, 119, 121, 8, AspectSign::Plus},    {135, 134, 136, 4, AspectSign::MinusS},
    {150, 149, 151, 3, AspectSign::Plus},    {165, 164, 166, 1.5, AspectSign::Plus},
    {180, 179, 180, 9, AspectSign::MinusS},
};

// Mars, Saturn, Uranus, Neptune, Pluto: a conjunction with them is tense.
bool tense_in_conjunction(int j) { return j == 3 || (j >= 5 && j <= 8); }

void transit_row(const PointArray& lg, double t, double fi, double psi, int teglo_flag, int sila_flag,
                 StatusRow& row) {
    PointArray sg{}, sb{};
    CuspArray shouse{};
    transit_points(t, fi, psi, sg, sb, shouse);
    status1(lg, sg, row, kStatusTransits, teglo_flag, sila_flag);
}

}  // namespace

void status1(const PointArray& lg, const PointArray& sg, PointArray& status, int tr_flag, int teglo_flag,
             int sila_flag) {
    const double s = sila_flag == 1 ? -1 : 1;
    std::array<double, 13> w{};
    for (int j = 1; j <= 12; ++j)
        w[j] = teglo_flag != 1 ? 1 : tr_flag == kStatusDirections ? kDirectionWeight : kTransitWeights[j];
    for (int i = 1; i <= 12; ++i) {
        double sum = 0;
        for (int j = 1; j <= 12; ++j) {
            double d = std::fabs(lg[i] - sg[j]);
            if (d > 180) d = 360 - d;
            for (const AspectRow& a : kAspects) {
                if (d < a.low || d > a.high) continue;
                const double sign = a.sign == AspectSign::Plus     ? 1
                                    : a.sign == AspectSign::MinusS ? -s
                                    : tense_in_conjunction(j)      ? -s
                                                                   : 1;
                sum += sign * a.factor * (1 - std::fabs(d - a.angle)) * w[j];
                break;
            }
        }
        status[i] = sum;
    }
}

void transit_points(double mjd, double fi, double psi, PointArray& sg, PointArray& sb, CuspArray& shouse) {
    planets(mjd, sg, sb);
    // Universal Time of the moment: its date's delta T taken off, then the
    // hour counted from that date's 0h (an MJD ending in .5).
    int day, month, year;
    double hour;
    mjd_date(mjd, day, month, year, hour);
    const double ut_mjd = mjd - delta_t(year) / 24;
    const double day_start = Int(ut_mjd - 0.5) + 0.5;
    houses(mjd, (ut_mjd - day_start) * 24, fi, psi, shouse);
    sg[kAscendant] = shouse[3];
    sg[kMc] = shouse[0];
}

void statust1t2(const PointArray& lg, StatusTable& sstatus, int tr_flag, int teglo_flag, int sila_flag,
                double mjdold, double mjdt1, double mjdt2, int knum, double fi, double psi) {
    sstatus.assign(static_cast<std::size_t>(knum) + 1, StatusRow{});
    const double step = (mjdt2 - mjdt1) / knum;
    if (tr_flag == kStatusTransits || tr_flag == kStatusBoth)
        for (int n = 0; n <= knum; ++n)
            transit_row(lg, mjdt1 + n * step, fi, psi, teglo_flag, sila_flag, sstatus[n]);
    if (tr_flag == kStatusDirections || tr_flag == kStatusBoth) {
        PointArray sg{}, status{};
        for (int n = 0; n <= knum; ++n) {
            for (int j = 1; j <= 12; ++j) {
                sg[j] = lg[j] + (mjdt1 - mjdold) / 365.25 + n * step / 365.25;
                if (sg[j] > 360) sg[j] -= 360;
            }
            status1(lg, sg, status, kStatusDirections, teglo_flag, sila_flag);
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
    std::string label = format_mask(day, "00") + "-" + format_mask(month, "00") + "-" + format_mask(year, "####") +
                        " " + format_mask(static_cast<double>(minutes / 60), "00") + ":";
    label += format_mask(static_cast<double>(minutes % 60), file_form ? "00        " : "00");
    return label;
}

std::string zapis_file(double mjdt1, double mjdt2, const StatusTable& sstatus, int knum) {
    const double step = (mjdt2 - mjdt1) / knum;
    std::string text;
    text.reserve(static_cast<std::size_t>(knum + 1) * 120);
    for (int n = 0; n <= knum; ++n) {
        text += status_time_label(mjdt1 + step * n, true);
        for (int j = 1; j <= 12; ++j) text += format_mask(sstatus[n][j], "#00.0   ");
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

std::optional<StatusParams> read_status_params(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    StatusParams p;
    if (!(in >> p.mjdt1 >> p.mjdt2 >> p.knum >> p.tr_flag >> p.teglo_flag >> p.sila_flag)) return std::nullopt;
    for (int i = 1; i <= 12; ++i)
        if (!(in >> p.izbor[i])) return std::nullopt;
    return p;
}

std::optional<NatalFile> read_natal_file(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    NatalFile f;
    for (int i = 1; i <= 12; ++i)
        if (!(in >> f.lg[i]) || !std::isfinite(f.lg[i])) return std::nullopt;
    if (!(in >> f.mjdold) || !std::isfinite(f.mjdold)) return std::nullopt;
    return f;
}
