// The main window as a user meets it: controls, defaults, menu, commands.
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QPrinterInfo>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QLayout>
#include <QSettings>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

#include "core/glyphs.h"
#include "support/natal_window.h"
#include "support/qt_app.h"
#include "ui/main_window.h"
#include "ui/print.h"
#include "ui/table_window.h"
#include "session/menu_tree.h"
#include "ui/print.h"
#include "ui/settings_ui.h"
#include "ui/translations.h"
#include "tables/tables.h"

namespace {

// Drives a live main window through its named controls and menu actions, then checks what the
// panes, clipboard, session and written files hold. The fixture empties the stored settings and
// gives the session a fresh temporary folder before every test, so a test of what is kept between
// runs builds its second window within itself. A dialog's event loop runs inside the trigger()
// that opens it, so tests start a timer beforehand and answer the dialog from there. Positions
// inside a text pane can be read only after its text blocks have been laid out.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application object before any widget, so this call must stay ahead of the
        // window.
        test_app();
        // The window reads its stored settings while it is built. A zoom or house system left by
        // an earlier test would otherwise change the defaults checked here.
        QSettings().clear();
        ASSERT_TRUE(dir.isValid());
        w = std::make_unique<glava>();
        w->session().workdir = dir.path().toStdString();
    }
    // The name must be that of an existing QLineEdit, as the pointer found is used at once.
    QString field(const char* name) { return w->findChild<QLineEdit*>(name)->text(); }
    QString pane(const char* name) { return w->findChild<QPlainTextEdit*>(name)->toPlainText(); }
    // Looks through the actions at every depth below the window, so entries of submenus are found
    // too. An unknown name gives null, which the menu test uses to report a missing entry.
    QAction* action(const char* name) {
        for (QAction* a : w->findChildren<QAction*>())
            if (a->objectName() == name) return a;
        return nullptr;
    }
    // Declared before the window, so it is destroyed after it: the folder still exists while the
    // window closes.
    QTemporaryDir dir;
    std::unique_ptr<glava> w;
};

}  // namespace

