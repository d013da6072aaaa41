// The place window: the atlas's places and the zone in force written into
// the fields.  Expected zones come from the IANA database's history of each
// place (named per case); expected degrees.minutes from the atlas's decimal
// degrees rounded to the minute by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "place/place_window.h"
#include "session/fields.h"
#include "core/ephemeris.h"
#include "support/list_dialogs.h"
#include "support/test_session.h"
#include "session/commands.h"
#include "session/windows.h"
#include "session/kept_place.h"

namespace {

struct Moment {
    const char* year;
    const char* month;
    const char* day;
    const char* time;
};

class PlaceWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zk_place_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        s.dialogs = &dialogs;
        start_test_session(s, dir);
        ASSERT_TRUE(run_command(s, "place"));
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void set_moment(const Moment& m) {
        s.fields.Text2 = m.year;
        s.fields.Text3 = m.month;
        s.fields.Text4 = m.day;
        s.fields.Text5 = m.time;
    }
    // Types the query and picks its first (most populous) match.
    void choose(const std::string& query) {
        ASSERT_EQ(set_control(s, "frmPlace.txtQuery", query), "");
        ASSERT_EQ(select_control(s, "frmPlace.lstPlaces", 0, false), "");
    }
    void ok() { ASSERT_EQ(click_control(s, "frmPlace.cmdOK"), ""); }

    std::filesystem::path dir;
    ListDialogs dialogs;
    Session s;
};

bool same_fields(const Fields& a, const Fields& b) {
    return a.Text2 == b.Text2 && a.Text3 == b.Text3 && a.Text4 == b.Text4 && a.Text5 == b.Text5 &&
           a.Text6 == b.Text6 && a.Text7 == b.Text7 && a.Text8 == b.Text8;
}

TEST(PlaceFields, DegreesMinutesRoundedOnceAndCarried) {
    struct Case {
        double deg;
        bool longitude;
        const char* expected;
    };
    const Case cases[] = {
        {24.75, true, "-24.45"},     // Plovdiv: east is negative in the fields
        {23.3241, true, "-23.19"},   // Sofia: 1399.45' rounds down
        {42.6975, false, "42.42"},   // Sofia: 2561.85' rounds up
        {42.9999, false, "43.00"},   // 59.994' carried into the degrees
        {-74.006, true, "74.00"},    // New York: west is positive
        {-33.8679, false, "-33.52"}, // south is negative
        {-0.004, true, "0.00"},      // nothing left to carry a sign
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.longitude ? longitude_field(c.deg) : latitude_field(c.deg), c.expected) << c.deg;
}

