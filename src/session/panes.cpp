/*
 * Fills the listing panes and the wheel from charts already computed. `draw_wheel` stores its
 * inputs and hands over to `redraw_wheel`, which draws at once or, on demand, only marks the
 * picture pending until `wheel_picture` is asked for it.
 */
#include "session/panes.h"

#include "chart/listing.h"
#include "drawing/wheel.h"
#include "session/session.h"

std::string listing_heading(const Session& s) {
    // The space after the shorter word gives both headings the same number of characters.
    return std::string(s.Text1_current ? "ТЕКУЩИ " : "РОЖДЕНИ") +
           (s.st.koor_flag == 1 ? "    ЕКВАТОРИАЛНИ КООРДИНАТИ   ТЕКУЩИ" : "    ЕКЛИПТИЧНИ КООРДИНАТИ   ТЕКУЩИ");
}

void printr_koor(Session& s, const PointArray& lg, const PointArray& sb, const CuspArray& shouse) {
    // Cleared first, since the heading reads it.
    s.Text1_current = false;
    s.Label4 = listing_heading(s);
    s.Text1 = koor_text(lg, sb, shouse, s.st.koor_flag);
    s.Text10 = aspect_table(s.st.koor_flag == 1 ? s.st.ra_radix : lg, lg, sb, s.st.koor_flag);
}

void print_koor(Session& s, const PointArray& lg, const PointArray& sb, const CuspArray& shouse) {
    s.Text9 = koor_text(s.st.lg_current, sb, shouse, s.st.koor_flag);
    s.Text10 = aspect_table(s.st.koor_flag == 1 ? s.st.ra_radix : lg, s.st.lg_current, sb, s.st.koor_flag);
}

void draw_wheel(Session& s, const CuspArray& shouse, const PointArray& lg, const PointArray& vlg,
                const PointArray& sg, const PointArray& vsg, int cur_flag) {
    s.wheel_inputs = {true, shouse, lg, vlg, sg, vsg, cur_flag};
    redraw_wheel(s);
}

void redraw_wheel(Session& s) {
    const WheelInputs& w = s.wheel_inputs;
    // Before the first `draw_wheel` there are no inputs to draw from.
    if (!w.drawn) return;
    if (s.wheel_on_demand) {
        s.wheel_pending = true;
        return;
    }
    s.wheel_pending = false;
    // The orbs are read at drawing time, not stored with the inputs, so a changed setting shows.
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
