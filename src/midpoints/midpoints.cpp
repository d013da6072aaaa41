#include "midpoints/midpoints.h"

#include <cmath>

#include "chart/listing.h"
#include "core/textnum.h"

namespace {

// Point labels of the distance table, points 1..12; the mix of Cyrillic and
// Latin letters is deliberate ("Вe" and "Сa" end in a Latin letter, "Ma",
// "As" and "MC" are Latin).
constexpr const char* kTableLabel[13] = {"",   "Ме", "Вe", "Ma", "Юп", "Сa", "Ур",
                                         "Не", "Пл", "Сл", "Лу", "As", "MC"};
// Labels of the aspect list: "Me" is Latin, the others Cyrillic.
constexpr const char* kListLabel[13] = {"",   "Me", "Ве", "Ма", "Юп", "Са", "Ур",
                                        "Не", "Пл", "Сл", "Лу", "Ас", "Мс"};
// "Horary" letters of points 1..12 in the glyph tables (Windows-1251 codes
// 225..232, 224, 233, 238, 237).
constexpr const char* kPointLetter[13] = {"", "б", "в", "г", "д", "е", "ж", "з", "и", "а", "й", "о", "н"};
// Sign s is code 191 + s: 192 "А" .. 203 "Л".
constexpr const char* kSignLetter[12] = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "Й", "К", "Л"};

struct AspectRange {
    double from, to;
    const char* mask;
};
// Checked in this order; the first that holds the separation decides.
constexpr AspectRange kRanges[] = {
    {0, 1, " 0.0  "},     {29, 31, " 0.0 "},   {44, 46, " 0.0 "},   {59, 61, " 0.0 "},
    {89, 91, " 0.0 "},    {119, 121, " 0.0 "}, {134, 136, " 0.0 "}, {149, 151, " 0.0 "},
    {179, 180, " 0.0 "},  {71, 73, " 0.0 "},   {39, 41, " 0.0 "},   {51, 53, " 0.0 "},
};

// The 78 pairs (a, b) with a <= b, in table order.
template <typename F>
void for_each_pair(F&& f) {
    for (int a = 1; a <= 12; ++a)
        for (int b = a; b <= 12; ++b) f(a, b);
}

}  // namespace

double midpoint(double a, double b) {
    double m = (a + b) / 2;
    if (std::fabs(a - b) > 180) m += 180;
    if (m > 360) m -= 360;
    return m;
}

double separation(double x, double y) {
    double d = std::fabs(x - y);
    if (d > 180) d = 360 - d;
    return d;
}

std::string midpoint_aspects(const PointArray& lg, const PointArray& sg, const PointArray& sb, int flag) {
    PointArray x = sg;
    if (flag == 1) {
        for (int i = 1; i <= 12; ++i) {
            double alpha, delta;
            to_ekvator(sb[i], sg[i], alpha, delta);
            x[i] = alpha;
        }
    }
    std::array<double, 79> natal{}, second{};
    std::array<std::string, 79> label;
    int k = 0;
    for_each_pair([&](int a, int b) {
        ++k;
        natal[k] = midpoint(lg[a], lg[b]);
        second[k] = midpoint(x[a], x[b]);
        label[k] = a == b ? std::string("  ") + kTableLabel[a] + "  "
                          : std::string(kTableLabel[a]) + "/" + kTableLabel[b] + " ";
    });
    std::string text = "      ";
    for (int q = 1; q <= 78; ++q) text += label[q];
    text += kCrLf;
    for (int r = 1; r <= 78; ++r) {
        text += label[r];
        for (int q = 1; q <= 78; ++q) {
            text += format_mask(separation(natal[r], second[q]), "000.0");
            text += " ";
        }
        text += kCrLf;
    }
    return text;
}

std::string midpoint_aspect_list(const PointArray& lg_radix, const PointArray& lg_current) {
    std::string text;
    for (int a = 1; a <= 12; ++a) {
        text += std::string(kListLabel[a]) + " = ";
        for (int i = 1; i <= 11; ++i) {
            for (int j = i + 1; j <= 12; ++j) {
                const double g = separation(lg_radix[a], midpoint(lg_current[i], lg_current[j]));
                for (const AspectRange& r : kRanges) {
                    if (g >= r.from && g <= r.to) {
                        text += format_mask(g, r.mask);
                        text += std::string(kListLabel[i]) + "/" + kListLabel[j] + ", ";
                        break;
                    }
                }
            }
        }
        text += kCrLf;
    }
    return text;
}

std::string midpoint_cell(double m) {
    double deg = std::floor(m);
    // Rounded once; 59.5 minutes and more make the next degree (and sign).
    double minutes = std::round((m - deg) * 60);
    if (minutes >= 60) {
        minutes -= 60;
        deg += 1;
    }
    if (deg >= 360) deg -= 360;
    const double sign = std::floor(deg / 30) + 1;
    std::string cell = format_mask(deg - 30 * (sign - 1), "00");
    // A longitude that is no angle (a chart beyond the ephemeris) has no sign.
    if (sign >= 1 && sign <= 12) cell += kSignLetter[static_cast<int>(sign) - 1];
    cell += format_mask(minutes, "00");
    cell += "  ";
    return cell;
}

MidpointGlyphTable midpoint_glyph_table(const PointArray& p) {
    MidpointGlyphTable t;
    for (int i = 1; i <= 12; ++i) t.header += std::string("  ") + kPointLetter[i] + "   ";
    for (int i = 1; i <= 12; ++i) {
        for (int j = 1; j <= 12; ++j) t.rows += midpoint_cell(midpoint(p[i], p[j]));
        t.rows += kCrLf;
    }
    return t;
}

std::optional<double> force_centre(const std::array<ForceRow, 15>& rows) {
    const double pi = 4 * std::atan(1.0);
    double S = 0, C = 0;
    int used = 0;
    for (const ForceRow& row : rows) {
        if (!row.ticked) continue;
        const std::optional<double> v = parse_answer(row.text);
        if (!v) continue;
        S += std::sin(*v * pi / 180);
        C += std::cos(*v * pi / 180);
        ++used;
    }
    // Unit vectors that cancel leave only rounding noise (0 and 180 give a
    // sine sum of about 1e-16): that has no direction either.
    if (used == 0 || std::hypot(S, C) < 1e-9) return std::nullopt;
    double r = std::atan2(S, C) * 180 / pi;
    if (r < 0) r += 360;
    return r;
}

int unreadable_force_row(const std::array<ForceRow, 15>& rows) {
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (rows[k].ticked && !parse_answer(rows[k].text)) return static_cast<int>(k);
    return -1;
}

std::string force_centre_text(const std::optional<double>& r) {
    if (!r) return kNoDirection;
    std::string t = format_mask(*r, "000.0000000");
    // Just below 360 rounds up to the full circle, which is 0.
    if (t == "360.0000000" || t == "-000.0000000") t = "000.0000000";
    return t;
}
