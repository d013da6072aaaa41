#include "core/angles.h"

#include <cmath>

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
