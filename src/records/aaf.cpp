// AAF, the astrological exchange format: records of chunks, each chunk a line
// "#ID:field,field,..." that may run on over the following lines.  Of a
// record the #A93 chunk (name, first name, sex, date, time, place, country)
// and the #B93 chunk (Julian day of Universal Time, latitude, longitude, zone,
// summer time) are read, and #ZKGRP, the group this program writes; the others
// (#ZNAM, #COM, #SRC, #VIA, "#:" and the computed positions) are skipped.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "session/fields.h"
#include "core/ephemeris.h"
#include "core/textnum.h"
#include "records/exchange.h"
#include "session/session.h"

namespace {

// JD = MJD + this, for the MJD that date_mjd counts.
constexpr double kJdOfMjdZero = 2415020.0;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string trim(std::string_view t) {
    std::size_t b = 0, e = t.size();
    while (b < e && is_space(t[b])) ++b;
    while (e > b && is_space(t[e - 1])) --e;
    return std::string(t.substr(b, e - b));
}

std::vector<std::string> split_fields(std::string_view data) {
    std::vector<std::string> out;
    std::size_t b = 0;
    for (;;) {
        const std::size_t c = data.find(',', b);
        out.push_back(trim(data.substr(b, c == std::string_view::npos ? std::string_view::npos : c - b)));
        if (c == std::string_view::npos) break;
        b = c + 1;
    }
    return out;
}

bool same_id(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

bool unknown(const std::string& f) { return f.empty() || f == "*"; }

// Whole numbers separated by any of `seps`: "27.9.1970", "11:04:30".  At most
// `max_parts`; nullopt when the text is anything else.
std::optional<std::vector<long>> whole_parts(const std::string& t, const char* seps, std::size_t max_parts) {
    std::vector<long> parts;
    std::size_t i = 0;
    while (i <= t.size()) {
        std::size_t j = i;
        if (j < t.size() && (t[j] == '-' || t[j] == '+') && parts.empty()) ++j;
        const std::size_t digits = j;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
        if (j == digits || j - digits > 9) return std::nullopt;
        parts.push_back(std::strtol(t.c_str() + i, nullptr, 10));
        if (j == t.size()) break;
        if (!std::strchr(seps, t[j])) return std::nullopt;
        i = j + 1;
    }
    if (parts.empty() || parts.size() > max_parts) return std::nullopt;
    return parts;
}

// "43n31", "5e27", "74w00:30": degrees, the hemisphere's letter, minutes and
// optional seconds; as signed decimal degrees, `positive` the letter of the
// positive side.
// The "MM" or "MM:SS" after a degree or hour letter (none: 0 and 0), each 0..59.
std::optional<std::pair<long, long>> minutes_and_seconds(const std::string& t, std::size_t from) {
    if (from >= t.size()) return std::pair<long, long>{0, 0};
    const auto p = whole_parts(t.substr(from), ":", 2);
    if (!p || (*p)[0] < 0 || (*p)[0] > 59 || (p->size() == 2 && ((*p)[1] < 0 || (*p)[1] > 59)))
        return std::nullopt;
    return std::pair<long, long>{(*p)[0], p->size() == 2 ? (*p)[1] : 0};
}

std::optional<double> coordinate(const std::string& t, char positive, char negative) {
    std::size_t at = t.find_first_not_of("0123456789");
    if (at == 0 || at == std::string::npos) return std::nullopt;
    const char letter = static_cast<char>(t[at] | 0x20);
    if (letter != positive && letter != negative) return std::nullopt;
    const long deg = std::strtol(t.c_str(), nullptr, 10);
    const auto ms = minutes_and_seconds(t, at + 1);
    if (!ms) return std::nullopt;
    const auto [min, sec] = *ms;
    const double v = deg + min / 60.0 + sec / 3600.0;
    return letter == positive ? v : -v;
}

// The zone as seconds east of Greenwich: "1he00", "1he", "0e21:48", "5hw30",
// or a plain number of hours ("1", "-5", east positive).
std::optional<long> zone_seconds(const std::string& t) {
    std::size_t at = t.find_first_not_of("0123456789");
    if (at == std::string::npos || (at > 0 && t[at] == '.') || t[0] == '-' || t[0] == '+') {
        char* end = nullptr;
        const double h = std::strtod(t.c_str(), &end);
        if (end == t.c_str() || *end != '\0' || !std::isfinite(h) || std::fabs(h) > 15) return std::nullopt;
        return std::lround(h * 3600);
    }
    if (at == 0) return std::nullopt;
    const long hours = std::strtol(t.c_str(), nullptr, 10);
    if (hours > 15) return std::nullopt;
    if ((t[at] | 0x20) == 'h') ++at;
    if (at >= t.size()) return std::nullopt;
    const char side = static_cast<char>(t[at] | 0x20);
    if (side != 'e' && side != 'w') return std::nullopt;
    const auto ms = minutes_and_seconds(t, at + 1);
    if (!ms) return std::nullopt;
    const auto [min, sec] = *ms;
    const long s = hours * 3600 + min * 60 + sec;
    return side == 'e' ? s : -s;
}

// Degrees as the fields write them, degrees.minutes rounded to the minute.
std::string degrees_minutes(double v) {
    const Dms d = dms_rounded_to_minutes(v);
    const double x = d.deg + d.min / 100.0;
    return default_number_text(v < 0 && (d.deg != 0 || d.min != 0) ? -x : x);
}

// A field's text in an AAF field: no commas (each becomes ';', as a field may
// hold none), no line ends.
std::string aaf_text(std::string_view t) {
    std::string out;
    for (char c : t) out += c == ',' ? ';' : (c == '\r' || c == '\n') ? ' ' : c;
    return trim(out);
}

}  // namespace

std::string cp1252_to_utf8(std::string_view bytes) {
    // 0x80..0x9F; 0 for the unassigned ones.
    static constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        unsigned cp = b;
        if (b >= 0x80 && b < 0xA0) cp = kHigh[b - 0x80] ? kHigh[b - 0x80] : 0xFFFD;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::vector<AafRecord> parse_aaf(std::string_view text) {
    std::vector<AafRecord> out;
    std::string id, data;
    int chunk_line = 0;
    auto finish = [&] {
        if (id.empty()) return;
        if (same_id(id, "A93")) {
            AafRecord r;
            r.a93 = split_fields(data);
            r.line = chunk_line;
            out.push_back(std::move(r));
        } else if (!out.empty() && same_id(id, "B93") && !out.back().has_b93) {
            out.back().b93 = split_fields(data);
            out.back().has_b93 = true;
        } else if (!out.empty() && same_id(id, "ZKGRP")) {
            out.back().group = trim(data);
            out.back().has_group = true;
        }
        id.clear();
        data.clear();
    };
    int line_no = 0;
    std::size_t b = 0;
    while (b < text.size()) {
        // CR LF, LF or CR ends a line.
        std::size_t e = text.find_first_of("\r\n", b);
        if (e == std::string_view::npos) e = text.size();
        std::string_view line = text.substr(b, e - b);
        b = e + (e + 1 < text.size() && text[e] == '\r' && text[e + 1] == '\n' ? 2 : 1);
        ++line_no;
        if (!line.empty() && line[0] == '#') {
            finish();
            const std::size_t colon = line.find(':');
            // "#:" is a comment; a line without a colon is no chunk of ours.
            if (colon == std::string_view::npos || colon == 1) continue;
            id = std::string(line.substr(1, colon - 1));
            data = std::string(line.substr(colon + 1));
            chunk_line = line_no;
        } else if (!id.empty()) {
            data += line;  // the chunk runs on
        }
    }
    finish();
    return out;
}

std::optional<PersonRow> aaf_record_row(const AafRecord& a, const std::string& default_group, std::string& why,
                                        std::string& note) {
    note.clear();
    auto field = [](const std::vector<std::string>& v, std::size_t i) { return i < v.size() ? v[i] : std::string(); };
    std::vector<std::string> a93 = a.a93;
    // A record written without its sex field has the date one place early.
    auto is_date = [&](std::size_t i) {
        const auto p = whole_parts(field(a93, i), ".", 3);
        return p && p->size() == 3;
    };
    if (a93.size() == 6 && !is_date(3) && is_date(2))
        a93.insert(a93.begin() + 2, "*");
    const std::string last = field(a93, 0), first = field(a93, 1);
    const auto date = whole_parts(field(a93, 3), ".", 3);
    if (unknown(field(a93, 3)) || !date || date->size() != 3 || !date_exists((*date)[0], (*date)[1], (*date)[2])) {
        why = "без дата или с дата, която не съществува";
        return std::nullopt;
    }
    const auto time = whole_parts(field(a93, 4), ":.", 3);
    if (unknown(field(a93, 4)) || !time || time->size() < 2 || (*time)[0] < 0 || (*time)[0] > 23 ||
        (*time)[1] < 0 || (*time)[1] > 59 || (time->size() == 3 && ((*time)[2] < 0 || (*time)[2] > 59))) {
        why = "без час";
        return std::nullopt;
    }
    const std::optional<double> lat = a.has_b93 ? coordinate(field(a.b93, 1), 'n', 's') : std::nullopt;
    const std::optional<double> lon = a.has_b93 ? coordinate(field(a.b93, 2), 'e', 'w') : std::nullopt;
    if (!lat || !lon) {
        why = "без място (ширина и дължина в #B93)";
        return std::nullopt;
    }
    const double clock_hours = (*time)[0] + (*time)[1] / 60.0 + (time->size() == 3 ? (*time)[2] / 3600.0 : 0.0);
    // The clock's reading as if it were Universal Time, in days.
    const double clock = date_mjd((*date)[0], (*date)[1], (*date)[2], clock_hours);
    std::optional<double> ut;
    const std::string jd_text = field(a.b93, 0);
    if (!unknown(jd_text)) {
        char* end = nullptr;
        const double jd = std::strtod(jd_text.c_str(), &end);
        if (end == jd_text.c_str() || *end != '\0' || !std::isfinite(jd)) {
            why = "с юлиански ден, който не е число";
            return std::nullopt;
        }
        ut = jd - kJdOfMjdZero;
    }
    std::optional<long> offset;  // seconds east
    if (!unknown(field(a.b93, 3))) {
        offset = zone_seconds(field(a.b93, 3));
        if (!offset) {
            why = "с часова зона, която не може да бъде прочетена";
            return std::nullopt;
        }
        // Summer time: hours added to the zone; a letter (or "*") adds none.
        const std::string summer = field(a.b93, 4);
        char* end = nullptr;
        const double h = std::strtod(summer.c_str(), &end);
        if (!summer.empty() && end != summer.c_str() && *end == '\0' && std::isfinite(h) && std::fabs(h) <= 3)
            *offset += std::lround(h * 3600);
        if (ut && std::fabs((clock - *offset / 86400.0) - *ut) * 1440 > 1) {
            why = "с #A93 и #B93, които се различават с повече от минута";
            return std::nullopt;
        }
    } else if (ut) {
        // The zone follows from the clock and the Julian day.
        offset = std::lround((clock - *ut) * 86400);
        if (std::labs(*offset) % 3600 <= 30 || std::labs(*offset) % 3600 >= 3570)
            offset = std::lround(*offset / 3600.0) * 3600;
    } else {
        why = "без часова зона и без юлиански ден";
        return std::nullopt;
    }
    // The Julian day, where given, decides the moment.
    const double moment = ut ? *ut : clock - *offset / 86400.0;
    int zone_hours = 0;
    double local = moment;
    if (*offset % 3600 == 0 && std::labs(*offset) <= 14 * 3600) {
        zone_hours = static_cast<int>(*offset / 3600);
        local = moment + zone_hours / 24.0;
    } else {
        note = "зоната не е цял брой часове: записан е в световно време (зона 0)";
    }
    // Whole minutes, carried into the date.
    local = std::round(local * 1440) / 1440;
    int d = 0, m = 0, y = 0;
    double hour = 0;
    mjd_date(local, d, m, y, hour);
    long minutes = std::lround(hour * 60);
    if (minutes >= 1440) {  // a last rounding of the hour: the next day
        mjd_date(local + 0.5 / 1440, d, m, y, hour);
        minutes = std::lround(hour * 60) % 1440;
    }
    PersonRow r;
    r.changed = true;
    auto put = [&r](const char* column, const std::string& v) { r.cells[person_column(column)] = v; };
    put("OTBORI", a.has_group ? a.group : default_group);
    put("IMENA", unknown(first) ? last : last.empty() || last == "*" ? first : first + " " + last);
    put("Den", std::to_string(d));
    put("Mesec", std::to_string(m));
    put("Godina", std::to_string(y));
    put("Chas", std::to_string(minutes / 60));
    put("Minuta", std::to_string(minutes % 60));
    put("Zona", std::to_string(-zone_hours));
    put("shirina", degrees_minutes(-*lon));  // the fields count east negative
    put("daljina", degrees_minutes(*lat));
    Fields f;
    if (const std::string refused = person_row_fields(r, f); !refused.empty()) {
        why = "с данни, които полетата не приемат (" + refused + ")";
        return std::nullopt;
    }
    return r;
}

std::optional<std::string> format_aaf_record(const PersonRow& r, std::string& why) {
    Fields f;
    if (why = person_row_fields(r, f); !why.empty()) return std::nullopt;
    auto num = [&r](const char* column) { return parse_answer(r.cell(column)).value_or(0); };
    const int day = static_cast<int>(num("Den")), month = static_cast<int>(num("Mesec"));
    const int year = static_cast<int>(num("Godina")), hour = static_cast<int>(num("Chas"));
    const int minute = static_cast<int>(num("Minuta")), zone = static_cast<int>(std::lround(num("Zona")));
    // The name's last word is the surname, as AAF keeps them apart; a name
    // that would not come back the same stays whole.
    const std::string name = aaf_text(r.cell("IMENA"));
    std::string last = name, first;
    const std::size_t space = name.rfind(' ');
    if (space != std::string::npos && space > 0 && name[space - 1] != ' ') {
        first = name.substr(0, space);
        last = name.substr(space + 1);
    }
    const double jd = date_mjd(day, month, year, hour + minute / 60.0 + zone) + kJdOfMjdZero;
    const FieldData fd = read_data(f);
    auto coord = [](double deg, char pos, char neg) {
        const Dms d = dms_rounded_to_minutes(deg);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d%c%02d", d.deg, deg < 0 ? neg : pos, d.min);
        return std::string(buf);
    };
    char buf[160];
    std::string t = "#A93:" + last + "," + first + ",*,";
    std::snprintf(buf, sizeof buf, "%d.%d.%d,%d:%02d,*,*", day, month, year, hour, minute);
    t += buf;
    t += kCrLf;
    // The Julian day to the second, as the definition writes it (seven digits,
    // five decimals); the fields' zone counts east negative, AAF's east positive.
    std::snprintf(buf, sizeof buf, "#B93:%013.5f,%s,%s,%dh%c00,0", jd, coord(fd.fi, 'n', 's').c_str(),
                  coord(-fd.psi * 15, 'e', 'w').c_str(), std::abs(zone), zone <= 0 ? 'e' : 'w');
    t += buf;
    t += kCrLf;
    t += "#ZKGRP:" + aaf_text(r.cell("OTBORI")) + kCrLf;
    return t;
}
