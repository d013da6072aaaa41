// The place window driven by zodikon-cli as a script drives it.
#include <gtest/gtest.h>

#include "support/batch_program.h"

namespace {

class PlaceScript : public BatchProgram {};

TEST_F(PlaceScript, RepeatedHourAnsweredInTheScript) {
    const std::string prelude =
        "set year 2023\nset month 10\nset day 29\nset time 03.30\nplace\nset frmPlace.txtQuery sofia\n"
        "select frmPlace.lstPlaces 0\n";
    struct Case {
        const char* answer;
        const char* zone;
    };
    for (const Case& c : {Case{"summer", "-3"}, Case{"standard", "-2"}}) {
        ASSERT_EQ(run(prelude + "click frmPlace.cmdOK " + c.answer + "\nprint fields\n"), 0) << err;
        EXPECT_EQ(out, std::string("Тук и Сега!!!\r\n2023\r\n10\r\n29\r\n03.30\r\n") + c.zone + "\r\n-23.19\r\n42.42\r\n")
            << c.answer;
    }
    // Without the answer the question has none: the script stops.
    EXPECT_EQ(run(prelude + "click frmPlace.cmdOK\n"), 2);
}

TEST_F(PlaceScript, DumpAndResult) {
    ASSERT_EQ(run("set year 1985\nset month 7\nset day 1\nset time 12.00\nplace\nset frmPlace.txtQuery plov\n"
                  "select frmPlace.lstPlaces 0\nprint frmPlace.lblResult\ndump frmPlace\n"),
              0)
        << err;
    EXPECT_NE(out.find("; 01.07.1985 12.00 е лятно часово време (EEST), зона -3"), std::string::npos) << out;
    for (const char* part : {"\"name\": \"lstPlaces\", \"kind\": \"list\", \"value\": \"",
                             "42°09' с.ш., 24°45' и.д. (в полетата -24.45 и 42.09) — Europe/Sofia\\u000d\\u000a\"", "\"name\": \"cboZone\", \"kind\": \"text\", "
                             "\"value\": \"Europe/Sofia\"", "\"zone\": \"Europe/Sofia\"}"})
        EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
    // Naming the window before it is opened stops the script.
    EXPECT_EQ(run("set frmPlace.txtQuery sofia\n"), 2);
}

// The atlas and its libraries are a module: a run that computes charts does
// not load them, the first place looked up does.
TEST_F(PlaceScript, TheAtlasIsLoadedByTheFirstLookUpOnly) {
    const std::string chart = "set year 1963\nset month 03\nset day 17\nset time 05.00\nNATAL\nprint natal\n";
    ASSERT_EQ(run(chart, "", "env LD_DEBUG=files"), 0) << err;
    for (const char* library : {"libzodikon_atlas.so", "libgeonames", "libdate-tz"})
        EXPECT_EQ(err.find(library), std::string::npos) << library;
    ASSERT_EQ(run(chart + "place\nset frmPlace.txtQuery sofia\nselect frmPlace.lstPlaces 0\nprint frmPlace.lblResult\n",
                  "", "env LD_DEBUG=files"),
              0)
        << err;
    for (const char* library : {"libzodikon_atlas.so", "libgeonames", "libdate-tz"})
        EXPECT_NE(err.find(library), std::string::npos) << library;
    EXPECT_NE(out.find("42°42' с.ш., 23°19' и.д."), std::string::npos) << out;
}

}  // namespace
