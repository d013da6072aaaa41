// The chart report: its layout measured in the fonts it is painted in, the
// PDF read back as a reader's tools see it.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "core/ephemeris.h"
#include "report/report.h"
#include "render/paint.h"
#include "render/report_page.h"
#include "session/commands.h"
#include "session/session.h"
#include "session/settings.h"
#include "support/test_session.h"

namespace {

std::string run_tool(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe.get())) > 0;) out.append(buf, n);
    return out;
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

struct Birth {
    const char* what;
    const char* name;
    const char* year;
    const char* month;
    const char* day;
    const char* time;
    const char* longitude;
    const char* latitude;
    const char* houses;
    bool transits;  // with the transit ring around it
};

// A name of 60 characters, wider than the page at the heading's size.
const char* const kLongName = "Анастасия-Александра Константинова-Христова Великова Петрова";

const Birth kCharts[] = {
    {"normal", "Иван Петров", "1985", "07", "01", "12.00", "-24.45", "42.09", "described", false},
    // Seven bodies in Aquarius: the crowded wheel.
    {"crowded", "Стелиум", "1962", "02", "04", "22.00", "-24.45", "42.09", "described", true},
    {"long name", kLongName, "1963", "03", "17", "05.00", "-24.45", "42.09", "described", false},
    // Beyond the polar circle Placidus falls back to Porphyry.
    {"polar", "Свалбард", "1990", "12", "21", "12.00", "-15.38", "78.13", "placidus", false},
};

class Report : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ensure_gui_application()); }
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("zk_report_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void compute(Session& s, const Birth& b) {
        start_test_session(s, dir);
        ASSERT_EQ(apply_setting(s, "houses", b.houses), "");
        s.fields.Text11 = b.name;
        s.fields.Text2 = b.year;
        s.fields.Text3 = b.month;
        s.fields.Text4 = b.day;
        s.fields.Text5 = b.time;
        s.fields.Text7 = b.longitude;
        s.fields.Text8 = b.latitude;
        ASSERT_TRUE(run_command(s, "NATAL"));
        ASSERT_TRUE(has_natal_chart(s.st));
        if (b.transits) {
            s.fields.Text2 = "2026";
            ASSERT_TRUE(run_command(s, "DTransit"));
            ASSERT_TRUE(run_command(s, "Graph_radcur"));
        }
    }

    std::filesystem::path dir;
    const PaintedTextMeasure measure;
};

// Nothing overlaps and nothing leaves the page, whatever the chart: every
// text box as the layout measured it, against every other and the wheel.
TEST_F(Report, NoTextOverlapsAnotherOrTheWheelAndAllStaysOnThePage) {
    for (const Birth& b : kCharts) {
        SCOPED_TRACE(b.what);
        Session s;
        compute(s, b);
        const ChartReport r = layout_chart_report(s, measure, "15.12.2026", true);
        ASSERT_GT(r.texts.size(), 100u);
        const ReportBox page{kPageMarginMm - 1e-9, kPageMarginMm - 1e-9, kPageWidthMm - kPageMarginMm + 1e-9,
                             kPageHeightMm - kPageMarginMm / 2, ""};
        auto inside = [&](const ReportBox& x) {
            return x.left >= page.left && x.top >= page.top && x.right <= page.right && x.bottom <= page.bottom;
        };
        EXPECT_TRUE(inside(r.wheel));
        EXPECT_GT(r.wheel.right - r.wheel.left, 70) << "the wheel as large as the page allows";
        for (std::size_t i = 0; i < r.texts.size(); ++i) {
            const ReportBox& t = r.texts[i];
            EXPECT_TRUE(inside(t)) << t.text << " at " << t.left << "," << t.top << " to " << t.right << "," << t.bottom;
            EXPECT_FALSE(t.meets(r.wheel)) << t.text;
            for (std::size_t j = i + 1; j < r.texts.size(); ++j)
                EXPECT_FALSE(t.meets(r.texts[j])) << "\"" << t.text << "\" and \"" << r.texts[j].text << "\"";
        }
        // The wheel's own drawing stays within its square.
        for (const Primitive& p : r.page.items) {
            if (p.kind != Primitive::Kind::Circle) continue;
            EXPECT_GE(p.x1 - p.r, r.wheel.left - 1e-6);
            EXPECT_LE(p.x1 + p.r, r.wheel.right + 1e-6);
        }
        if (b.name == kLongName) {
            const std::string heading = r.texts.front().text;
            EXPECT_NE(heading, b.name);
            EXPECT_EQ(heading.substr(heading.size() - 3), "…") << heading;
            EXPECT_EQ(heading.rfind("Анастасия-Александра", 0), 0u) << heading;
        }
    }
}

