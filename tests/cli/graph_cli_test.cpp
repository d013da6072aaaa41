// The graph window from batch mode: graph commands, `dump Form1`, `export
// Form1` in the picture's own shape, and the lines that cannot run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/batch_program.h"

namespace {

// Width and height from a PNG's header.
std::pair<int, int> png_size(const std::string& png) {
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be32 = [&](std::size_t at) {
        int v = 0;
        for (std::size_t k = 0; k < 4; ++k) v = v * 256 + static_cast<unsigned char>(png[at + k]);
        return v;
    };
    return {be32(16), be32(20)};
}

using GraphCli = BatchProgram;

const char* kBirth = "set year 1963\nset month 03\nset day 17\nset time 05.00\nNATAL\nset year 2024\n";

}  // namespace

TEST_F(GraphCli, GraphsAreDumpedAndExportedInTheirShape) {
    ASSERT_EQ(run(std::string(kBirth) +
                  "year_trans\nyden_trans\ndump Form1\nexport Form1 g.png 1462\nexport Form1 g.svg\nexport wheel w.png 300\n"),
              0)
        << err;
    // The last graph replaced the first.
    EXPECT_NE(out.find("\"graph\": \"day\""), std::string::npos);
    EXPECT_EQ(out.find(".2024\""), std::string::npos);
    EXPECT_NE(out.find("\"bars\": [\n    {\"x\": "), std::string::npos);
    // Graph area 731 x 505, a band of 20.25 pixels above it for the header's
    // symbols and a strip of 87.8 below for the columns' symbols, the
    // legend and the heading, and over all a strip of 32.4 for the person's
    // name and birth data: the width given, the height in proportion.
    EXPECT_EQ(png_size(read_all(dir / "g.png")), std::make_pair(1462, 1291));
    EXPECT_EQ(png_size(read_all(dir / "w.png")), std::make_pair(300, 300));
    const std::string svg = read_all(dir / "g.svg");
    EXPECT_NE(svg.find("viewBox=\"0 0 800 706\""), std::string::npos);
    EXPECT_NE(svg.find("Тук и Сега!!!"), std::string::npos) << "the person's name";
    EXPECT_NE(svg.find("17.03.1963 05:00 (UT+2), 24°45"), std::string::npos) << "the birth data";
}

// The month graph's closing label is the day after the month, never a day
// the month does not have.
TEST_F(GraphCli, MonthGraphClosesWithTheNextMonthsFirst) {
    ASSERT_EQ(run(std::string(kBirth) + "set month 6\nymon_trns\ndump Form1\n"), 0) << err;
    EXPECT_NE(out.find("\"text\": \"30.06\""), std::string::npos);
    EXPECT_NE(out.find("\"text\": \"01.07\""), std::string::npos);
    EXPECT_EQ(out.find("31.06"), std::string::npos);
}

TEST_F(GraphCli, LinesThatCannotRunStopTheScript) {
    struct Case {
        const char* script;
        const char* says;
    };
    // After the six lines of the birth record.
    const Case cases[] = {
        {"dump Form1\n", "line 7: the window \"Form1\" has not been opened yet"},
        {"export Form1 g.png\n", "line 7: the window \"Form1\" has not been opened yet"},
        {"yden_trans\nclick Form1.Print\n", "line 8: \"Form1.Print\" cannot be clicked in batch mode"},
        {"ymon_trns\nexport Form1 g.bmp\n", "line 8: unknown picture type \"g.bmp\""},
        {"year_trans\nset Form1.caption x\n", "line 8: \"Form1.caption\" takes no value"},
        {"year_trans 2024\n", "line 7: \"year_trans\" did not ask for every answer given"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(std::string(kBirth) + c.script), 2) << c.script;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.script << err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "g.png"));
}
