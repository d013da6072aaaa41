#include "core/time_scales.h"

#include <cmath>

double Int(double x) { return std::floor(x); }

int to_int(double x) {
    if (!(x == x)) return 0;
    if (x > 2147483647.0) return 2147483647;
    if (x < -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(x);
}

bool is_gregorian(int day, int month, int year) {
    if (year != 1582) return year > 1582;
    return month > 10 || (month == 10 && day >= 15);
}

double date_mjd(int day, int month, int year, double hour) {
    double y = year, m = month;
    if (month < 3) {
        y = static_cast<double>(year) - 1;
        m = month + 12;
    }
    double b = 0;
    if (is_gregorian(day, month, year)) {
        const double a = Int(y / 100);
        b = 2 - a + Int(a / 4);
    }
    return Int(365.25 * y) + Int(30.6001 * (m + 1)) + day + hour / 24 + 1720994.5 + b - 2415020;
}

void mjd_date(double mjd, int& day, int& month, int& year, double& hour) {
    const double x = mjd + 2415020 + 0.5;
    const double z = Int(x);
    const double f = x - z;
    double a = z;
    if (z >= 2299161) {
        const double alpha = Int((z - 1867216.25) / 36524.25);
        a = z + 1 + alpha - Int(alpha / 4);
    }
    const double b = a + 1524;
    const double c = Int((b - 122.1) / 365.25);
    const double d = Int(365.25 * c);
    const double e = Int((b - d) / 30.6001);
    const double dd = b - d - Int(30.6001 * e) + f;
    day = to_int(Int(dd));
    hour = (dd - Int(dd)) * 24;
    const double mo = e < 13.5 ? e - 1 : e - 13;
    const double yr = mo > 2.5 ? c - 4716 : c - 4715;
    month = to_int(std::nearbyint(mo));
    year = to_int(std::nearbyint(yr));
}

int days_in_month(int month, int year) {
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2: {
        const bool leap = year > 1582 ? (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) : year % 4 == 0;
        return leap ? 29 : 28;
    }
    default:
        return 0;
    }
}

bool date_exists(int day, int month, int year) {
    if (year == 1582 && month == 10 && day >= 5 && day <= 14) return false;
    return day >= 1 && day <= days_in_month(month, year);
}

double delta_t(int year) {
    static constexpr double t_row[20] = {-2.0, -1.9, -1.7, -1.5, -1.3, -1.0, -0.6,
                                         -0.3, -0.2, -0.05, 0.03, 0.12, 0.27, 0.4,
                                         0.5,  0.65, 0.71,  0.77, 0.87, 1.01};
    static constexpr double v_row[20] = {-0.25, -0.2, -0.1, 0,   0.1, 0.1, 0,   0,   -0.1, -0.1,
                                         0,     0.2,  0.4,  0.4, 0.5, 0.6, 0.7, 0.8, 1.0,  1.016};
    const double t = (static_cast<double>(year) - 1900) / 100.0;
    double minutes;
    if (t < -2.0) {
        minutes = 0.41 + 1.2053 * t + 0.4992 * t * t;
    } else if (t > 1.01) {
        minutes = t;
    } else {
        minutes = v_row[19];
        for (int i = 0; i < 19; ++i) {
            if (t == t_row[i]) {
                minutes = v_row[i];
                break;
            }
            if (t > t_row[i] && t < t_row[i + 1]) {
                minutes = v_row[i] + (v_row[i + 1] - v_row[i]) * (t - t_row[i]) /
                                         (t_row[i + 1] - t_row[i]);
                break;
            }
        }
    }
    return minutes / 60;
}