// The point's sign as the listing writes it, from the glyph letter after the
// degrees: "02Д23' 17''" is Leo.
const char* const kSignNames[12] = {"Овен", "Телец",    "Близнаци", "Рак",      "Лъв",     "Дева",
                                    "Везни", "Скорпион", "Стрелец",  "Козирог", "Водолей", "Риби"};
const char* const kSignLetters[12] = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "Й", "К", "Л"};

// "DD°MM'SS\" Sign" for each body and cusp line of the natal listing.
std::vector<std::string> listed_positions(const std::string& listing) {
    std::vector<std::string> out;
    std::istringstream in(listing);
    std::string line;
    while (std::getline(in, line)) {
        for (int k = 0; k < 12; ++k) {
            const std::size_t at = line.find(kSignLetters[k], 2);
            if (at == std::string::npos || at < 2 || line.size() < at + 9) continue;
            const std::string deg = line.substr(at - 2, 2), min = line.substr(at + 2, 2), sec = line.substr(at + 6, 2);
            if (!std::isdigit(static_cast<unsigned char>(deg[0]))) continue;
            out.push_back(deg + "°" + min + "'" + sec + "\" " + "? " + kSignNames[k]);
            break;
        }
    }
    return out;
}

// Pairs of points joined by the wheel's aspect lines.
std::size_t wheel_aspect_pairs(const DisplayList& wheel) {
    std::set<std::pair<long, long>> pairs;
    auto key = [](double x, double y) { return std::lround(std::atan2(y, x) * 1e6); };
    for (const Primitive& p : wheel.items) {
        if (p.role != Primitive::Role::AspectLine) continue;
        const long a = key(p.x1, p.y1), c = key(p.x2, p.y2);
        pairs.insert({std::min(a, c), std::max(a, c)});
    }
    return pairs.size();
}

