// The main window as a user meets it: controls, defaults, menu, commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QPrinterInfo>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QSettings>

#include "ui/main_window.h"
#include "ui/menu_tree.h"
#include "ui/settings_ui.h"

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    // Settings go to a folder of the test run's own, never the user's.
    static QTemporaryDir settings_dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir.path());
    return a;
}

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        ASSERT_TRUE(dir.isValid());
        w = std::make_unique<glava>();
        w->session().workdir = dir.path().toStdString();
    }
    QString field(const char* name) { return w->findChild<QLineEdit*>(name)->text(); }
    QString pane(const char* name) { return w->findChild<QPlainTextEdit*>(name)->toPlainText(); }
    QAction* action(const char* name) {
        for (QAction* a : w->findChildren<QAction*>())
            if (a->objectName() == name) return a;
        return nullptr;
    }
    QTemporaryDir dir;
    std::unique_ptr<glava> w;
};

}  // namespace

TEST_F(MainWindow, OpensWithDefaultsAtFixedSize) {
    EXPECT_EQ(field("Text11"), QString::fromUtf8("Тук и Сега!!!"));
    EXPECT_EQ(field("Text6"), "-2");
    EXPECT_EQ(field("Text7"), "-24.45");
    EXPECT_EQ(field("Text8"), "42.09");
    EXPECT_FALSE(field("Text2").trimmed().isEmpty());
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(w->size(), QSize(740, 479));
    EXPECT_TRUE(w->windowTitle().startsWith("Zodikon "));
    const struct { const char* name; QRect r; } places[] = {
        {"Picture1", {8, 0, 369, 369}}, {"Text1", {376, 16, 193, 257}}, {"Text9", {568, 16, 185, 249}},
        {"Text10", {376, 264, 393, 209}}, {"Text2", {184, 408, 52, 17}}, {"Text11", {168, 424, 201, 25}},
    };
    for (const auto& p : places) {
        QWidget* c = w->findChild<QWidget*>(p.name);
        ASSERT_NE(c, nullptr) << p.name;
        EXPECT_EQ(c->geometry(), p.r) << p.name;
    }
    EXPECT_TRUE(pane("Text1").isEmpty()) << "no chart until asked";
}

TEST_F(MainWindow, MenuTreeInOrderWithLaterItemsDisabled) {
    QStringList bar;
    for (QAction* a : w->menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar, (QStringList{"&Вход/Изход", "&Памет", "&Pождение", "A+B+C+...+Z", "Графика", "Сега",
                                "Допълнения", "Движ&eния", "Настройки", "&Помощ"}));
    for (int i = 0; i < kMenuTreeSize; ++i) ASSERT_NE(action(kMenuTree[i].name), nullptr) << kMenuTree[i].name;
    EXPECT_TRUE(action("NATAL")->isEnabled());
    EXPECT_TRUE(action("copyh")->isEnabled());
    EXPECT_TRUE(action("eqlipt")->isChecked());
    EXPECT_FALSE(action("ekvator")->isChecked());
    EXPECT_TRUE(action("copyc")->isChecked());
    EXPECT_FALSE(action("load")->isEnabled()) << "the database is not built yet";
    EXPECT_TRUE(action("house_described")->isChecked()) << "the house system of the listings by default";
    EXPECT_FALSE(action("house_placidus")->isChecked());
}

TEST_F(MainWindow, NatalCommandListsWithSymbolsAndCopiesThem) {
    auto set = [&](const char* name, const char* text) {
        auto* e = w->findChild<QLineEdit*>(name);
        e->setText(text);
        emit e->textEdited(text);
    };
    set("Text2", "1963");
    set("Text3", "03");
    set("Text4", "17");
    set("Text5", "05.00");
    action("NATAL")->trigger();
    const QString natal = pane("Text1");
    EXPECT_TRUE(natal.startsWith(QString::fromUtf8("☿ 13♓16' 07''"))) << natal.toStdString();
    EXPECT_TRUE(natal.contains(QString::fromUtf8("☉ 25♓48' 05''")));
    EXPECT_TRUE(pane("Text10").contains("000"));
    action("copyn")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().left(8), QString::fromUtf8("☿ 13♓16'"));
    action("ekvator")->trigger();
    EXPECT_TRUE(action("ekvator")->isChecked());
    EXPECT_FALSE(action("eqlipt")->isChecked());
}

namespace {
// Answers the next modal box with `button` once it is up.
void answer_next_box(QMessageBox::StandardButton button) {
    QTimer::singleShot(50, [button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(button)->click();
    });
}
}  // namespace

