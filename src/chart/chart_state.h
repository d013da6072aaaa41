// The main window's chart state: the natal chart, the second (current) chart
// and the shared scratch arrays, by the names every command uses.
#pragma once
#include <string>

#include "core/ephemeris.h"
#include "core/house_systems.h"
#include "core/types.h"

struct ChartState {
    PointArray lg_radix{}, lg_current{}, sb_chart{};
    PointArray lg_radix_next{}, lg_current_next{};
    PointArray speed_radix{}, speed_current{};
    PointArray ra_radix{}, decl_radix{};
    CuspArray house_radix{}, house_current{};
    CuspArray ra_house{}, decl_house{};
    // Group-chart sums.
    PointArray egr_sin_lg{}, egr_cos_lg{}, egr_sin_house{}, egr_cos_house{}, egr_count{};
    int egr_n = 0;  // members entered since the last clearing

    double mjd_radix = 0;
    int yy_radix = 0, mm_radix = 0, dd_radix = 0, zone_radix = 0;
    double tgr_radix = 0, fi_radix = 0, psi_radix = 0;
    double tgr_current = 0;
    int koor_flag = 0;  // 0 ecliptic, 1 equatorial listing
    // The house system chart commands cast their cusps in (a setting).
    HouseSystem house_system = HouseSystem::Described;
    // The delta T every chart moment is formed with (a setting).
    DeltaT delta_t_kind = DeltaT::Described;

    bool operator==(const ChartState&) const = default;
};

// Whether every value of the state is a finite number: no command stores a
// chart that is not.
bool chart_is_finite(const ChartState& st);
// Every longitude of the state (points, next-day points, cusps, right
// ascensions, and the angles' slots of the speed arrays) brought into [0, 360).
void keep_longitudes_in_circle(ChartState& st);

inline constexpr const char* kNotFiniteMessage =
    "Изчислението не даде числа (стойностите са безкрайни или неопределени): нищо не е променено.";

// Whether this run holds a natal chart (the natal command, the group merge or
// the current chart taken over as natal filled `lg_radix`) and a second chart
// (a motion command filled `lg_current`).  No chart has all twelve points at
// exactly 0 degrees, the state before any command.
bool has_natal_chart(const ChartState& st);
bool has_second_chart(const ChartState& st);
// What a command that needs the chart says instead: `why` tells what it
// would do with it.
std::string no_natal_chart_message(const std::string& why);
std::string no_second_chart_message(const std::string& why);