// The PDF holds the chart as text a reader can search: the name, every
// point's degree and sign as the natal listing gives them, the twelve
// cusps and as many aspects as the wheel draws; one A4 page, fonts embedded;
// the chart's own data even after the fields changed.
TEST_F(Report, PdfHoldsTheChartAsSearchableTextInEmbeddedFonts) {
    Session s;
    compute(s, kCharts[0]);
    const std::string natal_listing = s.Text1;
    const std::size_t aspects = wheel_aspect_pairs(s.wheel);
    ASSERT_TRUE(run_command(s, "now_date"));  // the fields now hold today
    s.fields.Text11 = "Друг";
    const std::string file = (dir / "report.pdf").string();
    const ChartReport r = layout_chart_report(s, measure, printed_on_date(s), true);
    ASSERT_EQ(export_report(r, file, chart_caption(s)), "");

    const std::string info = run_tool("pdfinfo '" + file + "'");
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    EXPECT_NE(info.find("Иван Петров"), std::string::npos) << "the title names the person";
    const std::string fonts = run_tool("pdffonts '" + file + "'");
    std::istringstream rows(fonts);
    std::string row;
    int font_rows = 0;
    for (int n = 0; std::getline(rows, row); ++n) {
        if (n < 2 || row.empty()) continue;
        ++font_rows;
        EXPECT_NE(row.find(" yes "), std::string::npos) << "not embedded: " << row;
    }
    EXPECT_GE(font_rows, 2) << fonts;
    EXPECT_NE(fonts.find("Symbola"), std::string::npos) << fonts;

    std::string text = run_tool("pdftotext -raw '" + file + "' -");
    EXPECT_NE(text.find("Иван Петров"), std::string::npos);
    EXPECT_EQ(text.find("Друг"), std::string::npos) << "the name the chart was computed with";
    EXPECT_NE(text.find("1.07.1985 12:00 (UT+2); 1.07.1985 10:00 UT"), std::string::npos) << text;
    EXPECT_NE(text.find("24°45' И, 42°09' С"), std::string::npos);
    EXPECT_NE(text.find("отпечатано на 15.12.2026"), std::string::npos);
    const std::vector<std::string> listed = listed_positions(natal_listing);
    ASSERT_EQ(listed.size(), 16u) << "ten bodies and six cusps";
    for (const std::string& p : listed) {
        // In the PDF the sign's symbol stands between the degrees and the name.
        const std::string degrees = p.substr(0, p.find(' '));
        const std::string sign = p.substr(p.rfind(' ') + 1);
        bool found = false;
        for (std::size_t at = text.find(degrees); at != std::string::npos && !found; at = text.find(degrees, at + 1))
            found = text.substr(at, degrees.size() + 8 + sign.size()).find(sign) != std::string::npos;
        EXPECT_TRUE(found) << p;
    }
    // Twelve cusps numbered 1..12, each with its longitude.
    for (int h = 1; h <= 12; ++h) {
        const SignPosition c = sign_position(s.st.house_radix[static_cast<std::size_t>((h + 2) % 12)]);
        char line[64];
        std::snprintf(line, sizeof line, "%d %02d°%02d'%02d\"", h, c.deg, c.min, c.sec);
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_GT(aspects, 0u);
    EXPECT_EQ(r.aspect_count, static_cast<int>(aspects));
    EXPECT_NE(text.find("Аспекти (" + std::to_string(aspects) + ")"), std::string::npos) << text;
    EXPECT_EQ(count_of(text, "Zodikon"), 1u);
}

// The page as a printer sees it, rendered by a reader: the wheel's ink is
// inside its square, and nothing is drawn in the page's outer margin.
TEST_F(Report, RenderedPageKeepsItsInkInsideTheMargins) {
    for (const Birth& b : {kCharts[1], kCharts[3]}) {
        SCOPED_TRACE(b.what);
        Session s;
        compute(s, b);
        const std::string file = (dir / "report.pdf").string();
        const ChartReport r = layout_chart_report(s, measure, printed_on_date(s), true);
        ASSERT_EQ(export_report(r, file, chart_caption(s)), "");
        constexpr int kDpi = 60;
        run_tool("pdftoppm -png -r " + std::to_string(kDpi) + " -singlefile '" + file + "' '" + (dir / "page").string() +
                 "'");
        const QImage page(QString::fromStdString((dir / "page.png").string()));
        ASSERT_FALSE(page.isNull());
        const double px_per_mm = kDpi / 25.4;
        EXPECT_NEAR(page.width(), kPageWidthMm * px_per_mm, 2);
        int wheel_ink = 0, margin_ink = 0;
        const double margin = kPageMarginMm / 2;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                if (qGray(page.pixel(x, y)) > 200) continue;
                const double mx = x / px_per_mm, my = y / px_per_mm;
                if (mx < margin || mx > kPageWidthMm - margin || my < margin || my > kPageHeightMm - margin / 2)
                    ++margin_ink;
                if (mx > r.wheel.left && mx < r.wheel.right && my > r.wheel.top && my < r.wheel.bottom) ++wheel_ink;
            }
        EXPECT_EQ(margin_ink, 0);
        EXPECT_GT(wheel_ink, 500) << "the wheel is drawn";
    }
}

// The SVG is the same page: the same texts, as text.
TEST_F(Report, SvgIsTheSamePageAsText) {
    Session s;
    compute(s, kCharts[0]);
    const std::string file = (dir / "report.SVG").string();
    const ChartReport r = layout_chart_report(s, measure, printed_on_date(s), true);
    ASSERT_EQ(export_report(r, file, chart_caption(s)), "");
    std::ifstream in(file);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("Иван Петров"), std::string::npos);
    EXPECT_NE(svg.find("Среда на небето"), std::string::npos);
    EXPECT_NE(export_report(r, (dir / "report.png").string(), ""), "") << "a report is PDF or SVG";
}

}  // namespace