TEST_F(MainWindow, OpensWithDefaultsAtFixedSize) {
    EXPECT_EQ(field("Text11"), QString::fromUtf8("Тук и Сега!!!"));
    // The zone of the computer's clock, east negative; 0 (with Universal
    // Time in the fields) where its offset is not whole hours.
    const int offset_s = QDateTime::currentDateTime().offsetFromUtc();
    EXPECT_EQ(field("Text6"), offset_s % 3600 == 0 ? QString::number(-offset_s / 3600) : QString("0"));
    EXPECT_EQ(field("Text7"), "-24.45");
    EXPECT_EQ(field("Text8"), "42.09");
    EXPECT_FALSE(field("Text2").trimmed().isEmpty());
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    // The window's inside holds every control, with room to spare.
    w->layout()->activate();
    const QWidget* inside = w->centralWidget();
    EXPECT_GE(inside->y(), w->menuBar()->geometry().bottom()) << "below the menu bar";
    for (const QWidget* c : inside->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect r(c->mapTo(w.get(), QPoint(0, 0)), c->size());
        EXPECT_TRUE(w->rect().contains(r)) << c->objectName().toStdString();
        EXPECT_TRUE(inside->rect().contains(c->geometry())) << c->objectName().toStdString();
    }
    EXPECT_TRUE(w->windowTitle().startsWith("Zodikon "));
    const struct { const char* name; QRect r; } places[] = {
        {"Picture1", {8, 0, 369, 369}}, {"Text1", {376, 16, 193, 248}}, {"Text9", {568, 16, 185, 248}},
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
    EXPECT_EQ(bar, (QStringList{"&Вход/Изход", "&Памет", "&Рождение", "&A+B+C+...+Z", "&Графика", "&Сега",
                                "&Допълнения", "Движ&ения", "&Настройки", "По&мощ"}));
    for (int i = 0; i < kMenuTreeSize; ++i) ASSERT_NE(action(kMenuTree[i].name), nullptr) << kMenuTree[i].name;
    EXPECT_TRUE(action("NATAL")->isEnabled());
    EXPECT_TRUE(action("copyh")->isEnabled());
    EXPECT_TRUE(action("eqlipt")->isChecked());
    EXPECT_FALSE(action("ekvator")->isChecked());
    EXPECT_TRUE(action("copyc")->isChecked());
    EXPECT_TRUE(action("load")->isEnabled()) << "the database window is built";
    EXPECT_TRUE(action("house_described")->isChecked()) << "the house system of the listings by default";
    EXPECT_FALSE(action("house_placidus")->isChecked());
    EXPECT_TRUE(action("deltat_described")->isChecked()) << "the formula's delta T by default";
    EXPECT_FALSE(action("deltat_measured")->isChecked());
}

TEST_F(MainWindow, NatalCommandListsWithSymbolsAndCopiesThem) {
    // QLineEdit sends textEdited for typing but not for setText, so the signal is sent by hand to
    // let the window take the value as typed.
    auto set = [&](const char* name, const char* text) {
        auto* e = w->findChild<QLineEdit*>(name);
        e->setText(text);
        emit e->textEdited(text);
    };
    set("Text2", "1963");
    set("Text3", "03");
    set("Text4", "17");
    set("Text5", "05.00");
    set("Text6", "-2");
    // The zone was typed as -2 instead of being left to the computer's clock, so the positions
    // below are the same on every machine.
    action("NATAL")->trigger();
    const QString natal = pane("Text1");
    EXPECT_TRUE(natal.startsWith(QString::fromUtf8("☿ 13♓16' 07''"))) << natal.toStdString();
    EXPECT_TRUE(natal.contains(QString::fromUtf8("☉ 25♓48' 05''")));
    EXPECT_TRUE(pane("Text10").contains("000"));
    action("copyn")->trigger();
    // Eight characters reach from the planet to the minute mark; each symbol counts as one QChar.
    EXPECT_EQ(QApplication::clipboard()->text().left(8), QString::fromUtf8("☿ 13♓16'"));
    action("ekvator")->trigger();
    EXPECT_TRUE(action("ekvator")->isChecked());
    EXPECT_FALSE(action("eqlipt")->isChecked());
}

TEST_F(MainWindow, ExitAsksAndCancelChangesNothing) {
    // Fills the panes first, so that a cancelled exit has something it could lose.
    action("NATAL")->trigger();
    const QString before = pane("Text1");
    const QString zone = field("Text6");
    bool quit = false;
    QObject::connect(&test_app(), &QCoreApplication::aboutToQuit, [&] { quit = true; });
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The exit question blocks trigger() below, so this shot is set beforehand and fires inside
    // the box's own event loop.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Title and icon are copied out while the box is open; the checks run after it has closed.
        title = box->windowTitle();
        icon = box->icon();
        box->button(QMessageBox::Cancel)->click();
    });
    action("FILE_EXIT")->trigger();
    EXPECT_EQ(title, QString::fromUtf8("Изход"));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_FALSE(quit);
    EXPECT_EQ(pane("Text1"), before);
    EXPECT_EQ(field("Text6"), zone);
}

TEST_F(MainWindow, CopyChartPutsTheWheelOnTheClipboard) {
    action("NATAL")->trigger();
    action("copyh")->trigger();
    const QImage image = QApplication::clipboard()->image();
    ASSERT_FALSE(image.isNull());
    // The copied picture is as wide as Picture1 at 100 % zoom.
    EXPECT_EQ(image.width(), 369);
    int dark = 0;
    // Every third pixel in both directions is enough: a row of 369 pixels gives 123 samples. A
    // blank picture would leave the count at 0.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (qGray(image.pixel(x, y)) < 128) ++dark;
    EXPECT_GT(dark, 100) << "the wheel is drawn";
    action("copya")->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().contains("000"));
}

