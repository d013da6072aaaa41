// Status T1-T2: the weighted aspects a moving chart (the transiting sky, the
// natal chart directed one degree per year, or both) makes to each natal
// point, step by step over an interval; the dialog that asks for the
// interval, the status file and the chart of the selected points.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/ephemeris.h"
#include "core/types.h"
#include "drawing/display_list.h"
#include "session/commands.h"
#include "session/windows.h"

struct Session;

// Technique code `tr_flag`.
inline constexpr int kStatusTransits = 1;
inline constexpr int kStatusDirections = 2;
inline constexpr int kStatusBoth = 3;
// Rows 0..knum of the status table; the table's fixed size in the dialog's words.
inline constexpr int kMaxStatusSteps = 1200;

inline constexpr const char* kStatusParamsFileName = "status_d$.txt";
inline constexpr const char* kStatusFileName = "status_d.txt";

// One row of `sstatus`: the status of natal points 1..12 (slots 0 and 13 spare).
using StatusRow = PointArray;
using StatusTable = std::vector<StatusRow>;

// What the dialog hands to the status window through "status_d$.txt".
struct StatusParams {
    double mjdt1 = 0, mjdt2 = 0;
    int knum = 0, tr_flag = kStatusTransits, teglo_flag = 1, sila_flag = 0;
    std::array<int, 13> izbor{};  // slots 1..12: 1 when the point is charted
};

// `status` (1..12) from natal `lg` and moving `sg` longitudes.
void status1(const PointArray& lg, const PointArray& sg, PointArray& status, int tr_flag, int teglo_flag,
             int sila_flag);

// The transiting chart at `mjd` (dynamical time): bodies 1..10 from
// `planets`, the Ascendant and MC into 11 and 12 for the moment's Universal
// Time (delta T of `kind`) at latitude `fi` (degrees) and longitude `psi`
// (hours, east negative).
void transit_points(double mjd, double fi, double psi, PointArray& sg, PointArray& sb, CuspArray& shouse,
                    DeltaT kind = DeltaT::Described);

// Fills rows 0..knum of `sstatus` (resized to knum + 1).  `fi` and `psi`
// place the transiting Ascendant and MC.
void statust1t2(const PointArray& lg, StatusTable& sstatus, int tr_flag, int teglo_flag, int sila_flag,
                double mjdold, double mjdt1, double mjdt2, int knum, double fi, double psi,
                DeltaT kind = DeltaT::Described);

// Time label of an instant: "dd-mm-yyyy hh:mm", rounded once to the minute
// and carried (3.6 seconds before midnight is the next day's 00:00).  The
// file form has eight blanks after the minutes.
std::string status_time_label(double mjd, bool file_form = false);

// A status as the file writes it: Format(v, "#00.0   ").
std::string status_value_text(double v);

// "status_d.txt": one line per row, label and the twelve statuses, CR LF.
std::string zapis_file(double mjdt1, double mjdt2, const StatusTable& sstatus, int knum);

// "status_d$.txt" as the dialog writes it.
std::string status_params_text(const StatusParams& p);

// Series names by point index 1..12.
extern const std::array<const char*, 13> kStatusSeriesNames;

// The table handed to the chart: the time labels of rows 0..knum and one
// series per selected point in point order, with values for rows 1..knum
// (row 0 holds only the first label).
struct StatusChart {
    struct Series {
        int point = 0;
        std::string name;
        std::vector<double> values;  // rows 1..knum
    };
    std::vector<std::string> labels;
    // The labels a person reads under the chart: the same steps in the local
    // time of the dialog's zone (the labels above are on the dynamical scale
    // the file keeps).  Equal to `labels` until a zone is known.
    std::vector<std::string> axis_labels;
    // Who, over which period, by which technique: the chart's title, printed with it.
    std::string heading;
    std::vector<Series> series;
    // First-level labels of data columns 1..12: the series names, then " ".
    std::array<std::string, 13> column_labels;
};
StatusChart graph_stat(const StatusTable& sstatus, const std::array<int, 13>& izbor, double mjdt1, double mjdt2,
                       int knum);

// The label of an instant of the status scale (local time plus zone plus
// delta T of `kind`, as the dialog made it) in the local time of `zone`: the
// time the dialog was typed in.
std::string status_local_label(double mjd, int zone, DeltaT kind = DeltaT::Described);
// The chart's axis labels and heading for the dialog's zone and the person's name.
void set_status_local_time(StatusChart& chart, const StatusParams& p, int zone, const std::string& name,
                           DeltaT kind = DeltaT::Described);

// Series colours by series order, shared by the window and the picture.
Rgb status_series_color(int series_index);
// Which rows get a label on a time axis of `rows` rows: at most `max_labels`
// evenly spaced, the first and last included.
std::vector<int> status_axis_rows(int rows, int max_labels);

// The chart as a drawing (axes, time labels, zero line, series, legend) in a
// square of 1000 x 1000 user units, for picture files.
DisplayList draw_status_chart(const StatusChart& chart);

// The dialog `Dialogt1t2`: its controls' values by their names.
struct Dialogt1t2State {
    bool created = false;
    bool visible = false;      // a request to show the dialog
    bool hide_request = false; // a request to hide it (OK done, Cancel)
    std::string Text1 = "2006", Text2 = "08", Text3 = "31", Text4 = "23", Text5 = "55";
    std::string Text6 = "2006", Text7 = "09", Text8 = "30", Text9 = "23", Text10 = "58";
    std::string Text11 = "1200", Text12 = "-2";
    bool Option1 = false, Option2 = true, Option3 = false;
    bool Check1 = true, Check2 = false;
    // Point p's check box: Check8..Check15 for points 1..8, Check4..Check7 for 9..12.
    std::array<bool, 13> point_checked{};
};
// The check box of point p (1..12), e.g. "Check8" for Mercury.
std::string status_point_check_name(int point);

// The status window `formt1t2`.
struct Formt1t2State {
    bool created = false;
    bool visible = false;  // a request to show the window
    StatusParams params;
    StatusTable sstatus;
    StatusChart chart;
    int runs = 0;          // computations so far: each one redraws the chart
};

struct StatusPart {
    Dialogt1t2State Dialogt1t2;
    Formt1t2State formt1t2;
};
// The status windows of a Session.
StatusPart& status_part(Session& s);
const StatusPart& status_part(const Session& s);

// Menu command and the dialog's buttons.
void direct1t2(Session& s);
void Dialogt1t2_Command1(Session& s);
void Dialogt1t2_CancelButton(Session& s);

// Registration, from the list of subsystems (program/subsystems.cpp).
void add_status_commands(CommandTable& table);
void add_status_windows(WindowTable& table);
