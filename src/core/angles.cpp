#include "core/angles.h"

#include <cmath>
#include <cstdio>

double reduce_repeated(double deg) {
    if (deg > 360) {
        deg -= 360;
        if (deg >= 360) deg = std::fmod(deg, 360.0);
    }
    if (deg < 0) {
        deg += 360;
        if (deg <= 0) {
            deg = std::fmod(deg, 360.0);
            if (deg <= 0) deg += 360;
        }
    }
    return deg;
}

std::string sign_position_text(double lon_deg) {
    long minutes = std::lround(std::fmod(std::fmod(lon_deg, 360) + 360, 360) * 60) % (360 * 60);
    const int sign = static_cast<int>(minutes / (30 * 60));
    minutes -= static_cast<long>(sign) * 30 * 60;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02ld°%02ld' ", minutes / 60, minutes % 60);
    return buf + std::string(kSignNames[sign]);
}