// Printing prints the chart's report: before a chart it says so; without a
// printer it offers the report as a PDF, and No writes nothing.
TEST_F(MainWindow, PrintWithoutAPrinterOffersAPdfAndNoWritesNothing) {
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a printer";
    for (const bool with_chart : {false, true}) {
        if (with_chart) compute_reference_natal(*w, dir);
        QString asked;
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            asked = box->text();
            if (QAbstractButton* no = box->button(QMessageBox::No))
                no->click();
            else
                box->accept();
        });
        action("FILE_PRINT")->trigger();
        if (with_chart)
            EXPECT_TRUE(asked.contains("PDF") && asked.contains(QString::fromUtf8("отчетът"))) << asked.toStdString();
        else
            EXPECT_TRUE(asked.contains(QString::fromUtf8("Първо изчислете рождената карта"))) << asked.toStdString();
        QStringList written = QDir(dir.path()).entryList(QDir::Files);
        written.removeAll("natal$.txt");
        EXPECT_TRUE(written.isEmpty()) << written.join(' ').toStdString();
    }
}

// "Отчет за картата..." (Ctrl+E): before a chart the message of the other
// reports; then the file dialog offers the person's name, and the PDF written
// holds the chart's report as text.
TEST_F(MainWindow, ChartReportIsWrittenAsPdfFromTheMenu) {
    QAction* report = action("save_report");
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isEnabled());
    EXPECT_EQ(report->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_TRUE(action("print_report")->isEnabled());
    QString told;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        told = box->text();
        box->accept();
    });
    report->trigger();
    EXPECT_TRUE(told.contains(QString::fromUtf8("Първо изчислете рождената карта"))) << told.toStdString();

    compute_reference_natal(*w, dir);
    w->session().fields.Text11 = "Иван Петров";
    w->run("NATAL");
    const QString file = dir.filePath("report.pdf");
    QString offered;
    QTimer::singleShot(50, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(files, nullptr);
        auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        offered = name->text();
        name->setText(file);
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
    });
    report->trigger();
    EXPECT_EQ(offered, QString::fromUtf8("Иван Петров.pdf"));
    ASSERT_TRUE(QFile::exists(file));
    QProcess text;
    text.start("pdftotext", {"-raw", file, "-"});
    ASSERT_TRUE(text.waitForFinished(10000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(page.contains(QString::fromUtf8("Иван Петров"))) << page.left(200).toStdString();
    EXPECT_TRUE(page.contains(QString::fromUtf8("Положения")));
    EXPECT_TRUE(page.contains(QString::fromUtf8("17.03.1963 05:00")));
}

// The PDF the print command offers goes through the program's one writer: a
// read-only file is kept and the reason shown; a replaced file keeps its mode.
TEST_F(MainWindow, PrintedPdfKeepsReadOnlyFilesAndModes) {
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a printer";
    compute_reference_natal(*w, dir);
    const QString file = dir.filePath("wheel.pdf");
    for (const QFileDevice::Permissions mode :
         {QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther,
          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup}) {
        const bool read_only = !(mode & QFileDevice::WriteOwner);
        QFile::remove(file);
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QFile::setPermissions(file, mode);
        // Yes to the PDF question and to replacing the file, the file's name
        // in the file dialog, OK to a warning (kept).
        QString warned;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                auto* name = files->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                name->setText(file);
                // Queued: accepting may ask about replacing the file, and that
                // box must meet this timer again.
                QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                    yes->click();
                } else {
                    warned = box->text();
                    box->accept();
                }
            }
        });
        answer.start(50);
        action("FILE_PRINT")->trigger();
        answer.stop();
        QFile now(file);
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        const QByteArray head = now.read(5);
        // The "User" flags say what this process may do; the mode is the rest.
        const auto user = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        EXPECT_EQ(QFile::permissions(file) & ~user, mode);
        if (read_only) {
            EXPECT_EQ(head, "old");
            EXPECT_TRUE(warned.contains("wheel.pdf") && warned.contains("Permission denied")) << warned.toStdString();
        } else {
            EXPECT_EQ(head, "%PDF-");
            EXPECT_EQ(warned, "");
        }
    }
}

