// A session with scripted input boxes for the motion commands' tests.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "session/fields.h"
#include "core/ephemeris.h"
#include "session/commands.h"
#include "session/session.h"
#include "support/list_dialogs.h"
#include "motions/motions.h"

using ScriptedDialogs = ListDialogs;

inline const std::optional<std::string> kCancel = std::nullopt;

struct MotionSession {
    Session s;
    ScriptedDialogs dialogs;
    std::filesystem::path dir;

    MotionSession() {
        static int counter = 0;
        dir = std::filesystem::temp_directory_path() /
              ("zk_motions_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        s.dialogs = &dialogs;
        s.workdir = dir;
        s.clock = [] { return LocalTime{2020, 3, 17, 5, 0}; };
        start_session(s);
        // These tests are about the moments found; the once-a-run note on
        // a return's zone has its own test.
        motions_part(s).return_zone_told = true;
    }
    ~MotionSession() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    MotionSession(const MotionSession&) = delete;
    MotionSession& operator=(const MotionSession&) = delete;

    void set_moment(const std::string& year, const std::string& month, const std::string& day,
                    const std::string& time) {
        s.fields.Text2 = year;
        s.fields.Text3 = month;
        s.fields.Text4 = day;
        s.fields.Text5 = time;
    }
    // The default birth record: 1963-03-17 05.00, zone -2, 24.45 E, 42.09 N.
    void natal() {
        set_moment("1963", "03", "17", "05.00");
        run("NATAL");
    }
    void run(const std::string& name, std::vector<std::optional<std::string>> answers = {}) {
        dialogs.answers.assign(answers.begin(), answers.end());
        dialogs.asked.clear();
        ASSERT_TRUE(run_command(s, name)) << name;
    }
    double field_mjd() const { return chart_mjd(read_data(s.fields), s.st.delta_t_kind); }
};

inline PointArray planets_at(double mjd) {
    PointArray lg{}, sb{};
    planets(mjd, lg, sb);
    return lg;
}

// Signed angle b - a in (-180, 180].
inline double angle_diff(double a, double b) {
    double d = std::fmod(b - a, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

template <std::size_t N>
bool same_array(const std::array<double, N>& a, const std::array<double, N>& b) {
    for (std::size_t i = 0; i < N; ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

inline bool same_chart_state(const ChartState& a, const ChartState& b) {
    return same_array(a.lg_radix, b.lg_radix) && same_array(a.lg_current, b.lg_current) &&
           same_array(a.sb_chart, b.sb_chart) && same_array(a.lg_radix_next, b.lg_radix_next) &&
           same_array(a.lg_current_next, b.lg_current_next) && same_array(a.speed_radix, b.speed_radix) &&
           same_array(a.speed_current, b.speed_current) && same_array(a.ra_radix, b.ra_radix) &&
           same_array(a.decl_radix, b.decl_radix) && same_array(a.house_radix, b.house_radix) &&
           same_array(a.house_current, b.house_current) && same_array(a.ra_house, b.ra_house) &&
           same_array(a.decl_house, b.decl_house) && a.mjd_radix == b.mjd_radix && a.yy_radix == b.yy_radix &&
           a.mm_radix == b.mm_radix && a.dd_radix == b.dd_radix && a.zone_radix == b.zone_radix &&
           a.tgr_radix == b.tgr_radix && a.fi_radix == b.fi_radix && a.psi_radix == b.psi_radix &&
           a.tgr_current == b.tgr_current && a.koor_flag == b.koor_flag;
}

inline bool same_fields(const Fields& a, const Fields& b) {
    return a.Text11 == b.Text11 && a.Text2 == b.Text2 && a.Text3 == b.Text3 && a.Text4 == b.Text4 &&
           a.Text5 == b.Text5 && a.Text6 == b.Text6 && a.Text7 == b.Text7 && a.Text8 == b.Text8;
}

// What a second chart command shows: the chart state, the panes, the wheel
// (compared by its items) and the fields.
struct Shown {
    ChartState st;
    std::string Text1, Text9, Text10;
    std::size_t wheel_items = 0;
    std::string first_wheel_text;
    Fields fields;

    explicit Shown(const Session& s)
        : st(s.st), Text1(s.Text1), Text9(s.Text9), Text10(s.Text10), wheel_items(s.wheel.items.size()),
          first_wheel_text(s.wheel.items.empty() ? "" : s.wheel.items.front().text), fields(s.fields) {}
    bool operator==(const Shown& o) const {
        return same_chart_state(st, o.st) && Text1 == o.Text1 && Text9 == o.Text9 && Text10 == o.Text10 &&
               wheel_items == o.wheel_items && first_wheel_text == o.first_wheel_text && same_fields(fields, o.fields);
    }
};
