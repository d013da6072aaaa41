// The rate questions of the user direction and progression; the year tables
// ask the same.
#pragma once

inline constexpr const char* kUserDirectionPrompt =
    "Въведи стъпка за дирекция          за година- 1, за месец - 12, за профекция -30 и т.н. Въведи знак (-) пред "
    "числото  за обратна дирекция";
inline constexpr const char* kUserDirectionTitle = "Произволна дирекция";
inline constexpr const char* kUserProgressionPrompt =
    "Въведи стъпка за прогресия          за година-365.25, за месец - 30.4375, за седмица -7.024 и т.н. Въведи "
    "знак (-) пред числото  за обратна прогресия";
inline constexpr const char* kUserProgressionTitle = "Произволна прогресия";

// Limits of the rates, for the charts and the year tables alike: a direction
// runs at most ten turns a year; a progression at least one day of life per
// day of ephemeris.
inline constexpr double kMaxDirectionRateDeg = 3600;
inline constexpr double kMinProgressionRateDays = 1;
inline constexpr const char* kDirectionRateLimitMessage =
    "Стъпката на дирекцията може да е най-много 3600 градуса за година.";
inline constexpr const char* kProgressionRateLimitMessage =
    "Стъпката на прогресията трябва да е поне 1 ден от живота за 1 ден.";
