#pragma once
#include <array>

// Point arrays: slots 1..12 by point index (1 Mercury .. 8 Pluto, 9 Sun,
// 10 Moon, 11 Ascendant, 12 MC); slots 0 and 13 are spare.
using PointArray = std::array<double, 14>;
// Cusp arrays: slot k holds the cusp of house ((k + 9) mod 12) + 1, so slot 0
// is the MC and slot 3 the Ascendant; slot 12 is working storage.
using CuspArray = std::array<double, 13>;

inline constexpr int kSun = 9;
inline constexpr int kMoon = 10;
inline constexpr int kAscendant = 11;
inline constexpr int kMc = 12;
