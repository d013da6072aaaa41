// Qt Charts, with Qt's OpenGL libraries that it needs, serves only the status
// window's chart: the window program does not link it, and a process maps it
// once a status window is asked for.  This program links no Qt Charts either,
// so what its process maps is what the window program would.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "support/qt_app.h"
#include "support/natal_window.h"
#include "ui/main_window.h"
#include "ui/status_view.h"

namespace {

const char* const kChartLibraries[] = {"libQt6Charts.", "libQt6OpenGL.", "libQt6OpenGLWidgets."};

}  // namespace

// Neither the chart's libraries nor those of the other modules (the browser's
// web engine, the atlas, the SVG writer and the printer) come with the start.
TEST(StatusChartModule, TheWindowProgramLinksNoLibraryOfItsModules) {
    const QString needed = window_program_libraries();
    ASSERT_TRUE(needed.contains("libQt6Widgets")) << needed.toStdString();
    for (const char* lib : kChartLibraries) EXPECT_FALSE(needed.contains(lib)) << lib;
    for (const char* lib : {"libQt6WebEngine", "libgeonames.", "libdate-tz.", "libQt6Svg.", "libQt6PrintSupport."})
        EXPECT_FALSE(needed.contains(lib)) << lib;
}

TEST(StatusChartModule, LoadedWhenTheFirstStatusWindowOpens) {
    test_app();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    glava w;
    compute_reference_natal(w, dir);
    // The dialog draws no chart.
    w.run("direct1t2");
    ASSERT_TRUE(w.findChild<QDialog*>("Dialogt1t2"));
    for (const char* lib : kChartLibraries) EXPECT_EQ(mapped_files().find(lib), std::string::npos) << lib;
    EXPECT_EQ(mapped_files().find(kStatusChartModuleName), std::string::npos);

    w.set_value("Dialogt1t2.Text11", "20");
    w.set_value("Dialogt1t2.Check4", "1");
    w.click("Dialogt1t2.Command1");
    auto* window = w.findChild<Formt1t2View*>("formt1t2");
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(mapped_files().find(kStatusChartModuleName), std::string::npos);
    for (const char* lib : kChartLibraries) EXPECT_NE(mapped_files().find(lib), std::string::npos) << lib;
    // The module's view, drawn: the zero line and the Sun's.
    QWidget* chart = window->findChild<QWidget*>("MSChart1");
    ASSERT_TRUE(chart);
    EXPECT_STREQ(chart->metaObject()->className(), "QChartView");
    EXPECT_GT(chart->width(), 100);

    // A second main window draws with the module already loaded.
    glava second;
    compute_reference_natal(second, dir);
    second.run("direct1t2");
    second.set_value("Dialogt1t2.Check5", "1");
    second.click("Dialogt1t2.Command1");
    auto* second_window = second.findChild<Formt1t2View*>("formt1t2");
    ASSERT_TRUE(second_window);
    EXPECT_TRUE(second_window->isVisible());
    ASSERT_TRUE(second_window->findChild<QWidget*>("MSChart1"));
}
