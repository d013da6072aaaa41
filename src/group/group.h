// The group chart ("A+B+C+...+Z"): each member's natal chart is added to
// running sums of unit vectors; the merge turns the sums into mean directions
// and shows them as the natal chart.
#pragma once
#include <string>
#include "session/commands.h"

struct Session;

// The angle in degrees, in (-180, 180], whose sine has the sign of `s` and
// whose cosine has the sign of `c` (two-argument arctangent).
double atan_deg(double s, double c);

// Menu commands.
void input_natal(Session& s);  // add the person in the fields
void compose_all(Session& s);  // merge: the group's mean chart becomes the natal chart
void zero_input(Session& s);   // empty the sums

// "Досега са въведени  2 хороскопа!"
std::string group_count_message(int n);
inline constexpr const char* kNoMembersMessage = "Няма въведени хороскопи";

// Registration, from the list of subsystems (program/subsystems.cpp).
void add_group_commands(CommandTable& table);
