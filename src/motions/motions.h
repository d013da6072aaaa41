// The commands of the menu "Движ&ения": directions, progressions, transits,
// solar and lunar returns and harmonics.  Each computes the second chart
// (lg_current, house_current, speed_current, sb_chart) from the stored natal
// chart and the moment of the input fields, lists it and draws it around the
// natal chart.
//
// The procedures take the chart state for the arrays they use as working
// storage (sb_chart, lg_current_next, lg_radix, house_radix); `sg`, `vsg` and
// `shouse` may be arrays of that same state.
#pragma once
#include <string>

#include "chart/chart_state.h"
#include "core/angles.h"
#include "core/types.h"
#include "session/rate_prompts.h"
#include "session/session.h"
#include "session/commands.h"

// One degree per year of life: bodies 1..10 of the natal moment moved by the
// arc, the angles from the cusps of the date mjdold + arc (in days).
void direction(ChartState& st, int rflag, double mjdold, double mjdnew, double tgrold, int zoneold,
               double psiold, double fiold, PointArray& sg, CuspArray& shouse);
// House-proportional directions: each body keeps its fraction of its natal
// house within the directed houses.  Also closes the natal cusp circle in
// house_radix slot 12.
void direchouse(ChartState& st, int rflag, double mjdold, double mjdnew, double tgrold, int zoneold,
                double psiold, double fiold, PointArray& sg, CuspArray& shouse);
// `dugdir` degrees per year of life.
void userdirection(ChartState& st, int rflag, double dugdir, double mjdold, double mjdnew, double tgrold,
                   int zoneold, double psiold, double fiold, PointArray& sg, CuspArray& shouse);

// One day of ephemeris after (rflag +1) or before (-1) birth per 365.25 days
// of life; daily motions into `vsg`.
void progression(ChartState& st, int rflag, double mjdold, double mjdnew, PointArray& sg, PointArray& vsg,
                 CuspArray& shouse, double tgrold, int zoneold, double psiold, double fiold);
// One day of ephemeris per `userdug` days of life (userdug must not be 0).
void userprog(ChartState& st, int rflag, double userdug, double mjdold, double mjdnew, PointArray& sg,
              PointArray& vsg, CuspArray& shouse, double tgrold, int zoneold, double psiold, double fiold);

// The sky at `t` (lg_current, lg_current_next one day later, sb_chart) with
// the cusps for Universal-Time hour `ut` at the given place (house_current,
// points 11 and 12 from them).  Daily motions are left to the caller.
void cast_transit(ChartState& st, double t, double ut, double fi, double psi);

// Directed longitudes brought into the circle once each way, as `direction`
// and the solar and lunar arcs do; `userdirection` uses reduce_repeated
// (core/angles.h).
double reduce_once(double deg);

// The return search: the moment near `start_mjd` at which body `p` (9 Sun,
// 10 Moon) stands at `natal_deg`.  Fills `now` (positions at the moment),
// `next` (a moment just after, for the sign of the motion) and `sb`.
// False when the search gives up.
struct ReturnSearch {
    double mjd = 0;
    int iterations = 0;
    bool found = false;
};
ReturnSearch search_return(int p, double natal_deg, double start_mjd, PointArray& now, PointArray& next,
                           PointArray& sb);
inline constexpr double kReturnStepDays = 1e-5;
inline constexpr double kReturnToleranceDeg = 1e-8;
inline constexpr int kReturnMaxIterations = 100;

// Writes the local date and time of the dynamical-time moment `mjd` into the
// year, month, day and hour fields, rounded to the minute, so that reading
// the fields back with `zone` (and delta T of `kind`) gives the moment again.
void write_moment_fields(Fields& f, double mjd, int zone, DeltaT kind = DeltaT::Described);

// What the motion commands remember within a Session.
struct MotionsPart {
    bool return_zone_told = false;  // a return without an atlas place said its zone once
};
MotionsPart& motions_part(Session& s);

// Menu commands.
void DDirection(Session& s);
void RDirection(Session& s);
void DDirhouse(Session& s);
void RDirhouse(Session& s);
void ddirec_sun(Session& s);
void rdirec_sun(Session& s);
void ddirec_moon(Session& s);
void rdirec_moon(Session& s);
void user_direction(Session& s);
void DProgression(Session& s);
void RProgression(Session& s);
void user_progression(Session& s);
void DTransit(Session& s);
void RTransit(Session& s);
void sun_revol(Session& s);
void moon_revol(Session& s);
void dharmon(Session& s);
void rharmon(Session& s);

// Commits a computed second chart to the session: the listing of the second
// chart against the natal chart and the wheel with the outer ring, and, with
// `command` (its menu name), the chart's label from the fields.  False
// (nothing changed) when the chart holds a value that is not finite or a
// position outside the ephemeris.
bool show_second_chart(Session& s, const ChartState& computed, const char* command = nullptr);

// Texts of the input boxes (the rate questions are in session/rate_prompts.h).
inline constexpr const char* kHarmonicPrompt = "Въведи число от 1 до 999, може и дробно ";
inline constexpr const char* kHarmonicTitle = "Въведи номер на хармониката ";
inline constexpr const char* kHouseOriginPrompt = "Въведи номер 1 от ASC  и 2 от МС ";
inline constexpr const char* kHouseOriginTitle = "Изчисляване на началото на домовете 1 от ASC  и 2 от МС ";

// Registration, from the list of subsystems (program/subsystems.cpp).
void add_motion_commands(CommandTable& table);
