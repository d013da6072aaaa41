/*
 * Computes sidereal time and the twelve house cusps. Six cusps are worked out from the sidereal
 * time at the place, and the other six are their opposites. Slot 0 is the MC and slot 3 the
 * Ascendant.
 */
#include "core/houses.h"

#include <cmath>

#include "core/ephemeris.h"

namespace {
double centuries_to_midnight(double mjd, double ut) { return (Int(mjd - ut / 24) + 0.5) / 36525; }
}  // namespace

double sidereal_time_hours(double mjd, double ut, double psi) {
    // Time is taken at 0h because the ut term below adds the day's own advance.
    const double t = centuries_to_midnight(mjd, ut);
    return 6.6460656 + 2400.051262 * t + 0.00002581 * t * t + 0.000000001722 * t * t * t +
           1.0027379093 * ut - psi;
}

void houses(double mjd, double ut, double fi, double psi, CuspArray& cusps) {
    const double r = 45 / std::atan(1.0);
    const double t = centuries_to_midnight(mjd, ut);
    const double eps = (23.452294 - 0.0130125 * t - 0.00000164 * t * t + 0.000000503 * t * t * t) / r;
    const double theta = sidereal_time_hours(mjd, ut, psi);
    const double ramc = (theta / 24 - Int(theta / 24)) * 360;
    const double tan_fi = std::tan(fi / r);
    for (int j = 0; j <= 5; ++j) {
        const double w = 30.0 * j;
        // Gives 0, 1/3, 2/3, 1, 2/3, 1/3 for j = 0..5, the share of the latitude's tangent in that
        // cusp.
        const double x = std::fabs(std::fabs(std::fabs(w / 90 - 1) - 2) - 1);
        double h = ramc + w;
        if (h > 360) h -= 360;
        const double hr = h / r;
        double lambda = std::atan2(std::sin(hr), std::cos(hr) * std::cos(eps) - x * tan_fi * std::sin(eps)) * r;
        // Kept in [0, 360): a cusp of 180 has its opposite at 0, not 360.
        cusps[j] = circle_deg(lambda);
        cusps[j + 6] = circle_deg(cusps[j] + 180);
    }
}
