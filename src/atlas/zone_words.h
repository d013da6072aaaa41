// Moments and zone offsets in words and in the fields' terms: what the place
// window and the kept place say about the zone in force.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "atlas/zones.h"

// The program's MJD (JD - 2415020) of 1970-01-01 00:00.
inline constexpr double kMjdOf1970 = 25567.5;
inline constexpr std::int64_t kSecondsPerDay = 86400;

// a / b rounded towards minus infinity.
std::int64_t floor_div(std::int64_t a, std::int64_t b);
// "07", "-3"
std::string two_digits(std::int64_t n);
// Seconds from 1970-01-01 00:00 of a clock as "01.07.1985 12.00"; seconds
// only where there are any.
std::string moment_text(std::int64_t seconds);
// An offset from Universal Time: "+1:56:56", "+5:30", "-3".
std::string offset_text(int seconds);
bool whole_hours(const ZoneOffset& o);
// The zone field's text for an offset of whole hours (east negative).
std::string zone_field(const ZoneOffset& o);
// Mean solar time of a place (LMT, or the mean time of a town, IMT, BMT ...)
// before a country took standard time.
bool mean_time(const ZoneOffset& o);
// "лятно часово време (EEST), зона -3"; "местно средно време +1:56:56 (IMT)"
std::string offset_words(const ZoneOffset& o);
// A local time the clocks skipped, and what came of it (`outcome`).
std::string gap_message(const std::string& zone, std::int64_t local, const LocalInZone& at,
                        const char* outcome = "Нищо не е записано.");
// Why a moment went into the fields as Universal Time, zone 0.
std::string universal_time_message(const std::string& zone, std::int64_t local, const ZoneOffset& in_force);
std::int64_t rounded_to_minute(std::int64_t seconds);
// The offset of `zone` at a moment of Universal Time (seconds from 1970).
std::optional<ZoneOffset> offset_at_universal(const std::string& zone, std::int64_t ut);
