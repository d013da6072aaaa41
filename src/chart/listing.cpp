#include "chart/listing.h"

#include <cmath>

#include "core/ephemeris.h"
#include "core/textnum.h"

namespace {

constexpr const char* kSignGlyph[13] = {"", "А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "Й", "К", "Л"};
constexpr const char* kCuspLabel[6] = {"MC", "11", "12", "AS", "02", "03"};
constexpr const char* kRowGlyph[13] = {"", "б", "в", "г", "д", "е", "ж", "з", "и", "а", "й", "Т", "У"};
// Room for the whole text at once (the glyph letters take two bytes).
constexpr std::size_t kKoorTextBytes = 17 * 32;
constexpr std::size_t kAspectTableBytes = 13 * 64;

const char* sign_letter(double index) {
    if (!(index >= 1 && index <= 12)) return "";
    return kSignGlyph[static_cast<int>(index)];
}

// Degrees within the sign, sign glyph, minutes and seconds: "26Л12' 30''".
void append_longitude(std::string& t, double a) {
    const SignPosition p = sign_position(a);
    append_whole(t, p.deg, 2);
    t += sign_letter(p.sign);
    append_whole(t, p.min, 2);
    t += "' ";
    append_whole(t, p.sec, 2);
    t += "''";
}

}  // namespace

std::string sign_glyph(double index) { return sign_letter(index); }

void to_ekvator(double beta, double lambda, double& alpha, double& delta) {
    const double k = 4 * std::atan(1.0) / 180;
    const double eps = 23.44 * k;
    const double b = beta * k, l = lambda * k;
    double a = std::atan2(std::sin(l) * std::cos(eps) - std::tan(b) * std::sin(eps), std::cos(l)) / k;
    if (a < 0) a += 360;
    if (a >= 360) a -= 360;
    alpha = a;
    const double s = std::sin(b) * std::cos(eps) + std::cos(b) * std::sin(eps) * std::sin(l);
    delta = std::atan(s / std::sqrt(1 - s * s)) / k;
}

std::string koor_text(const PointArray& lg, const PointArray& sb, const CuspArray& cusps, int flag) {
    std::string text;
    text.reserve(kKoorTextBytes);
    for (int i = 1; i <= 10; ++i) {
        double a = lg[i], b = sb[i];
        if (flag == 1) to_ekvator(sb[i], lg[i], a, b);
        // The second coordinate to whole minutes, rounded on its magnitude.
        const Dms lat = dms_rounded_to_minutes(b);
        text += kBodyGlyph[i];
        text += ' ';
        append_longitude(text, a);
        text += "  ";
        append_whole(text, lat.deg, 2);
        text += b >= 0 ? 'N' : 'S';
        append_whole(text, lat.min, 2);
        text += '\'';
        text += kCrLf;
    }
    text += kCrLf;
    for (int j = 0; j <= 5; ++j) {
        double a = cusps[j];
        if (flag != 0) {
            double unused;
            to_ekvator(0, cusps[j], a, unused);
        }
        text += kCuspLabel[j];
        text += ' ';
        append_longitude(text, a);
        text += kCrLf;
    }
    return text;
}

std::string aspect_table(const PointArray& rows, const PointArray& cols, const PointArray& sb, int flag) {
    std::string text;
    text.reserve(kAspectTableBytes);
    text += "     б   в    г   д    е   ж   з   и   а    й   Т   У";
    text += kCrLf;
    PointArray c{};
    for (int j = 1; j <= 12; ++j) {
        if (flag == 1) {
            double unused;
            to_ekvator(sb[j], cols[j], c[j], unused);
        } else {
            c[j] = cols[j];
        }
    }
    for (int i = 1; i <= 12; ++i) {
        text += kRowGlyph[i];
        text += ' ';
        for (int j = 1; j <= 12; ++j) {
            double d = std::fabs(rows[i] - c[j]);
            if (d > 180) d = 360 - d;
            append_whole(text, d, 3);
            text += ' ';
        }
        text += kCrLf;
    }
    return text;
}

std::string with_retrograde_marks(const std::string& listing, const PointArray& speed) {
    std::string out;
    out.reserve(listing.size() + 64);
    std::size_t at = 0;
    while (at < listing.size()) {
        std::size_t end = listing.find("\r\n", at);
        if (end == std::string::npos) end = listing.size();
        out.append(listing, at, end - at);
        for (int j = 1; j <= 10; ++j) {
            // "в " carries a blank for the glyph's width; the letter alone names it.
            const std::string glyph = std::string(kBodyGlyph[j]).substr(0, 2);
            if (listing.compare(at, glyph.size(), glyph) == 0) {
                if (speed[j] < 0) out += "  \u211E";
                break;
            }
        }
        if (end < listing.size()) out += "\r\n";
        at = end + 2;
    }
    return out;
}