TEST_F(MainWindow, EveryTableCommandReplacesWhatWasTypedIntoTheTable) {
    action("efemerm")->trigger();
    QWidget* form = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "Form11") form = top;
    ASSERT_NE(form, nullptr);
    auto* text = form->findChild<QPlainTextEdit*>("Text1");
    const QString shown = text->toPlainText();
    ASSERT_TRUE(shown.startsWith(QString::fromUtf8("    Дата"))) << "the date column's title in Bulgarian";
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
    // A plain text edit lays its blocks out lazily. Without the two ensureBlockLayout calls a
    // block may have no line yet, and lineAt(0) would have nothing to measure.
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
    ASSERT_NE(layout, nullptr);
    layout->ensureBlockLayout(heading);
    layout->ensureBlockLayout(row);
    ASSERT_GT(heading.layout()->lineCount(), 0);
    // Gives the horizontal position of a character boundary in the block's first line, in the font
    // actually used.
    const auto x = [](const QTextBlock& b, qsizetype at) { return b.layout()->lineAt(0).cursorToX(static_cast<int>(at)); };
    const QString h = heading.text(), r = row.text();
    int column = 0;
    for (qsizetype at = 0; at < h.size();) {
        if (h[at] == ' ') {
            ++at;
            continue;
        }
        // A heading entry may be longer than one character, so it runs up to the next space and
        // its centre lies midway between its two edges.
        qsizetype end = at;
        while (end < h.size() && h[end] != ' ') ++end;
        const double centre = (x(heading, at) + x(heading, end)) / 2;
        // The row's label ends at its first space. If that is at index 2, column 0 starts at 3 and
        // column 1 at 7, each three digits wide.
        const qsizetype number = r.indexOf(' ') + 1 + 4 * column;  // "000 " per column
        EXPECT_GT(centre, x(row, number)) << "column " << column;
        EXPECT_LT(centre, x(row, number + 3)) << "column " << column;
        ++column;
        at = end;
    }
    // Also catches a heading that is empty or has lost an entry, for which the loop alone would
    // pass.
    EXPECT_EQ(column, 12);
    // The width left for text: the pane less its frame and the document margin, both taken on the
    // left and on the right.
    const double inside = text10->width() - 2 * text10->frameWidth() - 2 * doc->documentMargin();
    EXPECT_LT(x(row, r.size()), inside) << "the last column is in sight";
}

// The toolkit's own buttons and dialogs speak Bulgarian.
TEST_F(MainWindow, ToolkitTextsAreBulgarian) {
    // Has to come before the box is built, since standard buttons take their texts when they are
    // created.
    ASSERT_TRUE(install_toolkit_translation(test_app()));
    QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("Отказ"));
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QString::fromUtf8("Добре"));
    // Asks for the text by its context and source string, so no file dialog has to be opened.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf8("Преглед на:"));
}

