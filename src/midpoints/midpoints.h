// Midpoints of chart points and the force centre of chosen longitudes: the
// computations, the state of their four windows and the commands that fill
// them.  No Qt here; the windows in src/ui show these structs.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"
#include "session/commands.h"
#include "session/windows.h"

struct Session;

// Halfway along the shorter arc between a and b (degrees).  Two points
// exactly 180 apart keep the plain mean (0 and 180 give 90).
double midpoint(double a, double b);
// Angular separation of x and y, 0..180.
double separation(double x, double y);

// The 78 x 78 table of separations between the natal midpoints (rows, from
// `lg`) and the second chart's midpoints (columns, from `sg`); with flag 1 the
// second chart is first turned into right ascension with the latitudes `sb`.
std::string midpoint_aspects(const PointArray& lg, const PointArray& sg, const PointArray& sb, int flag);

// One line per natal point: the second chart's midpoints that stand in an
// aspect range to it.
std::string midpoint_aspect_list(const PointArray& lg_radix, const PointArray& lg_current);

// The 12 x 12 midpoint table of one chart in "Horary" letters: `header` is
// the point glyphs, `rows` one line of twelve cells per point.
struct MidpointGlyphTable {
    std::string header;
    std::string rows;
};
MidpointGlyphTable midpoint_glyph_table(const PointArray& p);
// One cell: degrees in the sign, the sign letter, minutes, two blanks; the
// minutes are rounded once and carried into the degree and sign.
std::string midpoint_cell(double m);

// The force centre of one half of the force-centre window: the direction of
// the sum of unit vectors at the ticked rows' longitudes, in [0, 360);
// nullopt when that sum has no direction (nothing ticked, or points that
// cancel out).  A ticked row counts only when its box holds one finite
// number of degrees (as an input box takes it); see `unreadable_force_row`.
struct ForceRow {
    bool ticked = false;
    std::string_view text;
};
std::optional<double> force_centre(const std::array<ForceRow, 15>& rows);
// The first ticked row (0..14) whose box holds no finite number ("", "abc",
// "nan", "1e400"), or -1: the window refuses to compute with it.
int unreadable_force_row(const std::array<ForceRow, 15>& rows);
// The result box's text for a force centre ("000.0000000", or the message
// that there is no direction).
std::string force_centre_text(const std::optional<double>& r);
inline constexpr const char* kNoDirection = "няма посока";

// The windows.
struct MidpointsWindow {  // the distance table
    bool created = false;
    bool visible = false;  // request to show
    std::string Text1;
};

struct DanniWindow {  // the aspect list
    bool created = false;
    bool visible = false;
    std::string Text1;
};

struct TableMidpointsWindow {  // a glyph table
    bool created = false;
    bool visible = false;
    bool hide = false;  // request to hide (its OK button)
    bool current = false;  // the table of the current chart, not the natal one
    std::string Text1, Text2, Text3;
};

struct ForsePointWindow {
    bool created = false;
    bool visible = false;
    // Natal half: Check1, Text1, result Text3; second-chart half: Check2,
    // Text2, result Text4.  Rows 0..11 are points 1..12, rows 12..14 free.
    std::array<bool, 15> Check1{}, Check2{};
    std::array<std::string, 15> Text1, Text2;
    std::string Text3, Text4;
    bool current_offered = true;  // a current chart was there to fill the second half
};

struct MidpointsPart {
    MidpointsWindow midpoints;
    DanniWindow danni;
    TableMidpointsWindow tablemidpoints;
    ForsePointWindow Forse_point;
};
// The midpoint windows of a Session.
MidpointsPart& midpoints_part(Session& s);
const MidpointsPart& midpoints_part(const Session& s);

// Menu commands and button handlers.
void tab_midpoints(Session& s);
void tabmidpoints1(Session& s);
void midpp(Session& s);      // the main window's Command1
void PPtoRadix(Session& s);  // the main window's Command2
void CombinInfluence(Session& s);
void forse_point_natal(Session& s);    // Forse_point.Command3
void forse_point_current(Session& s);  // Forse_point.Command1

// A force-centre result box's decimal degrees in sign and degrees ("13°27'
// Лъв"); "" while the box holds no number.
std::string result_in_sign(const std::string& result);

// Registration, from the list of subsystems (program/subsystems.cpp).
void add_midpoint_commands(CommandTable& table);
void add_midpoint_windows(WindowTable& table);
