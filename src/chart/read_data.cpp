#include "chart/read_data.h"

#include <cmath>

#include "core/ephemeris.h"
#include "core/textnum.h"

double sexagesimal_to_decimal(double x) { return Int(x) + (x - Int(x)) / 0.6; }

namespace {
double signed_sexagesimal(double x) {
    const double a = std::fabs(x);
    const double sign = x > 0 ? 1 : (x < 0 ? -1 : 0);
    return (Int(a) + (a - Int(a)) / 0.6) * sign;
}
}  // namespace

FieldData read_data(const Fields& f) {
    FieldData d;
    d.yy = to_integer16(leading_number(f.Text2));
    d.mm = to_integer16(leading_number(f.Text3));
    d.dd = to_integer16(leading_number(f.Text4));
    d.tgr = sexagesimal_to_decimal(leading_number(f.Text5));
    d.zone = to_integer16(leading_number(f.Text6));
    d.psi = signed_sexagesimal(leading_number(f.Text7)) / 15;
    d.fi = signed_sexagesimal(leading_number(f.Text8));
    return d;
}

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

double chart_mjd(const FieldData& d) {
    return date_mjd(d.dd, d.mm, d.yy, d.zone + d.tgr + delta_t(d.yy));
}
