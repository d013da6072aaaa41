// The chart report from batch mode: no display, the export module drawing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/batch_program.h"

namespace {

using ReportCli = BatchProgram;

const char* kBirth = "set name Иван Петров\nset year 1963\nset month 03\nset day 17\nset time 05.00\n";

}  // namespace

TEST_F(ReportCli, WritesThePageAsPdfAndSvg) {
    ASSERT_EQ(run(std::string(kBirth) + "NATAL\nexport report r.pdf\nexport report r.svg\n"), 0) << err;
    const std::string pdf = read_all(dir / "r.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    const std::string svg = read_all(dir / "r.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("Иван Петров"), std::string::npos);
    EXPECT_NE(svg.find("отпечатано на 15.12.2026"), std::string::npos) << "the date from the program's clock";
    EXPECT_EQ(err, "");
}

// Before a natal chart the report says what the other reports say; a name
// of another type or an unwritable place is named; nothing half-written.
TEST_F(ReportCli, RefusesWithoutAChartAndNamesWhatWentWrong) {
    const struct {
        std::string script, message;
    } cases[] = {
        {"export report r.pdf\n", "Първо изчислете рождената карта"},
        {std::string(kBirth) + "NATAL\nexport report r.png\n", "must end in .pdf or .svg"},
        {std::string(kBirth) + "NATAL\nexport report\n", "usage: export report"},
        {std::string(kBirth) + "NATAL\nexport report missing/r.pdf\n", "cannot write \"missing/r.pdf\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), 2);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(dir / "r.pdf"));
        EXPECT_FALSE(std::filesystem::exists(dir / "r.png"));
    }
}

// A saved wheel carries the person's name and birth data, those the chart was
// computed from even after the fields changed.
TEST_F(ReportCli, WheelPicturesCarryTheNameAndBirthData) {
    ASSERT_EQ(run(std::string(kBirth) + "NATAL\nset name Друг\nnow_date\nexport wheel w.svg 400\n"), 0) << err;
    const std::string svg = read_all(dir / "w.svg");
    EXPECT_NE(svg.find("viewBox=\"0 0 400 400\""), std::string::npos) << "still square";
    EXPECT_NE(svg.find("Иван Петров"), std::string::npos);
    EXPECT_NE(svg.find("17.03.1963 05:00 (UT+2), 24°45"), std::string::npos);
    EXPECT_EQ(svg.find("Друг"), std::string::npos);
}

// A place from the atlas is named; where its zone then had no whole hours the
// fields hold Universal Time, and the report shows the clock at the place.
TEST_F(ReportCli, HeadingNamesTheAtlasPlaceAndItsMeanTime) {
    const std::string place =
        "place\nset frmPlace.txtQuery Пловдив\nselect frmPlace.lstPlaces 0\nclick frmPlace.cmdOK\nNATAL\n"
        "export report r.pdf\n";
    const struct {
        const char* year;
        const char* heading;
    } cases[] = {
        {"1985", "1.07.1985 12:00 (UT+3); 1.07.1985 09:00 UT"},
        {"1885", "1.07.1885 12:00 (местно средно време, UT+1:56:56); 1.07.1885 10:03 UT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        ASSERT_EQ(run(std::string("set name Иван\nset month 07\nset day 01\nset time 12.00\nset year ") + c.year +
                      "\n" + place),
                  0)
            << err;
        ASSERT_EQ(std::system(("cd '" + dir.string() + "' && pdftotext -raw r.pdf r.txt").c_str()), 0);
        const std::string text = read_all(dir / "r.txt");
        EXPECT_NE(text.find(c.heading), std::string::npos) << text.substr(0, 300);
        EXPECT_NE(text.find("Място: Пловдив, 24°45' И, 42°09' С"), std::string::npos);
    }
}
