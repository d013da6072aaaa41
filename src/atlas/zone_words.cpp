#include "atlas/zone_words.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/ephemeris.h"

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string two_digits(std::int64_t n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(n));
    return buf;
}

// "01.07.1985 12.00"; seconds only where there are any.
std::string moment_text(std::int64_t seconds) {
    const std::int64_t days = floor_div(seconds, kSecondsPerDay);
    const std::int64_t in_day = seconds - days * kSecondsPerDay;
    int day = 0, month = 0, year = 0;
    double hour = 0;
    mjd_date(static_cast<double>(days) + kMjdOf1970 + 0.5, day, month, year, hour);
    std::string t = two_digits(day) + "." + two_digits(month) + "." + std::to_string(year) + " " +
                    two_digits(in_day / 3600) + "." + two_digits(in_day / 60 % 60);
    if (in_day % 60 != 0) t += ":" + two_digits(in_day % 60);
    return t;
}

// "+1:56:56", "+5:30", "-3"
std::string offset_text(int seconds) {
    const int a = std::abs(seconds);
    std::string t = std::string(seconds < 0 ? "-" : "+") + std::to_string(a / 3600);
    if (a % 3600 != 0) t += ":" + two_digits(a / 60 % 60);
    if (a % 60 != 0) t += ":" + two_digits(a % 60);
    return t;
}

bool whole_hours(const ZoneOffset& o) { return o.offset_seconds % 3600 == 0; }

std::string zone_field(const ZoneOffset& o) { return std::to_string(-o.offset_seconds / 3600); }

// Mean solar time of a place (LMT, or the mean time of a town, IMT, BMT ...)
// before a country took standard time.
bool mean_time(const ZoneOffset& o) {
    return !whole_hours(o) && o.abbrev.size() >= 2 && o.abbrev.ends_with("MT");
}

// "лятно часово време (EEST), зона -3"; "местно средно време +1:56:56 (IMT)"
std::string offset_words(const ZoneOffset& o) {
    if (whole_hours(o))
        return std::string(o.summer ? "лятно" : "стандартно") + " часово време (" + o.abbrev + "), зона " +
               zone_field(o);
    return std::string(mean_time(o) ? "местно средно време " : o.summer ? "лятно часово време " : "часово време ") +
           offset_text(o.offset_seconds) + " (" + o.abbrev + ")";
}

std::string gap_message(const std::string& zone, std::int64_t local, const LocalInZone& at,
                        const char* outcome) {
    return "Местното време " + moment_text(local) + " не е съществувало в зона " + zone + ": часовникът е бил " +
           "преместен от " + moment_text(at.gap_begin) + " на " + moment_text(at.gap_end) + " (" + at.first.abbrev +
           " -> " + at.second.abbrev + "). " + outcome;
}

std::string universal_time_message(const std::string& zone, std::int64_t local, const ZoneOffset& in_force) {
    return "В " + zone + " на " + moment_text(local) + " е " + offset_words(in_force) +
           ", а зоната се въвежда в цели часове: датата и часът са записани в универсално време (UT), зона 0.";
}

std::int64_t rounded_to_minute(std::int64_t seconds) { return floor_div(seconds + 30, 60) * 60; }

// The offset of `zone` at a moment of Universal Time (seconds from 1970): the
// one whose local time maps back to the moment.  The candidates are the
// offsets in force around it, which a zone changes at most twice a day.
std::optional<ZoneOffset> offset_at_universal(const std::string& zone, std::int64_t ut) {
    constexpr std::int64_t kStep = 6 * 3600;
    for (int k = 0; k <= 8; ++k) {
        const std::int64_t probe = ut + (k % 2 ? 1 : -1) * ((k + 1) / 2) * kStep;
        const std::optional<LocalInZone> around = zone_at_local(zone, probe);
        if (!around) return std::nullopt;
        for (const ZoneOffset& c : {around->first, around->second}) {
            const std::optional<LocalInZone> back = zone_at_local(zone, ut + c.offset_seconds);
            if (!back || back->kind == LocalInZone::Skipped) continue;
            if (back->first.offset_seconds == c.offset_seconds) return back->first;
            if (back->kind == LocalInZone::Repeated && back->second.offset_seconds == c.offset_seconds)
                return back->second;
        }
    }
    return std::nullopt;
}
