#include "group/group.h"

#include <cmath>
#include <string>

#include "session/panes.h"
#include "chart_commands/chart_commands.h"
#include "core/astro32.h"
#include "session/commands.h"
#include "session/labels.h"
#include "session/session.h"
#include "session/panes.h"
#include "chart_commands/chart_commands.h"

namespace {

// Into sin and cos with this pi; back to degrees with the listings' pi.
constexpr double kToRad = 3.141592654 / 180;
constexpr double kToDeg = 180 / 3.14159265;

constexpr int kCountSlot = 13;

// A resultant shorter than this share of the member count has no direction
// worth showing: the members' points cancel.
constexpr double kCancelShare = 1e-6;

constexpr const char* kPointName[13] = {"",       "Меркурий", "Венера", "Марс", "Юпитер", "Сатурн",   "Уран",
                                        "Нептун", "Плутон",   "Слънце", "Луна", "Асцендент", "MC"};

double mean_deg(double s, double c) {
    double a = atan_deg(s, c);
    if (a < 0) a += 360;
    return a;
}

bool cancels(double s, double c, double members) { return std::hypot(s, c) < kCancelShare * members; }

// The points and cusps whose sums nearly cancel, named in one line.
std::string cancelling_points(const ChartState& st) {
    const double members = st.egr_count[kCountSlot];
    std::string names;
    auto add = [&names](const std::string& name) { names += (names.empty() ? "" : ", ") + name; };
    for (int i = 1; i <= 12; ++i)
        if (cancels(st.egr_sin_lg[i], st.egr_cos_lg[i], members)) add(kPointName[i]);
    for (int k = 1; k <= 12; ++k) {
        // Cusp slot k - 1 holds the cusp of house ((k - 1 + 9) mod 12) + 1;
        // the MC and the Ascendant are named above already.
        const int house = (k + 8) % 12 + 1;
        if (house == 10 || house == 1) continue;
        if (cancels(st.egr_sin_house[k], st.egr_cos_house[k], members))
            add("връх на " + std::to_string(house) + " дом");
    }
    return names;
}

}  // namespace

double atan_deg(double s, double c) { return std::atan2(s, c) * kToDeg; }

std::string group_count_message(int n) {
    // The count as decimal text with its leading blank.
    const std::string count = n < 0 ? std::to_string(n) : " " + std::to_string(n);
    return "Досега са въведени " + count + " хороскопа!";
}

void input_natal(Session& s) {
    ChartState& st = s.st;
    // A refused member (a field at fault, a moment beyond the ephemeris) is
    // not added: the sums would take the previous chart a second time.
    if (!NATAL(s)) return;
    if (st.egr_count[kCountSlot] == -1) st.egr_n = 0;
    for (int i = 1; i <= 12; ++i) {
        const double a = st.lg_radix[i] * kToRad;
        const double h = st.house_radix[i - 1] * kToRad;
        st.egr_sin_lg[i] += std::sin(a);
        st.egr_cos_lg[i] += std::cos(a);
        st.egr_sin_house[i] += std::sin(h);
        st.egr_cos_house[i] += std::cos(h);
    }
    st.egr_n += 1;
    s.tell(group_count_message(st.egr_n), "Zodikon");
    st.egr_count[kCountSlot] = st.egr_n;
}

void compose_all(Session& s) {
    ChartState& st = s.st;
    // Nothing added since start-up or since clearing: all sums are 0 and a
    // "mean" would be Aries 0 for every point.
    if (st.egr_count[kCountSlot] <= 0) {
        s.tell(kNoMembersMessage, "Zodikon");
        return;
    }
    s.List1_visible = false;
    const double k = 3.14159265 / 180;
    for (int i = 1; i <= 12; ++i) st.lg_radix[i] = mean_deg(st.egr_sin_lg[i], st.egr_cos_lg[i]);
    for (int i = 1; i <= 12; ++i) {
        st.house_radix[i - 1] = mean_deg(st.egr_sin_house[i], st.egr_cos_house[i]);
        st.speed_radix[i] = 0.1;
    }
    st.lg_radix[kAscendant] = st.house_radix[3];
    st.lg_radix[kMc] = st.house_radix[0];

    // The date and time of now, as "Сега" fills them, after the zone default
    // (which "Сега" may replace by the computer's own zone); then the place.
    s.fields.Text6 = "-2";
    now_date(s);
    s.fields.Text7 = "-24.45";
    s.fields.Text8 = "42.09";

    // Equatorial coordinates at MJD 0, with the latitudes of the chart computed last.
    for (int i = 1; i <= 13; ++i) {
        double ra, dec;
        ecl_eq(0, st.sb_chart[i] * k, st.lg_radix[i] * k, &ra, &dec);
        st.ra_radix[i] = ra / k;
        st.decl_radix[i] = dec / k;
    }
    for (int j = 0; j <= 11; ++j) {
        double ra, dec;
        ecl_eq(0, 0, st.house_radix[j] * k, &ra, &dec);
        st.ra_house[j] = ra / k;
        st.decl_house[j] = dec;
    }
    printr_koor(s, st.lg_radix, st.sb_chart, st.house_radix);
    draw_natal_wheel(s);
    label_natal_chart(s);

    const std::string undefined = cancelling_points(st);
    if (!undefined.empty())
        s.tell("Членовете на групата се уравновесяват и средното положение е неопределено за: " + undefined + ".",
               "Zodikon");
}

void zero_input(Session& s) {
    ChartState& st = s.st;
    for (int i = 1; i <= 12; ++i) {
        st.egr_sin_lg[i] = 0;
        st.egr_cos_lg[i] = 0;
        st.egr_cos_house[i] = 0;
        st.egr_sin_house[i] = 0;
    }
    st.egr_count[kCountSlot] = -1;
}

void add_group_commands(CommandTable& table) {
    table.push_back({"input_natal", input_natal});
    table.push_back({"compose_all", compose_all});
    table.push_back({"zero_input", zero_input});
}
