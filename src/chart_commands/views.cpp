#include "chart_commands/chart_commands.h"
#include "session/labels.h"
#include "session/panes.h"
#include "session/session.h"

void graph_radix(Session& s) {
    ChartState& st = s.st;
    // Unlike the natal command: no fields read, no natal$.txt, the list box
    // stays as it is.
    compute_natal_chart(s);
    printr_koor(s, st.lg_radix, st.sb_chart, st.house_radix);
    draw_wheel(s, st.house_radix, st.lg_radix, st.speed_radix, st.lg_radix, st.speed_radix, 0);
}

void graph_current(Session& s) {
    ChartState& st = s.st;
    printr_koor(s, st.lg_current, st.sb_chart, st.house_current);
    s.Text1_current = true;
    s.Label4 = listing_heading(s);
    draw_wheel(s, st.house_current, st.lg_current, st.speed_current, st.lg_current, st.speed_current, 0);
}

void Graph_radcur(Session& s) {
    ChartState& st = s.st;
    print_koor(s, st.lg_radix, st.sb_chart, st.house_current);
    draw_wheel(s, st.house_radix, st.lg_radix, st.speed_radix, st.lg_current, st.speed_current, 1);
}

void Graph_curtorad(Session& s) {
    ChartState& st = s.st;
    // Slots 0..12 of all three arrays: slot 12 of the cusps is spare, slot 13
    // of the point arrays stays the natal one.
    for (int i = 0; i <= 12; ++i) {
        st.lg_radix[i] = st.lg_current[i];
        st.speed_radix[i] = st.speed_current[i];
        st.house_radix[i] = st.house_current[i];
    }
    label_second_chart_as_natal(s);
    printr_koor(s, st.lg_radix, st.sb_chart, st.house_radix);
    draw_wheel(s, st.house_radix, st.lg_radix, st.speed_radix, st.lg_radix, st.speed_radix, 0);
}

void add_chart_view_commands(CommandTable& table) {
    table.push_back({"graph_radix", graph_radix});
    table.push_back({"graph_current", graph_current});
    table.push_back({"Graph_radcur", Graph_radcur});
    table.push_back({"Graph_curtorad", Graph_curtorad});
}
