// The house system charts are cast in: the program's own Topocentric formula
// (the default), or one of the systems the ephemeris library computes.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"

enum class HouseSystem { Described, Topocentric, Placidus, Koch, Regiomontanus, Campanus, Porphyry, Equal, WholeSign };

struct HouseSystemInfo {
    HouseSystem system;
    const char* name;     // as scripts write it: "placidus"
    const char* caption;  // the menu's caption, UTF-8
    char letter;          // the library's letter; 0 for the program's own formula
};

// Every system in menu order, the default first.
extern const HouseSystemInfo kHouseSystems[9];
const HouseSystemInfo& house_system_info(HouseSystem system);
std::optional<HouseSystem> house_system_by_name(std::string_view name);

// Cusps of a chart in `system`, with the chart's Ascendant and MC put into
// points 11 and 12.  Arguments as for `houses`.  Where the system is not
// defined (Placidus and Koch beyond the polar circles) the cusps are
// Porphyry's and the fallback is remembered until cleared.
void cast_houses(HouseSystem system, double mjd, double ut, double fi, double psi, CuspArray& cusps,
                 PointArray& points);

bool house_fallback_happened();
void clear_house_fallback();
