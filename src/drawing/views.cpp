#include "drawing/views.h"

#include "chart/listing.h"
#include "chart/natal.h"
#include "drawing/wheel.h"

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
    printr_koor(s, st.lg_radix, st.sb_chart, st.house_radix);
    draw_wheel(s, st.house_radix, st.lg_radix, st.speed_radix, st.lg_radix, st.speed_radix, 0);
}

void draw_wheel(Session& s, const CuspArray& shouse, const PointArray& lg, const PointArray& vlg,
                const PointArray& sg, const PointArray& vsg, int cur_flag) {
    s.wheel_inputs = {true, shouse, lg, vlg, sg, vsg, cur_flag};
    redraw_wheel(s);
}

void redraw_wheel(Session& s) {
    const WheelInputs& w = s.wheel_inputs;
    if (!w.drawn) return;
    if (s.wheel_on_demand) {
        s.wheel_pending = true;
        return;
    }
    s.wheel_pending = false;
    draw_chart(s.wheel, w.shouse, w.lg, w.vlg, w.shouse, w.sg, w.vsg, w.cur_flag, s.orbs);
}

const DisplayList& wheel_picture(Session& s) {
    if (s.wheel_pending) {
        const WheelInputs& w = s.wheel_inputs;
        s.wheel_pending = false;
        draw_chart(s.wheel, w.shouse, w.lg, w.vlg, w.shouse, w.sg, w.vsg, w.cur_flag, s.orbs);
    }
    return s.wheel;
}
