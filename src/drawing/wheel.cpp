#include "drawing/wheel.h"

#include <cmath>

void polar_xy(double& x, double& y, double ang, double r) {
    x = r * std::cos(ang);
    y = r * std::sin(ang);
}

void draw_chart(DisplayList& out, const CuspArray&, const PointArray&, const PointArray&, const CuspArray&,
                const PointArray&, const PointArray&, int) {
    out = DisplayList{};
}
