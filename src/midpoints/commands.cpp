// The midpoint commands, the force-centre window's handlers, and the four
// windows in the control table.
#include "chart/chart_state.h"
#include "core/angles.h"
#include "core/textnum.h"
#include "midpoints/midpoints.h"
#include "session/commands.h"
#include "session/session.h"
#include "session/windows.h"

MidpointsPart& midpoints_part(Session& s) { return s.parts.get<MidpointsPart>(); }
const MidpointsPart& midpoints_part(const Session& s) { return s.parts.get<MidpointsPart>(); }

namespace {

void show_glyph_table(Session& s, const PointArray& p, bool current) {
    TableMidpointsWindow& w = midpoints_part(s).tablemidpoints;
    w.current = current;
    w.created = true;
    w.visible = true;
    w.hide = false;
    // Every command replaces all three boxes.
    const MidpointGlyphTable t = midpoint_glyph_table(p);
    w.Text3 = t.header;
    w.Text2 = t.header;
    w.Text1 = t.rows;
}

constexpr const char* kForceTitle = "Силов център";
// The two halves of the force-centre window: the natal chart's, the second chart's.
constexpr const char* kHalfNames[2] = {"Рождени", "Текущи"};
constexpr const char* kRowCaptions[15] = {"Меркурий", "Венера", "Марс",   "Юпитер",   "Сатурн",
                                          "Уран",     "Нептун", "Плутон", "Слънце",   "Луна",
                                          "Ас",       "МС",     "по избор", "по избор", "по избор"};

// One half of the force-centre window.  A ticked row whose box holds no
// number is refused, never read as 0 degrees.
void compute_half(Session& s, const char* half, const std::array<bool, 15>& checks,
                  const std::array<std::string, 15>& texts, std::string& result) {
    std::array<ForceRow, 15> rows;
    for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = {checks[k], texts[k]};
    result.clear();
    if (const int k = unreadable_force_row(rows); k >= 0) {
        s.tell(std::string(half) + ", ред " + std::to_string(k + 1) + " \"" + kRowCaptions[k] +
                   "\": в полето трябва да има число (градуси), а има \"" + texts[k] +
                   "\". Поправете го или махнете отметката.",
               kForceTitle);
        return;
    }
    result = force_centre_text(force_centre(rows));
}

// The midpoint commands read the natal chart, some also the second one: before
// they exist there is nothing to show.
bool have_charts(Session& s, bool second_too, const std::string& what) {
    if (!has_natal_chart(s.st)) {
        s.tell(no_natal_chart_message(what + " се смятат от нея."), "Zodikon");
        return false;
    }
    if (second_too && !has_second_chart(s.st)) {
        s.tell(no_second_chart_message(what + " се смятат от нея."), "Zodikon");
        return false;
    }
    return true;
}

}  // namespace

void tab_midpoints(Session& s) {
    if (!have_charts(s, false, "полупунктовете")) return;
    show_glyph_table(s, s.st.lg_radix, false);
}

void tabmidpoints1(Session& s) {
    if (!have_charts(s, true, "текущите полупунктове")) return;
    show_glyph_table(s, s.st.lg_current, true);
}

void midpp(Session& s) {
    if (!have_charts(s, true, "аспектите между полупунктовете")) return;
    s.List1_visible = false;
    MidpointsWindow& w = midpoints_part(s).midpoints;
    w.created = true;
    w.visible = true;
    w.Text1 = midpoint_aspects(s.st.lg_radix, s.st.lg_current, s.st.sb_chart, s.st.koor_flag);
}

void PPtoRadix(Session& s) {
    if (!have_charts(s, true, "текущите полупунктове")) return;
    DanniWindow& w = midpoints_part(s).danni;
    w.Text1 = midpoint_aspect_list(s.st.lg_radix, s.st.lg_current);
    w.created = true;
    w.visible = true;
}

namespace {

// The force centre's second half from the current chart.
void fill_current_half(Session& s) {
    ForsePointWindow& w = midpoints_part(s).Forse_point;
    w.current_offered = true;
    w.Text4.clear();
    for (int k = 0; k < 15; ++k) {
        w.Check2[k] = k < 12;
        w.Text2[k] = k < 12 ? format_mask(s.st.lg_current[k + 1], "000.0000000") : "";
    }
}

}  // namespace

void CombinInfluence(Session& s) {
    if (!have_charts(s, false, "точките на силовия център")) return;
    ForsePointWindow& w = midpoints_part(s).Forse_point;
    // The rows are refilled: a result of the rows before would not be theirs.
    w.Text3.clear();
    for (int k = 0; k < 15; ++k) {
        w.Check1[k] = k < 12;
        w.Text1[k] = k < 12 ? format_mask(s.st.lg_radix[k + 1], "000.0000000") : "";
    }
    // Without a current chart its half has nothing to show.
    if (has_second_chart(s.st)) {
        fill_current_half(s);
    } else {
        w.current_offered = false;
        w.Text4.clear();
        for (int k = 0; k < 15; ++k) {
            w.Check2[k] = false;
            w.Text2[k].clear();
        }
    }
    w.created = true;
    w.visible = true;
}

std::string result_in_sign(const std::string& result) {
    const std::optional<double> deg = parse_answer(result);
    return deg ? sign_position_text(*deg) : std::string();
}

void forse_point_natal(Session& s) {
    ForsePointWindow& w = midpoints_part(s).Forse_point;
    compute_half(s, kHalfNames[0], w.Check1, w.Text1, w.Text3);
}