TEST_F(MainWindow, ResultPanesAreReadOnlyAndSkippedByTab) {
    action("NATAL")->trigger();
    for (const char* name : {"Text1", "Text9", "Text10"}) {
        auto* p = w->findChild<QPlainTextEdit*>(name);
        EXPECT_TRUE(p->isReadOnly()) << name;
        // Read-only must not mean dead: text can still be selected with the mouse and the
        // keyboard, which copying by hand needs.
        EXPECT_TRUE(p->textInteractionFlags() & Qt::TextSelectableByMouse) << name;
        EXPECT_TRUE(p->textInteractionFlags() & Qt::TextSelectableByKeyboard) << name;
        EXPECT_FALSE(p->focusPolicy() & Qt::TabFocus) << name;
    }
    // From the zone field, Tab passes over the panes to the next field.
    QWidget* at = w->findChild<QLineEdit*>("Text6");
    QStringList tabbed;
    // The focus chain is a ring and also holds widgets that Tab skips, so the walk takes a fixed
    // number of steps and filters each one as Tab would.
    for (int i = 0; i < 40; ++i) {
        at = at->nextInFocusChain();
        if (at->isEnabled() && (at->focusPolicy() & Qt::TabFocus) && w->isAncestorOf(at))
            tabbed << at->objectName();
    }
    for (const char* name : {"Text1", "Text9", "Text10"}) EXPECT_FALSE(tabbed.contains(name)) << name;
    // Shows that the walk did reach fields; an empty list would pass the check above for nothing.
    EXPECT_TRUE(tabbed.contains("Text2"));
}

// Zoom scales the window, its controls, their fonts and the wheel, stays
// between 100 and 200 %, and is kept for the next run.
TEST_F(MainWindow, ZoomScalesEverythingAndIsKept) {
    // The panes need text before the zoom changes, so that the check further down can tell whether
    // they were filled again.
    action("NATAL")->trigger();
    w->set_zoom(100);
    const QSize small = w->size();
    action("zoom_in")->trigger();
    action("zoom_in")->trigger();
    ASSERT_EQ(w->zoom_percent(), 150);
    // Each number is the one at 100 % times 1.5, with halves rounded up: 8 gives 12 and 369 gives
    // 553.5, hence 554.
    EXPECT_EQ(w->findChild<QWidget*>("Picture1")->geometry(), QRect(12, 0, 554, 554));
    EXPECT_EQ(w->findChild<QWidget*>("Text10")->geometry(), QRect(564, 396, 590, 314));
    EXPECT_DOUBLE_EQ(w->findChild<QWidget*>("Text2")->font().pointSizeF(), 8.25 * 1.5);
    EXPECT_DOUBLE_EQ(w->findChild<QWidget*>("Text10")->font().pointSizeF(), 9 * 1.5);
    // Sizes are rounded to whole pixels, so the window may be off by up to two.
    EXPECT_NEAR(w->width(), small.width() * 1.5, 2);
    EXPECT_FALSE(pane("Text10").isEmpty()) << "the panes are shown again";
    action("copyh")->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().width(), 554) << "the wheel as large as its box";
    // A second window reads the stored zoom while the first is still open, so it must have been
    // stored when it changed and not on closing.
    glava again;
    EXPECT_EQ(again.zoom_percent(), 150) << "kept";
    // Two steps made 50, so eight more from 150 would go far past 200, and the eight back would
    // fall below 100; both ends must hold.
    for (int i = 0; i < 8; ++i) action("zoom_in")->trigger();
    EXPECT_EQ(w->zoom_percent(), 200);
    for (int i = 0; i < 8; ++i) action("zoom_out")->trigger();
    EXPECT_EQ(w->zoom_percent(), 100);
    EXPECT_TRUE(action("zoom_in")->shortcuts().contains(QKeySequence("Ctrl++")));
    EXPECT_TRUE(action("zoom_out")->shortcuts().contains(QKeySequence("Ctrl+-")));
}