TEST_F(PlaceWindowTest, OkWritesPlaceAndZoneInForce) {
    struct Case {
        const char* query;
        Moment when;
        const char* zone;
        const char* longitude;
        const char* latitude;
        const char* source;
    };
    const Case cases[] = {
        {"sofia", {"1963", "03", "17", "05.00"}, "-2", "-23.19", "42.42", "EET, no summer time in 1963"},
        {"sofia", {"1985", "07", "01", "12.00"}, "-3", "-23.19", "42.42", "EEST since 1979"},
        {"sofia", {"1943", "07", "01", "12.00"}, "-2", "-23.19", "42.42", "CEST of the war years"},
        {"sofia", {"2050", "07", "01", "12.00"}, "-3", "-23.19", "42.42", "the EU rule past the listed changes"},
        {"plov", {"1985", "01", "15", "12.00"}, "-2", "-24.45", "42.09", "EET in winter"},
        {"new york", {"1970", "07", "01", "12.00"}, "4", "74.00", "40.43", "EDT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " " + c.when.year + "-" + c.when.month + "-" + c.when.day + ": " + c.source);
        ASSERT_TRUE(run_command(s, "place"));
        set_moment(c.when);
        choose(c.query);
        ok();
        EXPECT_EQ(s.fields.Text6, c.zone);
        EXPECT_EQ(s.fields.Text7, c.longitude);
        EXPECT_EQ(s.fields.Text8, c.latitude);
        // The date and time stay as typed.
        EXPECT_EQ(s.fields.Text2, c.when.year);
        EXPECT_EQ(s.fields.Text5, c.when.time);
        EXPECT_FALSE(place_part(s).frmPlace.open);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PlaceWindowTest, OffsetNotWholeHoursGivesUniversalTimeAndZoneZero) {
    struct Case {
        const char* query;
        Moment when;
        Moment ut;
        const char* offset;
    };
    const Case cases[] = {
        // Sofia kept the mean time of Istanbul, +1:56:56, until 1894.
        {"sofia", {"1890", "01", "01", "12.00"}, {" 1890", " 1", " 1", "10.03"}, "+1:56:56"},
        {"sofia", {"1890", "01", "01", "01.00"}, {" 1889", " 12", " 31", "23.03"}, "+1:56:56"},
        // India: +5:30.
        {"kolkata", {"1990", "01", "01", "12.00"}, {" 1990", " 1", " 1", "06.30"}, "+5:30"},
        {"kolkata", {"1990", "01", "01", "03.00"}, {" 1989", " 12", " 31", "21.30"}, "+5:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " " + c.when.year + " " + c.when.time);
        dialogs.messages.clear();
        ASSERT_TRUE(run_command(s, "place"));
        set_moment(c.when);
        choose(c.query);
        ok();
        EXPECT_EQ(s.fields.Text2, c.ut.year);
        EXPECT_EQ(s.fields.Text3, c.ut.month);
        EXPECT_EQ(s.fields.Text4, c.ut.day);
        EXPECT_EQ(s.fields.Text5, c.ut.time);
        EXPECT_EQ(s.fields.Text6, "0");
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_NE(dialogs.messages[0].find(c.offset), std::string::npos) << dialogs.messages[0];
    }
}

TEST_F(PlaceWindowTest, SkippedHourIsRefusedAndNothingWritten) {
    set_moment({"2023", "03", "26", "03.30"});
    choose("sofia");
    const Fields before = s.fields;
    ok();
    EXPECT_TRUE(same_fields(s.fields, before));
    EXPECT_TRUE(place_part(s).frmPlace.open);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The gap: clocks went from 03.00 to 04.00.
    EXPECT_NE(dialogs.messages[0].find("03.00"), std::string::npos) << dialogs.messages[0];
    EXPECT_NE(dialogs.messages[0].find("04.00"), std::string::npos) << dialogs.messages[0];
}

TEST_F(PlaceWindowTest, RepeatedHourAsksWhichOne) {
    struct Case {
        std::optional<std::string> answer;
        const char* zone;  // nullptr: nothing written
    };
    const Case cases[] = {{"summer", "-3"}, {"standard", "-2"}, {std::nullopt, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or("cancel"));
        ASSERT_TRUE(run_command(s, "place"));
        s.fields.Text6 = "5";
        set_moment({"2023", "10", "29", "03.30"});
        choose("sofia");
        const Fields before = s.fields;
        dialogs.asked.clear();
        dialogs.answers = {c.answer};
        ok();
        EXPECT_EQ(dialogs.asked.size(), 1u);
        if (c.zone) {
            EXPECT_EQ(s.fields.Text6, c.zone);
            EXPECT_EQ(s.fields.Text5, "03.30");
        } else {
            EXPECT_TRUE(same_fields(s.fields, before));
            EXPECT_TRUE(place_part(s).frmPlace.open);
        }
    }
}

TEST_F(PlaceWindowTest, ZoneAloneWritesOnlyTheZone) {
    struct Case {
        const char* zone_name;
        Moment when;
        const char* zone;
        const char* time;
    };
    const Case cases[] = {
        {"America/New_York", {"1970", "07", "01", "12.00"}, "4", "12.00"},
        {"Asia/Kathmandu", {"2000", "01", "01", "12.00"}, "0", "06.15"},  // +5:45
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone_name);
        ASSERT_TRUE(run_command(s, "place"));
        set_moment(c.when);
        const std::string longitude = s.fields.Text7, latitude = s.fields.Text8;
        ASSERT_EQ(set_control(s, "frmPlace.cboZone", c.zone_name), "");
        ok();
        EXPECT_EQ(s.fields.Text6, c.zone);
        EXPECT_EQ(s.fields.Text5, c.time);
        EXPECT_EQ(s.fields.Text7, longitude);
        EXPECT_EQ(s.fields.Text8, latitude);
    }
}

// Zones whose files flag the winter time as the daylight one: summer time is
// the larger offset of the pair a zone alternates between (expected offsets
// from each zone's history in the IANA database).
TEST_F(PlaceWindowTest, SummerTimeIsTheLargerOffsetWhateverTheFileFlags) {
    struct Case {
        const char* zone;
        Moment when;
        const char* words;
    };
    const Case cases[] = {
        {"Europe/Dublin", {"2020", "01", "15", "12.00"}, "стандартно часово време (GMT), зона 0"},
        {"Europe/Dublin", {"2020", "07", "01", "12.00"}, "лятно часово време (IST), зона -1"},
        {"Africa/Windhoek", {"2000", "07", "01", "12.00"}, "стандартно часово време (WAT), зона -1"},
        {"Africa/Windhoek", {"2000", "01", "15", "12.00"}, "лятно часово време (CAT), зона -2"},
        {"Africa/Windhoek", {"2020", "01", "15", "12.00"}, "стандартно часово време (CAT), зона -2"},  // since 2017
        {"Europe/Prague", {"1947", "01", "15", "12.00"}, "стандартно часово време (GMT), зона 0"},
        {"Europe/Prague", {"1946", "11", "15", "12.00"}, "стандартно часово време (CET), зона -1"},
        {"Europe/Prague", {"1947", "07", "01", "12.00"}, "лятно часово време (CEST), зона -2"},
        {"Africa/Casablanca", {"2019", "05", "15", "12.00"}, "стандартно часово време (+00), зона 0"},  // Ramadan
        {"Africa/Casablanca", {"2019", "08", "01", "12.00"}, "лятно часово време (+01), зона -1"},
        // Flagged as usual: the pair and a change of standard time beside it.
        {"Europe/Sofia", {"1985", "01", "15", "12.00"}, "стандартно часово време (EET), зона -2"},
        {"Europe/Sofia", {"1985", "07", "01", "12.00"}, "лятно часово време (EEST), зона -3"},
        {"Europe/Istanbul", {"2016", "07", "01", "12.00"}, "лятно часово време (EEST), зона -3"},
        {"Europe/Istanbul", {"2016", "10", "15", "12.00"}, "стандартно часово време (+03), зона -3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.when.year + "-" + c.when.month + "-" + c.when.day);
        set_moment(c.when);
        ASSERT_EQ(set_control(s, "frmPlace.cboZone", c.zone), "");
        EXPECT_EQ(find_control(*find_window("frmPlace"), "lblResult")->read(s),
                  std::string(c.when.day) + "." + c.when.month + "." + c.when.year + " 12.00 е " + c.words);
    }
    // The hour repeated when Dublin's clocks go back: the first is the summer time.
    set_moment({"2020", "10", "25", "01.30"});
    ASSERT_EQ(set_control(s, "frmPlace.cboZone", "Europe/Dublin"), "");
    EXPECT_EQ(find_control(*find_window("frmPlace"), "lblResult")->read(s),
              "25.10.2020 01.30 е било два пъти: лятно часово време (IST), зона -1, или стандартно часово време "
              "(GMT), зона 0");
    dialogs.answers = {"summer"};
    ok();
    EXPECT_EQ(s.fields.Text6, "-1");
}

// A place chosen before the date is typed: the zone follows the date until
// the user types a zone or coordinates, which drops the place.
TEST_F(PlaceWindowTest, ZoneFollowsADateTypedAfterThePlace) {
    set_moment({"2027", "01", "03", "12.00"});
    choose("plovdiv");
    ok();
    ASSERT_EQ(s.fields.Text6, "-2");
    set_moment({"1985", "07", "01", "12.00"});
    ASSERT_TRUE(run_command(s, "NATAL"));
    EXPECT_EQ(s.fields.Text6, "-3") << "EEST on 1 July 1985";
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("сменена от -2 на -3"), std::string::npos) << dialogs.messages[0];
    EXPECT_EQ(s.st.zone_radix, -3);
    // Back in winter, the zone follows again, whichever command reads the fields.
    set_moment({"1985", "01", "15", "12.00"});
    ASSERT_TRUE(run_command(s, "DTransit"));
    EXPECT_EQ(s.fields.Text6, "-2");

    // A zone typed by hand drops the place: the date no longer moves it.
    s.fields.Text6 = "-2";
    field_typed(s, &s.fields.Text6);
    set_moment({"1985", "07", "01", "12.00"});
    dialogs.messages.clear();
    ASSERT_TRUE(run_command(s, "NATAL"));
    EXPECT_EQ(s.fields.Text6, "-2");
    EXPECT_TRUE(dialogs.messages.empty());

    // Coordinates put in by another command (a record's) drop it too.
    choose("plovdiv");
    ok();
    s.fields.Text7 = "-23.19";
    set_moment({"1985", "01", "15", "12.00"});
    ASSERT_TRUE(run_command(s, "NATAL"));
    EXPECT_EQ(s.fields.Text6, "-3");
}

// A date typed into the mean-time years gives Universal Time as the first
// choice would; a local time that never was stops the command.
TEST_F(PlaceWindowTest, FollowedZoneOutsideWholeHours) {
    set_moment({"1985", "07", "01", "12.00"});
    choose("sofia");
    ok();
    set_moment({"1890", "01", "01", "12.00"});
    ASSERT_TRUE(run_command(s, "NATAL"));
    EXPECT_EQ(s.fields.Text2, " 1890");
    EXPECT_EQ(s.fields.Text5, "10.03");
    EXPECT_EQ(s.fields.Text6, "0");

    set_moment({"2023", "03", "26", "03.30"});
    const std::string before = s.Text1;
    dialogs.messages.clear();
    ASSERT_TRUE(run_command(s, "NATAL"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("не е съществувало"), std::string::npos) << dialogs.messages[0];
    EXPECT_EQ(s.Text1, before) << "nothing computed";
}

// Choosing again starts from the local time typed, not from the Universal
// Time the first choice wrote.
TEST_F(PlaceWindowTest, SecondChoiceStartsFromTheTypedLocalTime) {
    struct Case {
        const char* second;
        const char* time;
        const char* zone;
    };
    const Case cases[] = {{"kolkata", "06.30", "0"}, {"sofia", "12.00", "-3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        ASSERT_TRUE(run_command(s, "place"));
        set_moment({"1985", "07", "01", "12.00"});
        choose("kolkata");
        ok();
        ASSERT_EQ(s.fields.Text5, "06.30");
        ASSERT_TRUE(run_command(s, "place"));
        choose(c.second);
        ok();
        EXPECT_EQ(s.fields.Text5, c.time);
        EXPECT_EQ(s.fields.Text6, c.zone);
        EXPECT_EQ(s.fields.Text4, c.zone[0] == '0' ? " 1" : "01");
    }
}

// A return's moment goes into the fields in the zone in force then at the
// chosen place: a July return found from a winter date is in summer time.
TEST_F(PlaceWindowTest, ReturnMomentInTheZoneInForceThen) {
    set_moment({"1985", "07", "01", "12.00"});
    choose("sofia");
    ok();
    ASSERT_TRUE(run_command(s, "NATAL"));
    set_moment({"2027", "03", "01", "12.00"});
    dialogs.messages.clear();
    ASSERT_TRUE(run_command(s, "sun_revol"));
    EXPECT_EQ(s.fields.Text2, "2026");  // the search goes to the return before
    EXPECT_EQ(s.fields.Text3, "7");
    EXPECT_EQ(s.fields.Text6, "-3");
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_NE(dialogs.messages.back().find("от -2 на -3"), std::string::npos) << dialogs.messages.back();
    // The fields read back give the return: an hour off would be 0.04 degree
    // of the Sun.
    PointArray lg{}, sb{};
    planets(chart_mjd(read_data(s.fields), s.st.delta_t_kind), lg, sb);
    EXPECT_NEAR(lg[kSun], s.st.lg_radix[kSun], 0.001);
}

// Without a place from the atlas a return's moment stays in the fields'
// zone, and the first return of a run says so.
TEST_F(PlaceWindowTest, ReturnWithoutAPlaceSaysItsZoneOnce) {
    set_moment({"1985", "07", "01", "12.00"});
    ASSERT_TRUE(run_command(s, "NATAL"));
    for (int k = 0; k < 2; ++k) {
        dialogs.messages.clear();
        set_moment({"2027", "03", "01", "12.00"});
        ASSERT_TRUE(run_command(s, "sun_revol"));
        EXPECT_EQ(s.fields.Text6, "-2") << "the zone the fields held";
        EXPECT_EQ(dialogs.messages.size(), k == 0 ? 1u : 0u) << "said once a run";
        if (k == 0) {
            ASSERT_FALSE(dialogs.messages.empty());
            EXPECT_NE(dialogs.messages[0].find("зона -2, зоната в полетата"), std::string::npos) << dialogs.messages[0];
        }
    }
}

TEST_F(PlaceWindowTest, FaultsChangeNothing) {
    struct Case {
        const char* name;
        const char* query;  // nullptr: no place chosen
        const char* zone;
        Moment when;
        const char* message;
    };
    const Case cases[] = {
        {"bad zone", nullptr, "Europe/Nowhere", {"2000", "01", "01", "12.00"}, "Europe/Nowhere"},
        {"bad zone after a place", "sofia", "europe/sofia", {"2000", "01", "01", "12.00"}, "europe/sofia"},
        {"neither place nor zone", nullptr, "", {"2000", "01", "01", "12.00"}, "Изберете"},
        {"bad month", "sofia", nullptr, {"2000", "13", "01", "12.00"}, "Грешни данни"},
        {"bad time", "sofia", nullptr, {"2000", "01", "01", "12.75"}, "Грешни данни"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(run_command(s, "place"));
        set_moment(c.when);
        if (c.query) choose(c.query);
        if (c.zone) {
            ASSERT_EQ(set_control(s, "frmPlace.cboZone", c.zone), "");
        }
        const Fields before = s.fields;
        dialogs.messages.clear();
        ok();
        EXPECT_TRUE(same_fields(s.fields, before));
        EXPECT_TRUE(place_part(s).frmPlace.open);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_NE(dialogs.messages[0].find(c.message), std::string::npos) << dialogs.messages[0];
    }
}

TEST_F(PlaceWindowTest, ListFollowsTheQuery) {
    ASSERT_EQ(set_control(s, "frmPlace.txtQuery", "zzqxv"), "");
    const std::string none = find_control(*find_window("frmPlace"), "lstPlaces")->read(s);
    EXPECT_NE(none.find("Няма място"), std::string::npos) << none;
    EXPECT_NE(select_control(s, "frmPlace.lstPlaces", 0, false), "");
    EXPECT_EQ(place_part(s).frmPlace.cboZone, "");

    ASSERT_EQ(set_control(s, "frmPlace.txtQuery", "a"), "");
    ASSERT_EQ(place_part(s).frmPlace.places.size(), kMaxPlaceMatches);
    for (std::size_t i = 1; i < place_part(s).frmPlace.places.size(); ++i)
        EXPECT_GE(place_part(s).frmPlace.places[i - 1].population, place_part(s).frmPlace.places[i].population);
    EXPECT_NE(select_control(s, "frmPlace.lstPlaces", 100, false), "");

    ASSERT_EQ(set_control(s, "frmPlace.txtQuery", "plov"), "");
    ASSERT_FALSE(place_part(s).frmPlace.places.empty());
    const std::string line = place_line(place_part(s).frmPlace.places[0]);
    EXPECT_NE(line.find(" — 42.15, 24.75 — Europe/Sofia"), std::string::npos) << line;
}

TEST_F(PlaceWindowTest, BulgarianNamesAndResultInWords) {
    if (!atlas_in_bulgarian()) GTEST_SKIP() << "the bg_BG.UTF-8 locale is not installed";
    struct Case {
        const char* query;
        const char* first;
    };
    for (const Case& c : {Case{"plov", "Пловдив, Пловдив, Република България — 42.15, 24.75 — Europe/Sofia"},
                          Case{"Плов", "Пловдив, Пловдив, Република България — 42.15, 24.75 — Europe/Sofia"},
                          Case{"new york", "Ню Йорк, Ню Йорк, Съединени щати — 40.7143, -74.006 — America/New_York"}}) {
        ASSERT_EQ(set_control(s, "frmPlace.txtQuery", c.query), "");
        ASSERT_FALSE(place_part(s).frmPlace.places.empty()) << c.query;
        EXPECT_EQ(place_line(place_part(s).frmPlace.places[0]), c.first);
    }
    set_moment({"1985", "07", "01", "12.00"});
    choose("Пловдив");
    EXPECT_EQ(find_control(*find_window("frmPlace"), "lblResult")->read(s),
              "42°09' с.ш., 24°45' и.д.; 01.07.1985 12.00 е лятно часово време (EEST), зона -3");
}

}  // namespace
