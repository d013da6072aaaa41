// The status dialog and window driven by a batch script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "cli/script.h"
#include "support/test_session.h"

// The script runs inside the test process through run_script, so the dump arrives in `out`, while
// the picture and status_d.txt have to be read back from disk.
TEST(StatusScript, DialogWindowDumpAndPicture) {
    // The process id keeps the folders of test processes that run at the same time apart.
    const auto dir = std::filesystem::temp_directory_path() / ("zk_cli_status_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Session s;
    start_test_session(s, dir);
    const std::string png = (dir / "status.png").string();
    // Order matters here: NATAL comes after the birth fields, the dialog's fields are set before
    // the click on Command1, and formt1t2 is dumped and exported only after that click.
    std::istringstream in("set year 1963\nset month 03\nset day 17\nset time 05.00\nNATAL\n"
                          "direct1t2\n"
                          "set Dialogt1t2.Text11 600\n"
                          "set Dialogt1t2.Option3 1\n"
                          "set Dialogt1t2.Check10 1\n"
                          "set Dialogt1t2.Check4 1\n"
                          "click Dialogt1t2.Command1\n"
                          "dump formt1t2\n"
                          "export formt1t2 " + png + "\n");
    std::ostringstream out, err;
    ASSERT_EQ(run_script(in, s, out, err), 0) << err.str();
    const std::string dump = out.str();
    EXPECT_NE(dump.find("\"knum\": 600, \"tr_flag\": 3"), std::string::npos) << dump.substr(0, 300);
    EXPECT_NE(dump.find("\"labels\": [\"15-12-2026 07:06\", "), std::string::npos) << dump.substr(0, 300);
    // Each search text runs on to the opening null, so one match proves the name, the point number
    // and the empty row 0 together.
    const std::size_t mars = dump.find("{\"name\": \"Марс\", \"point\": 3, \"values\": [null, ");
    const std::size_t sun = dump.find("{\"name\": \"Слънце\", \"point\": 9, \"values\": [null, ");
    ASSERT_NE(mars, std::string::npos);
    ASSERT_NE(sun, std::string::npos);
    EXPECT_LT(mars, sun);
    // Each series: null for row 0, then 600 values.
    const std::string mars_values = dump.substr(mars, dump.find(']', mars) - mars);
    // The slice runs from the name to just before the closing bracket. Two commas separate the
    // three keys, and 601 values (the null and 600 numbers) have 600 commas between them, which
    // makes 602.
    EXPECT_EQ(std::count(mars_values.begin(), mars_values.end(), ','), 600 + 2);

    std::ifstream file(dir / "status_d.txt", std::ios::binary);
    std::string line;
    int lines = 0;
    while (std::getline(file, line)) ++lines;
    // One line more than the 600 set in Text11, as in the dump, where row 0 comes before the 600
    // values.
    EXPECT_EQ(lines, 601);
    std::ifstream picture(png, std::ios::binary);
    // Zero-filled, so a missing or short file gives a mismatch instead of a read of unset bytes.
    // The comparison skips the first byte of the PNG signature, which is not a letter.
    char magic[4] = {};
    picture.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::filesystem::remove_all(dir);
}

// The dialog's zone starts from the main window's zone field, and the chart's
// axis reads the local time of that zone.
TEST(StatusScript, ZoneFromTheMainWindowsField) {
    const auto dir = std::filesystem::temp_directory_path() / ("zk_cli_status_zone_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A negative, a zero and a positive zone cover the three ways the sign is written. Each pass
    // has its own Session, so no field carries over from the zone before.
    for (const char* zone : {"-3", "0", "4"}) {
        Session s;
        start_test_session(s, dir);
        std::istringstream in(std::string("set year 1963\nset month 03\nset day 17\nset time 05.00\nset zone ") + zone +
                              "\nNATAL\ndirect1t2\nprint Dialogt1t2.Text12\nset Dialogt1t2.Text11 2\n"
                              "set Dialogt1t2.Check8 1\nclick Dialogt1t2.Command1\ndump formt1t2\n");
        std::ostringstream out, err;
        ASSERT_EQ(run_script(in, s, out, err), 0) << err.str();
        EXPECT_EQ(err.str(), "");
        // rfind with position 0 can match only at the very start, so this is a prefix test: the
        // printed Text12 comes before the dump in `out`.
        EXPECT_EQ(out.str().rfind(zone, 0), 0u) << out.str().substr(0, 20);
        // Text11 is 2, which gives three labels, and the same three are expected for every zone in
        // the loop.
        EXPECT_NE(out.str().find("\"axis_labels\": [\"15-12-2026 09:05\", \"15-06-2027 21:05\", \"15-12-2027 09:05\"]"),
                  std::string::npos)
            << zone;
        // Only the positive zone gains a sign in the title: "4" is shown as "+4", while "-3" and
        // "0" stand as they were typed.
        EXPECT_NE(out.str().find(std::string("(зона ") + (zone[0] == '4' ? "+" : "") + zone + ") · Транзити\""),
                  std::string::npos)
            << zone;
    }
    std::filesystem::remove_all(dir);
}
