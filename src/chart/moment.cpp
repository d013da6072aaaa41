#include "chart/moment.h"

double sexagesimal_to_decimal(double x) { return Int(x) + (x - Int(x)) / 0.6; }

void speed_rule(const PointArray& next, const PointArray& now, PointArray& speed) {
    for (int i = 1; i <= 10; ++i) {
        double v = next[i] - now[i];
        if (i <= 8) {
            if (v < -357) v += 360;
        } else if (v < 0) {
            v += 360;
        }
        if (v > 357) v -= 360;
        speed[i] = v;
    }
    speed[11] = now[11];
    speed[12] = now[12];
    speed[13] = 0;
}

double chart_mjd(const FieldData& d, DeltaT kind) {
    return dynamical_mjd(kind, d.dd, d.mm, d.yy, d.zone + d.tgr);
}
