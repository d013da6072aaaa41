// All state of one run: chart state, the input fields, what the windows show,
// and the front end's dialogs and clock.  Every menu command works on it.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_state.h"
#include "drawing/display_list.h"
#include "drawing/wheel.h"
#include "session/dialogs.h"
#include "session/fields.h"
#include "session/kept_place.h"
#include "session/parts.h"

// What the wheel was last drawn from.
struct WheelInputs {
    bool drawn = false;
    CuspArray shouse{};
    PointArray lg{}, vlg{}, sg{}, vsg{};
    int cur_flag = 0;
};

// A reading of the computer's clock: the local date and time and the local
// offset from Universal Time in minutes, east positive (Bulgarian winter
// time +120, summer time +180).
struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    int utc_offset_minutes = 120;
};

// What a chart was computed from, kept with it for the report and the
// pictures: the fields may change (or "Сега" refill them) after it.
struct ChartLabel {
    bool set = false;
    std::string name;
    std::string place;      // the atlas place the fields came from, else ""
    std::string technique;  // the second chart's menu path, "Транзити — Прави"
    int yy = 0, mm = 0, dd = 0;
    double tgr = 0;  // local decimal hour
    int zone = 0;    // whole hours, east negative
    double psi = 0, fi = 0;
    bool house_fallback = false;  // Porphyry stood in for the chosen system
    HouseSystem house_system = HouseSystem::Described;  // the settings it was cast with
    DeltaT delta_t_kind = DeltaT::Described;
    PointArray sb{};  // the chart's latitudes: sb_chart is every command's scratch
    // Where the place window wrote the moment in Universal Time (its zone's
    // offset was no whole hours): that offset, east positive, and whether it
    // was the place's mean solar time.
    int local_offset_seconds = 0;
    bool mean_time = false;
};

struct Session {
    ChartState st;
    Fields fields;
    ChartLabel radix_label, current_label;

    // Main-window panes, exactly as held (glyph letters, CR LF).
    std::string Text1, Text9, Text10;
    std::string Label4 = "РОЖДЕНИ    ЕКЛИПТИЧНИ КООРДИНАТИ   ТЕКУЩИ";
    bool Text1_current = false;  // Text1 lists the current chart ("Графика" -> "Текущ")
    bool List1_visible = false;
    std::vector<std::string> List1_items;  // the list over the wheel
    bool eqlipt_checked = true, ekvator_checked = false;
    bool copyc_checked = true;

    DisplayList wheel;     // Picture1
    AspectOrbs orbs = kDefaultOrbs;  // the wheel's aspect orbs (a setting)
    WheelInputs wheel_inputs;
    // Where nothing shows the wheel as it changes (a batch run), it is drawn
    // when it is first asked for (wheel_picture) rather than by every chart.
    bool wheel_on_demand = false;
    bool wheel_pending = false;  // `wheel` is behind `wheel_inputs` and the orbs
    std::optional<KeptPlace> kept_place;  // the place the fields were last given
    // Each subsystem's own state (its windows, what it remembers).
    Parts parts;

    Dialogs* dialogs = nullptr;
    std::function<LocalTime()> clock;
    std::filesystem::path workdir = ".";  // where natal$.txt and friends go

    // Helpers for commands.
    std::optional<std::string> ask(const InputRequest& request) const;
    std::optional<std::string> ask_file(const FileRequest& request) const;
    void tell(const std::string& text, const std::string& title = "Zodikon") const;
    Choice ask_yes_no_cancel(const std::string& text, const std::string& title) const;
};

// Start-up: name, field defaults, then the now command.
void start_session(Session& s);
