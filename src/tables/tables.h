// The time tables shown in the table window: directions and progressions for
// the year, transits for the day, ephemerides for the month and the year.
#pragma once
#include <string>

#include "core/types.h"
#include "session/rate_prompts.h"
#include "session/session.h"
#include "session/commands.h"
#include "session/windows.h"

// The table window: created on first use, reused by every table command.
struct TableWindow {
    bool created = false;
    bool visible = false;
    std::string caption = "Efemeridi";
    std::string font = "Horary";
    int font_size = 9;
    std::string text;
    std::string person;  // the name field when the table was made
    int runs = 0;  // table commands so far: each one replaces what the window shows
};

struct TablesPart {
    TableWindow Form11;
};
// The table window of a Session.
TablesPart& tables_part(Session& s);
const TablesPart& tables_part(const Session& s);

// Menu commands.
void dir_year(Session& s);
void prog_year(Session& s);
void prog_prog(Session& s);
void trans_year(Session& s);
void trans_trans(Session& s);
void efemerm(Session& s);
void efemeryear(Session& s);

// The table window is created on first use and shown again by every table.
void show_table_window(Session& s);
// A timing table in the table window: the font switched to "Courier", the
// caption set, the first line with CR LF, the window shown, then the table.
void show_timing_table(Session& s, const std::string& caption, const std::string& first_line,
                       const std::string& table);

// Whether the ephemeris covers every moment from `first` to `last` (MJD,
// dynamical time); when not, the session is told that nothing is computed.
// Each table asks this of the span it will reach before computing.
bool table_span_covered(Session& s, double first, double last);

// One ephemeris line (122 characters, no line end) for the longitudes in
// slots 1..10 of `lg`.
std::string ephemeris_line(int day, int month, int year, const PointArray& lg);

// Texts of the input boxes and windows.
inline constexpr const char* kTableFont = "Courier";
// The ephemerides write sign and body glyph letters: they are shown as
// symbols whatever table the window showed before.
inline constexpr const char* kGlyphTableFont = "Horary";
inline constexpr const char* kEphemerisHeader =
    "    DATE               б              в                г               д               е                 ж    "
    "            з               и              а             й ";

// The span a table's lines cover, "01-01-1985 – 31-12-1985" from the first
// and the last line that starts with a date ("" where none does).
std::string table_period(const std::string& text);

// Registration, from the list of subsystems (program/subsystems.cpp).
void add_table_commands(CommandTable& table);
void add_table_windows(WindowTable& table);