TEST_F(MainWindow, ExitAsksAndCancelChangesNothing) {
    action("NATAL")->trigger();
    const QString before = pane("Text1");
    bool quit = false;
    QObject::connect(&app(), &QCoreApplication::aboutToQuit, [&] { quit = true; });
    answer_next_box(QMessageBox::Cancel);
    action("FILE_EXIT")->trigger();
    EXPECT_FALSE(quit);
    EXPECT_EQ(pane("Text1"), before);
    EXPECT_EQ(field("Text6"), "-2");
}

TEST_F(MainWindow, CopyChartPutsTheWheelOnTheClipboard) {
    action("NATAL")->trigger();
    action("copyh")->trigger();
    const QImage image = QApplication::clipboard()->image();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 369);
    int dark = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (qGray(image.pixel(x, y)) < 128) ++dark;
    EXPECT_GT(dark, 100) << "the wheel is drawn";
    action("copya")->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().contains("000"));
}

TEST_F(MainWindow, PrintWithoutAPrinterOffersAPdfAndNoWritesNothing) {
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a printer";
    QString asked;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        asked = box->text();
        box->button(QMessageBox::No)->click();
    });
    action("FILE_PRINT")->trigger();
    EXPECT_TRUE(asked.contains("PDF")) << asked.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(MainWindow, EveryTableCommandReplacesWhatWasTypedIntoTheTable) {
    action("efemerm")->trigger();
    QWidget* form = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "Form11") form = top;
    ASSERT_NE(form, nullptr);
    auto* text = form->findChild<QPlainTextEdit*>("Text1");
    const QString shown = text->toPlainText();
    ASSERT_TRUE(shown.startsWith("    DATE"));
    text->setPlainText("typed over");
    action("efemerm")->trigger();
    EXPECT_EQ(text->toPlainText(), shown);
}

// The aspect table's heading is spaced for the glyph font's widths: as laid
// out in the pane, every symbol of the heading stands over its own column, and
// the whole table is in sight.
TEST_F(MainWindow, AspectHeadingStandsOverItsColumns) {
    action("NATAL")->trigger();
    auto* text10 = w->findChild<QPlainTextEdit*>("Text10");
    const QTextDocument* doc = text10->document();
    ASSERT_GE(doc->blockCount(), 2);
    const QTextBlock heading = doc->begin(), row = heading.next();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
    ASSERT_NE(layout, nullptr);
    layout->ensureBlockLayout(heading);
    layout->ensureBlockLayout(row);
    ASSERT_GT(heading.layout()->lineCount(), 0);
    const auto x = [](const QTextBlock& b, qsizetype at) { return b.layout()->lineAt(0).cursorToX(static_cast<int>(at)); };
    const QString h = heading.text(), r = row.text();
    int column = 0;
    for (qsizetype at = 0; at < h.size();) {
        if (h[at] == ' ') {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < h.size() && h[end] != ' ') ++end;
        const double centre = (x(heading, at) + x(heading, end)) / 2;
        const qsizetype number = r.indexOf(' ') + 1 + 4 * column;  // "000 " per column
        EXPECT_GT(centre, x(row, number)) << "column " << column;
        EXPECT_LT(centre, x(row, number + 3)) << "column " << column;
        ++column;
        at = end;
    }
    EXPECT_EQ(column, 12);
    const double inside = text10->width() - 2 * text10->frameWidth() - 2 * doc->documentMargin();
    EXPECT_LT(x(row, r.size()), inside) << "the last column is in sight";
}

// The house system and the orbs are kept across runs; the caption names a
// system other than the default.
TEST_F(MainWindow, SettingsAreKeptAcrossRuns) {
    action("house_placidus")->trigger();
    EXPECT_TRUE(action("house_placidus")->isChecked());
    EXPECT_FALSE(action("house_described")->isChecked());
    EXPECT_TRUE(w->windowTitle().contains(QString::fromUtf8("Плацидус"))) << w->windowTitle().toStdString();
    w->session().orbs[2] = 9;
    save_settings(w->session());

    w = std::make_unique<glava>();
    EXPECT_EQ(w->session().st.house_system, HouseSystem::Placidus);
    EXPECT_EQ(w->session().orbs[2], 9);
    EXPECT_TRUE(action("house_placidus")->isChecked());

    // Back to the defaults for the other tests of this run.
    action("house_described")->trigger();
    w->session().orbs = kDefaultOrbs;
    save_settings(w->session());
    EXPECT_FALSE(w->windowTitle().contains(QString::fromUtf8("домове")));
}
