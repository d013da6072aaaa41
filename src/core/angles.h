#pragma once
#include <string>

// A directed longitude brought into the circle the way the user-rate
// direction does it: 360 taken off while above 360 and then while at least
// 360, added while negative and then while not above 0.  So exactly 360
// stays 360 and a value raised onto 0 ends at 360.  A remainder stands in for
// the repeated steps (the same result; no endless loop on a huge arc).
double reduce_repeated(double deg);

// The signs' names, Aries first.
inline constexpr const char* kSignNames[12] = {"Овен",  "Телец",    "Близнаци", "Рак",     "Лъв",     "Дева",
                                               "Везни", "Скорпион", "Стрелец",  "Козирог", "Водолей", "Риби"};

// A longitude in degrees as degrees and minutes within its sign, rounded once
// to the minute and carried ("13°27' Лъв"; 29°59.7' of Leo is "00°00' Дева").
std::string sign_position_text(double lon_deg);
