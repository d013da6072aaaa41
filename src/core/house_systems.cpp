/*
 * Casts a chart's cusps, Ascendant and MC either with the program's own formula or through the
 * ephemeris library. The table's letter decides: 0 leads to houses, another letter to
 * library_houses. A fallback sets a flag shared by later casts, so clear it first and ask after
 * the last chart.
 */
#include "core/house_systems.h"

#include "core/astro32.h"
#include "core/ephemeris.h"
#include "core/houses.h"

const HouseSystemInfo kHouseSystems[9] = {
    {HouseSystem::Described, "described", "Топоцентрични", 0},
    {HouseSystem::Topocentric, "topocentric", "Топоцентрични (Swiss Ephemeris)", 'T'},
    {HouseSystem::Placidus, "placidus", "Плацидус", 'P'},
    {HouseSystem::Koch, "koch", "Кох", 'K'},
    {HouseSystem::Regiomontanus, "regiomontanus", "Региомонтанус", 'R'},
    {HouseSystem::Campanus, "campanus", "Кампанус", 'C'},
    {HouseSystem::Porphyry, "porphyry", "Порфирий", 'O'},
    {HouseSystem::Equal, "equal", "Равни (от Асцендента)", 'E'},
    {HouseSystem::WholeSign, "whole", "Цели знаци", 'W'},
};

const HouseSystemInfo& house_system_info(HouseSystem system) {
    for (const HouseSystemInfo& h : kHouseSystems)
        if (h.system == system) return h;
    return kHouseSystems[0];
}

std::optional<HouseSystem> house_system_by_name(std::string_view name) {
    for (const HouseSystemInfo& h : kHouseSystems)
        if (name == h.name) return h.system;
    return std::nullopt;
}

namespace {

bool g_fallback = false;

constexpr double kJdMinusMjd = 2415020.0;

}  // namespace

bool house_fallback_happened() { return g_fallback; }
void clear_house_fallback() { g_fallback = false; }

void cast_houses(HouseSystem system, double mjd, double ut, double fi, double psi, CuspArray& cusps,
                 PointArray& points) {
    const char letter = house_system_info(system).letter;
    if (letter == 0) {
        houses(mjd, ut, fi, psi, cusps);
        points[kAscendant] = cusps[3];
        points[kMc] = cusps[0];
        return;
    }
    // The Universal Time of the chart: its date's 0h, as the program's own
    // formula counts it, plus the hour.
    const double jd_ut = kJdMinusMjd + Int(mjd - ut / 24) + 0.5 + ut / 24;
    double c[13] = {}, ascmc[10] = {};
    // The sign turns because psi counts east as negative hours: -2 becomes 30 degrees east.
    if (!library_houses(jd_ut, fi, -15 * psi, letter, c, ascmc)) g_fallback = true;
    // Slot k holds the cusp of house ((k + 9) mod 12) + 1.
    for (int k = 0; k < 12; ++k) cusps[k] = c[(k + 9) % 12 + 1];
    // Taken from the library's own angles, since in whole signs the first cusp is not the
    // Ascendant.
    points[kAscendant] = ascmc[0];
    points[kMc] = ascmc[1];
}
