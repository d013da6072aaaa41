// A session as the window starts it, for tests: a fixed clock and its files
// in a folder of the test's own.
#pragma once
#include <filesystem>

#include "session/session.h"

inline constexpr LocalTime kTestClock{2026, 12, 15, 9, 5};

inline void start_test_session(Session& s, const std::filesystem::path& dir) {
    s.workdir = dir;
    s.clock = [] { return kTestClock; };
    start_session(s);
}

// The birth record of the reference listings: 1963-03-17, 05.00 local time
// (with the start-up zone and place: -2, 24°45' E, 42°09' N).
inline void set_birth_1963(Fields& f) {
    f.Text2 = "1963";
    f.Text3 = "03";
    f.Text4 = "17";
    f.Text5 = "05.00";
}