// On at first: the readable wheel.  Off, the wheel as drawn; the choice is
// kept for the next run.
TEST_F(MainWindow, SpreadGlyphsIsACheckItemKept) {
    QAction* spread = action("spread_glyphs");
    ASSERT_TRUE(spread->isEnabled());
    EXPECT_TRUE(spread->isChecked());
    auto set = [&](const char* name, const char* text) {
        auto* e = w->findChild<QLineEdit*>(name);
        e->setText(text);
        emit e->textEdited(text);
    };
    set("Text2", "1962");  // seven bodies within 16 degrees of Aquarius
    set("Text3", "02");
    set("Text4", "05");
    set("Text5", "12.00");
    action("NATAL")->trigger();
    action("copyh")->trigger();
    const QImage readable = QApplication::clipboard()->image();
    spread->trigger();
    EXPECT_FALSE(spread->isChecked());
    action("copyh")->trigger();
    EXPECT_NE(QApplication::clipboard()->image(), readable);
    glava again;
    bool kept = true;
    for (QAction* a : again.findChildren<QAction*>())
        if (a->objectName() == "spread_glyphs") kept = a->isChecked();
    EXPECT_FALSE(kept);
    spread->trigger();
    EXPECT_TRUE(spread->isChecked());
    action("copyh")->trigger();
    EXPECT_EQ(QApplication::clipboard()->image(), readable);
}

namespace {
// Gives the text box of the table window, or null when no such window has been made.
QPlainTextEdit* table_text() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "Form11") return top->findChild<QPlainTextEdit*>("Text1");
    return nullptr;
}
// The block must already be laid out. A position equal to the text's length is allowed and gives
// the line's right end.
double x_at(const QTextBlock& b, qsizetype at) { return b.layout()->lineAt(0).cursorToX(static_cast<int>(at)); }
}  // namespace

// The ephemeris shows symbols in a fixed-width font: every column stays a
// column from line to line, the header's symbols stand over their columns,
// and long lines scroll sideways instead of wrapping.
TEST_F(MainWindow, EphemerisTableShowsSymbolsInColumns) {
    action("efemerm")->trigger();
    QPlainTextEdit* text = table_text();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_NE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QString shown = text->toPlainText();
    EXPECT_TRUE(shown.contains(QChar(0x2609))) << "the Sun in the header";
    // The date column's title is the only Bulgarian word of the table.
    const QString symbols = QString(shown).remove(QString::fromUtf8("Дата"));
    for (const QChar letter : QString::fromUtf8("АБВГДЕЖЗИЙКЛбвгдежзиай"))
        EXPECT_FALSE(symbols.contains(letter)) << "no glyph letter left";
    const QTextDocument* doc = text->document();
    ASSERT_GE(doc->blockCount(), 20);
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
    const QTextBlock header = doc->begin(), first = header.next(), later = doc->findBlockByNumber(19);
    for (const QTextBlock& b : {header, first, later}) layout->ensureBlockLayout(b);
    const QString h = header.text(), d = first.text();
    ASSERT_EQ(d.size(), later.text().size());
    for (qsizetype i = 0; i <= d.size(); ++i)
        ASSERT_DOUBLE_EQ(x_at(first, i), x_at(later, i)) << "column position " << i;
    // Data columns: after the date, " 00S00'00''" for each body.
    int body = 0;
    for (qsizetype at = h.indexOf(QString::fromUtf8("Дата")) + 4; at < h.size(); ++at) {
        if (h[at] == ' ') continue;
        const qsizetype from = 12 + 11 * body + 1, to = from + 10;
        const double centre = (x_at(header, at) + x_at(header, at + 1)) / 2;
        EXPECT_GT(centre, x_at(first, from)) << "body " << body + 1;
        EXPECT_LT(centre, x_at(first, to)) << "body " << body + 1;
        // The points' symbols are set larger than the rows' text (the font
        // draws them small beside its signs).
        QTextCursor symbol(header);
        symbol.setPosition(header.position() + static_cast<int>(at) + 1);
        EXPECT_GT(symbol.charFormat().fontPointSize(), text->font().pointSizeF()) << "body " << body + 1;
        ++body;
    }
    EXPECT_EQ(body, 10);
    // In the year table, only the twelve headers are set anew: every data
    // line, the last of each month included, is shown as held.
    action("efemeryear")->trigger();
    const QStringList held = QString::fromStdString(glyphs_to_unicode(tables_part(w->session()).Form11.text, "Horary"))
                                 .split("\r\n", Qt::SkipEmptyParts);
    const QStringList lines = text->toPlainText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), held.size());
    int headers = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (held[i].startsWith("    DATE")) {
            ++headers;
            continue;
        }
        EXPECT_EQ(lines[i], held[i]) << "line " << i;
    }
    EXPECT_EQ(headers, 12);
    QWidget* form = text->window();
    const QFontMetricsF fm(text->font());
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    EXPECT_GE(form->width(), std::min(fm.horizontalAdvance(d), screen - 100.0)) << "wide enough for a line";
    EXPECT_LE(form->width(), screen);
}

