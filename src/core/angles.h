#pragma once

// A directed longitude brought into the circle the way the user-rate
// direction does it: 360 taken off while above 360 and then while at least
// 360, added while negative and then while not above 0.  So exactly 360
// stays 360 and a value raised onto 0 ends at 360.  A remainder stands in for
// the repeated steps (the same result; no endless loop on a huge arc).
double reduce_repeated(double deg);