void forse_point_current(Session& s) {
    ForsePointWindow& w = midpoints_part(s).Forse_point;
    if (!w.current_offered) {
        if (!has_second_chart(s.st))
            return s.tell(no_second_chart_message("половината \"Текущи\" се попълва от нея."), kForceTitle);
        // A current chart came after the window opened: its half is filled now.
        fill_current_half(s);
    }
    compute_half(s, kHalfNames[1], w.Check2, w.Text2, w.Text4);
}

void add_midpoint_commands(CommandTable& table) {
    table.push_back({"tab_midpoints", tab_midpoints});
    table.push_back({"tabmidpoints1", tabmidpoints1});
    table.push_back({"midpp", midpp});
    table.push_back({"PPtoRadix", PPtoRadix});
    table.push_back({"CombinInfluence", CombinInfluence});
}

namespace {

WindowDef midpoints_window() {
    WindowDef w;
    w.name = "midpoints";
    // Rows: the natal chart's midpoints; columns: the current chart's.
    w.caption = fixed_caption("Полупунктове: редовете РОЖДЕНИ, колоните ТЕКУЩИ");
    w.exists = [](const Session& s) { return midpoints_part(s).midpoints.created; };
    w.controls = {
        text_control("Text1", [](Session& s) -> std::string& { return midpoints_part(s).midpoints.Text1; }),
    };
    return w;
}

WindowDef danni_window() {
    WindowDef w;
    w.name = "danni";
    w.caption = fixed_caption("Текущи данни");
    w.exists = [](const Session& s) { return midpoints_part(s).danni.created; };
    w.controls = {
        text_control("Text1", [](Session& s) -> std::string& { return midpoints_part(s).danni.Text1; }),
    };
    return w;
}

WindowDef tablemidpoints_window() {
    WindowDef w;
    w.name = "tablemidpoints";
    w.caption = [](const Session& s) {
        return std::string(midpoints_part(s).tablemidpoints.current ? "Таблица ТЕКУЩИ полупунктове А/В"
                                                    : "Таблица РОЖДЕНИ полупунктове А/В");
    };
    w.exists = [](const Session& s) { return midpoints_part(s).tablemidpoints.created; };
    w.controls = {
        with_caption(button_control("Command1",
                                    [](Session& s) {
                                        midpoints_part(s).tablemidpoints.hide = true;
                                        midpoints_part(s).tablemidpoints.visible = false;
                                    }),
                     "Добре"),
        text_control("Text3", [](Session& s) -> std::string& { return midpoints_part(s).tablemidpoints.Text3; }, "Horary"),
        text_control("Text2", [](Session& s) -> std::string& { return midpoints_part(s).tablemidpoints.Text2; }, "Horary"),
        text_control("Text1", [](Session& s) -> std::string& { return midpoints_part(s).tablemidpoints.Text1; }, "Horary"),
    };
    return w;
}

// A change of a tick or a longitude makes the half's result stale: it is
// emptied until "Изчисли" is pressed again.
Control clearing_result(int half, Control c) {
    c.write = [half, read = c.read, write = std::move(c.write)](Session& s, const std::string& value) {
        const std::string before = read(s);
        std::string why = write(s, value);
        if (why.empty() && read(s) != before) (half == 1 ? midpoints_part(s).Forse_point.Text3 : midpoints_part(s).Forse_point.Text4).clear();
        return why;
    };
    return c;
}

WindowDef forse_point_window() {
    WindowDef w;
    w.name = "Forse_point";
    w.caption = fixed_caption("Чувствителни Точки (Комбинирано влияние на силовия център)");
    w.exists = [](const Session& s) { return midpoints_part(s).Forse_point.created; };
    for (int half = 1; half <= 2; ++half) {
        for (int k = 0; k < 15; ++k) {
            const std::string index = "(" + std::to_string(k) + ")";
            // Each row's check box is named by its point.
            w.controls.push_back(clearing_result(
                half, with_caption(check_control("Check" + std::to_string(half) + index,
                                                 [half, k](Session& s) -> bool& {
                                                     return (half == 1 ? midpoints_part(s).Forse_point.Check1 : midpoints_part(s).Forse_point.Check2)[k];
                                                 }),
                                   kRowCaptions[k])));
            w.controls.push_back(clearing_result(half, text_control("Text" + std::to_string(half) + index,
                                                                    [half, k](Session& s) -> std::string& {
                                                                        return (half == 1 ? midpoints_part(s).Forse_point.Text1
                                                                                          : midpoints_part(s).Forse_point.Text2)[k];
                                                                    })));
        }
    }
    w.controls.push_back(text_control("Text3", [](Session& s) -> std::string& { return midpoints_part(s).Forse_point.Text3; }));
    w.controls.push_back(text_control("Text4", [](Session& s) -> std::string& { return midpoints_part(s).Forse_point.Text4; }));
    // Each result also in sign and degrees, as an astrologer reads it.
    w.controls.push_back(label_control("lblSign1", [](const Session& s) { return result_in_sign(midpoints_part(s).Forse_point.Text3); }));
    w.controls.push_back(label_control("lblSign2", [](const Session& s) { return result_in_sign(midpoints_part(s).Forse_point.Text4); }));
    w.controls.push_back(with_caption(button_control("Command3", forse_point_natal), "Изчисли"));
    w.controls.push_back(with_caption(button_control("Command1", forse_point_current), "Изчисли"));
    // The halves' frames.
    w.controls.push_back(captioned("Frame1", ControlKind::Frame, kHalfNames[0]));
    w.controls.push_back(captioned("Frame2", ControlKind::Frame, kHalfNames[1]));
    return w;
}

}  // namespace

void add_midpoint_windows(WindowTable& table) {
    table.push_back(midpoints_window());
    table.push_back(danni_window());
    table.push_back(tablemidpoints_window());
    table.push_back(forse_point_window());
}