// What a poppler tool prints, or "failed: TOOL".
static QString program_output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString("failed: ") + program;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Printing draws the window's inside through the painter: its texts are
// text in the PDF and the wheel is lines and curves, not a picture.
TEST_F(MainWindow, PrintToPdfKeepsTextAndVectors) {
    action("NATAL")->trigger();
    const QString file = dir.filePath("window.pdf");
    ASSERT_EQ(write_pdf(w.get(), file), QString());
    if (qEnvironmentVariableIsSet("ZK_KEEP_PDF")) QFile::copy(file, qEnvironmentVariable("ZK_KEEP_PDF"));
    const QString text = program_output("pdftotext", {"-layout", file, "-"});
    ASSERT_FALSE(text.startsWith("failed")) << "pdftotext (poppler-utils) is needed";
    EXPECT_TRUE(text.contains(QString::fromUtf8("РОЖДЕНИ"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Тук и Сега!!!")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("♓"))) << "symbols of the panes and the wheel";
    EXPECT_FALSE(text.contains(QString::fromUtf8("Вход/Изход"))) << "no menu bar";
    // Images in the PDF, one line each after a two-line heading: none as
    // large as a quarter of the wheel.
    const QStringList images = program_output("pdfimages", {"-list", file}).split('\n', Qt::SkipEmptyParts).mid(2);
    for (const QString& line : images) {
        const QStringList f = line.simplified().split(' ');
        ASSERT_GE(f.size(), 5);
        EXPECT_LT(f[3].toInt() * f[4].toInt(), 92 * 92) << line.toStdString();
    }
}

// Printing the table window prints its whole text, not the rows on screen:
// every day of a year's ephemeris, page after page, each page headed with the
// person, the table and its period, and numbered.
TEST_F(MainWindow, TableWindowPrintsItsWholeTextOnNumberedPages) {
    w->session().fields.Text11 = "Иван Петров";
    w->session().fields.Text2 = "1963";
    action("NATAL")->trigger();
    action("efemeryear")->trigger();
    auto* table = w->findChild<TableWindowView*>("Form11");
    ASSERT_NE(table, nullptr);
    const TextPages pages = table->pages();
    const QString file = dir.filePath("table.pdf");
    ASSERT_EQ(write_pdf(pages, file), QString());
    if (qEnvironmentVariableIsSet("ZK_KEEP_PDF")) QFile::copy(file, qEnvironmentVariable("ZK_KEEP_PDF"));
    const QString info = program_output("pdfinfo", {file});
    ASSERT_FALSE(info.startsWith("failed")) << "pdfinfo (poppler-utils) is needed";
    const int page_count = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
    EXPECT_GT(page_count, 1);
    const QString text = program_output("pdftotext", {"-layout", file, "-"});
    const QStringList by_page = text.split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(by_page.size(), page_count);
    for (int k = 0; k < page_count; ++k) {
        const QString& page = by_page[k];
        EXPECT_TRUE(page.contains(QString::fromUtf8("Иван Петров — Ефемериди за годината, 0 ч UT — 01-01-1963 – 31-12-1963")))
            << "page " << k + 1;
        EXPECT_TRUE(page.contains(QString::fromUtf8("стр. %1 от %2").arg(k + 1).arg(page_count))) << "page " << k + 1;
    }
    // Every day once, in order, with its positions.
    const QRegularExpression day("^(\\d\\d-\\d\\d-1963) ", QRegularExpression::MultilineOption);
    QStringList days;
    for (auto m = day.globalMatch(text); m.hasNext();) days << m.next().captured(1);
    ASSERT_EQ(days.size(), 365);
    EXPECT_EQ(days.front(), "01-01-1963");
    EXPECT_EQ(days.back(), "31-12-1963");
}

// The orbs dialog is as large as its rows need at the zoom's fonts: no rows
// spread over empty space at 150 %.
TEST_F(MainWindow, OrbsDialogHasNoEmptyGapWhenZoomed) {
    w->set_zoom(150);
    int height = 0, needed = 0;
    QTimer::singleShot(200, [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == "Set_asp_dialog") {
                height = t->height();
                needed = t->layout()->sizeHint().height();
                static_cast<QDialog*>(t)->reject();
            }
    });
    edit_orbs(w.get(), w->session());
    ASSERT_GT(needed, 0);
    EXPECT_LE(height, needed + 2);
}

// Menus where one item of many is chosen show option marks: their items form
// one exclusive group each; the other check items stay on their own.
TEST_F(MainWindow, OneOfManyMenusShowOptionMarks) {
    for (const auto& group : {QStringList{"house_described", "house_placidus", "house_whole"},
                              QStringList{"deltat_described", "deltat_measured"}, QStringList{"eqlipt", "ekvator"}}) {
        QActionGroup* g = action(group[0].toUtf8().constData())->actionGroup();
        ASSERT_NE(g, nullptr) << group[0].toStdString();
        EXPECT_EQ(g->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
        for (const QString& name : group) EXPECT_EQ(action(name.toUtf8().constData())->actionGroup(), g) << name.toStdString();
    }
    EXPECT_EQ(action("spread_glyphs")->actionGroup(), nullptr);
    action("house_placidus")->trigger();
    EXPECT_TRUE(action("house_placidus")->isChecked());
    EXPECT_FALSE(action("house_described")->isChecked());
}

// The house system, the delta T and the orbs are kept across runs; the caption names a
// system other than the default.
TEST_F(MainWindow, SettingsAreKeptAcrossRuns) {
    action("house_placidus")->trigger();
    EXPECT_TRUE(action("house_placidus")->isChecked());
    EXPECT_FALSE(action("house_described")->isChecked());
    action("deltat_measured")->trigger();
    EXPECT_TRUE(action("deltat_measured")->isChecked());
    EXPECT_FALSE(action("deltat_described")->isChecked());
    EXPECT_TRUE(w->windowTitle().contains(QString::fromUtf8("Плацидус"))) << w->windowTitle().toStdString();
    // The orb is changed in the session directly and not through a menu command, so it is stored
    // by an explicit call.
    w->session().orbs[2] = 9;
    save_settings(w->session());

    // The new window is built before the old one is destroyed, so everything it reads must be in
    // the settings already. From here on action() finds the new window's entries.
    w = std::make_unique<glava>();
    EXPECT_EQ(w->session().st.house_system, HouseSystem::Placidus);
    EXPECT_EQ(w->session().orbs[2], 9);
    EXPECT_TRUE(action("house_placidus")->isChecked());
    EXPECT_EQ(w->session().st.delta_t_kind, DeltaT::Measured);
    EXPECT_TRUE(action("deltat_measured")->isChecked());

    // Back to the defaults for the other tests of this run.
    action("house_described")->trigger();
    action("deltat_described")->trigger();
    w->session().orbs = kDefaultOrbs;
    save_settings(w->session());
    // The caption names the house system only when it is not the default.
    EXPECT_FALSE(w->windowTitle().contains(QString::fromUtf8("домове")));
}
