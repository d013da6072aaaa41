#include <gtest/gtest.h>

#include "session/commands.h"
#include "table_test_util.h"
#include "tables/tables.h"

using namespace table_test;

// A table is a report: after each table command every array of the chart
// state (the natal and the second chart, latitudes, cusps, next-day
// positions) is as it was, so "Графика → Текущ" still shows the second chart.
TEST(Reports, EveryTableCommandLeavesTheChartStateAlone) {
    struct Case { const char* command; std::deque<std::optional<std::string>> answers; };
    const Case cases[] = {
        {"efemerm", {}},          {"efemeryear", {}},    {"dir_year", {"1"}},  {"prog_year", {"365.25"}},
        {"prog_prog", {"365.25"}}, {"trans_year", {}},    {"trans_trans", {}},
    };
    Session s;
    ListDialogs d;
    natal_session(s, d);
    set_date(s, 2001, 6, 10);
    ASSERT_TRUE(run_command(s, "DTransit"));
    set_date(s, 2024, 12, 31);
    s.fields.Text5 = "18.45";
    for (const Case& c : cases) {
        ChartState before = s.st;
        const std::string panes = s.Text1 + s.Text9 + s.Text10;
        d.answers = c.answers;
        d.messages.clear();
        tables_part(s).Form11.text.clear();
        ASSERT_TRUE(run_command(s, c.command)) << c.command;
        EXPECT_TRUE(d.messages.empty()) << c.command;
        EXPECT_FALSE(tables_part(s).Form11.text.empty()) << c.command << " shows a table";
        before.tgr_current = s.st.tgr_current;  // the hour field, read by every command
        EXPECT_TRUE(s.st == before) << c.command;
        EXPECT_EQ(s.Text1 + s.Text9 + s.Text10, panes) << c.command;
    }
}
