// The midpoint windows and the force-centre window on screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPlainTextDocumentLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "support/natal_window.h"
#include "support/qt_app.h"
#include "ui/main_window.h"
#include "ui/midpoint_views.h"
#include "midpoints/midpoints.h"

namespace {

// Each test starts from a main window of its own whose natal chart is already computed and on
// which "DTransit" has run, so the midpoint commands have both sets of positions to work on.
class MidpointViews : public ::testing::Test {
protected:
    // test_app() comes first because Qt needs its application object before a widget is created. A
    // failed ASSERT here keeps the test body from running, so the tests may use w without checking
    // it.
    void SetUp() override {
        test_app();
        ASSERT_TRUE(dir.isValid());
        w = std::make_unique<glava>();
        compute_reference_natal(*w, dir);
        Session& s = w->session();
        s.fields.Text2 = "1964";
        w->run("DTransit");
    }
    // Searches the application's top-level widgets by object name and takes visible ones only, so
    // a window that was never opened and one that was hidden both give nullptr.
    QWidget* window(const char* name) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == name && top->window() == top && top->isVisible()) return top;
        return nullptr;
    }
    // With ZK_SCREENSHOTS set, the window is also saved there as a picture.
    void keep_picture(QWidget* top) {
        if (const char* to = std::getenv("ZK_SCREENSHOTS"))
            top->grab().save(QDir(to).filePath(top->objectName() + ".png"));
    }
    // Declared before w on purpose: members are destroyed in reverse order, so the main window is
    // gone before its folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<glava> w;
};

}  // namespace

TEST_F(MidpointViews, DistanceTableLinesUp) {
    w->findChild<QPushButton*>("Command1")->click();
    QWidget* top = window("midpoints");
    ASSERT_NE(top, nullptr) << "the small button opens the distance table";
    EXPECT_EQ(top->windowTitle(), QString::fromUtf8("Полупунктове: редовете РОЖДЕНИ, колоните ТЕКУЩИ"));
    auto* text = top->findChild<QPlainTextEdit*>("Text1");
    // QFontInfo reports the font really in use, while QFont only holds the one asked for, so a
    // missing fixed-pitch family shows up here.
    EXPECT_TRUE(QFontInfo(text->font()).fixedPitch()) << QFontInfo(text->font()).family().toStdString();
    // Every line, Cyrillic labels included, is 474 columns wide.
    const QFontMetricsF fm(text->font());
    const QTextDocument* doc = text->document();
    ASSERT_EQ(doc->blockCount(), 79);
    // One column is the width of a "0". In a fixed-pitch font every character must advance by just
    // this much.
    const double column = fm.horizontalAdvance(QLatin1Char('0'));
    // The first two lines, one from the middle and the last: 79 blocks are numbered 0 to 78.
    for (int i : {0, 1, 40, 78}) {
        const QString line = doc->findBlockByNumber(i).text();
        EXPECT_EQ(line.size(), 474);
        // Equal character counts do not prove equal widths. A single letter drawn from a fallback
        // font and one pixel wider would already exceed the half pixel allowed over the 474
        // columns.
        EXPECT_NEAR(fm.horizontalAdvance(line), 474 * column, 0.5) << i;
    }
    // The box follows every resize of the window and stays inside it.
    top->resize(700, 500);
    // The resize reaches the child widgets through events, so these must run before the box is
    // measured.
    QApplication::processEvents();
    const QSize before = text->size();
    top->resize(600, 380);
    QApplication::processEvents();
    // The window shrinks from 700 x 500 to 600 x 380, and the box has to give up exactly that
    // difference, 100 by 120.
    EXPECT_EQ(before - text->size(), QSize(100, 120));
    EXPECT_TRUE(top->rect().contains(text->geometry()));
    EXPECT_LE(text->width(), top->frameGeometry().width() - 13);
    EXPECT_LE(text->height(), top->frameGeometry().height() - 26);
    keep_picture(top);

    w->findChild<QPushButton*>("Command2")->click();
    QWidget* danni = window("danni");
    ASSERT_NE(danni, nullptr);
    EXPECT_EQ(danni->windowTitle(), "Текущи данни");
    auto* list = danni->findChild<QPlainTextEdit*>("Text1");
    EXPECT_TRUE(list->toPlainText().startsWith("Me = "));
    // Nothing runs off to the right: the lines wrap, and only between items.
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(list->document()->documentLayout());
    int wrapped = 0;
    for (QTextBlock b = list->document()->begin(); b.isValid(); b = b.next()) {
        // The plain text layout lays out its blocks lazily. Without this call a block not yet
        // shown could report no lines and its breaks would go unchecked.
        layout->ensureBlockLayout(b);
        const QTextLayout* l = b.layout();
        // The last line of a block ends with the block itself and is no wrap, so a block of three
        // lines has two breaks to check and a block of one line has none.
        for (int i = 0; i + 1 < l->lineCount(); ++i) {
            ++wrapped;
            const QString before = b.text().left(l->lineAt(i).textStart() + l->lineAt(i).textLength());
            // Both endings are needed: after a comma and two blanks the last two characters are
            // blanks, so the test for a comma and one blank would miss it.
            EXPECT_TRUE(before.endsWith(QStringLiteral(",  ")) || before.endsWith(QStringLiteral(", ")))
                << "a line breaks inside an item: " << before.right(20).toStdString();
        }
    }
    // If no line wrapped, the loop above would check nothing and still pass.
    EXPECT_GT(wrapped, 0) << "the longest lines wrap";
    keep_picture(danni);
}

TEST_F(MidpointViews, GlyphTableShowsSymbolsBesideTheirRows) {
    w->run("tab_midpoints");
    QWidget* top = window("tablemidpoints");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->windowTitle(), QString::fromUtf8("Таблица РОЖДЕНИ полупунктове А/В"));
    auto* rows = top->findChild<QPlainTextEdit*>("Text1");
    auto* glyphs = top->findChild<QPlainTextEdit*>("Text2");
    const QString header = top->findChild<QLineEdit*>("Text3")->text();
    EXPECT_TRUE(header.startsWith(QString::fromUtf8("  ☿     ♀"))) << header.toStdString();
    EXPECT_TRUE(header.contains("AC") && header.contains("MC"));
    EXPECT_EQ(rows->document()->blockCount(), 12);
    // The narrow box wraps the header into one symbol a line, each level with
    // its row of the table.
    const QTextBlock b = glyphs->document()->firstBlock();
    ASSERT_NE(b.layout(), nullptr);
    // The glyphs are a single block of text, so the rows beside the table exist only as wrapped
    // lines. The count must be 12 before lineAt() is asked for each of them.
    ASSERT_EQ(b.layout()->lineCount(), 12);
    for (int i = 0; i < 12; ++i) {
        const QTextLine line = b.layout()->lineAt(i);
        // A line of blanks alone would keep the count at 12 while leaving a row without its
        // symbol.
        EXPECT_FALSE(b.text().mid(line.textStart(), line.textLength()).trimmed().isEmpty()) << i;
        const QTextBlock row = rows->document()->findBlockByNumber(i);
        QTextCursor at_glyph(glyphs->document());
        // textStart() counts from the start of the block and a cursor position from the start of
        // the document, hence the sum.
        at_glyph.setPosition(b.position() + line.textStart());
        // cursorRect() answers in the coordinates of its own viewport. Both tops are mapped to the
        // window, since the two boxes need not start at the same height.
        const int glyph_y = glyphs->viewport()->mapTo(top, glyphs->cursorRect(at_glyph).topLeft()).y();
        const int row_y = rows->viewport()->mapTo(top, rows->cursorRect(QTextCursor(row)).topLeft()).y();
        // The two pixels are not per line: a line height differing by one pixel would put the last
        // row 11 pixels off.
        EXPECT_NEAR(glyph_y, row_y, 2) << i;
    }
    EXPECT_TRUE(rows->toPlainText().contains(QString::fromUtf8("♓")) ||
                rows->toPlainText().contains(QString::fromUtf8("♈")));
    keep_picture(top);
    // The window is hidden and not destroyed, so top can still be asked about its visibility
    // afterwards.
    top->findChild<QPushButton*>("Command1")->click();
    EXPECT_FALSE(top->isVisible()) << "OK hides the table";
}

TEST_F(MidpointViews, ForceCentreWindowComputesFromWhatIsTicked) {
    w->run("CombinInfluence");
    QWidget* top = window("Forse_point");
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    auto* first = top->findChild<QLineEdit*>("Text1(0)");
    EXPECT_EQ(first->text().size(), 11);  // "000.0000000"
    EXPECT_TRUE(top->findChild<QLineEdit*>("Text2(14)")->text().isEmpty());
    for (int k = 0; k < 12; ++k) top->findChild<QCheckBox*>(QString("Check1(%1)").arg(k))->click();
    auto* free = top->findChild<QLineEdit*>("Text1(13)");
    free->setText("370");
    // setText() does not emit textEdited, which Qt keeps for typing, so the signal is sent by hand
    // to make the window take the value as typed.
    emit free->textEdited("370");
    top->findChild<QCheckBox*>("Check1(13)")->click();
    top->findChild<QPushButton*>("Command3")->click();
    // The free point alone decides the result: 370 is brought into the circle as 370 - 360 = 10
    // and written with three digits before the point and seven after.
    EXPECT_EQ(top->findChild<QLineEdit*>("Text3")->text(), "010.0000000");
    // A change of a tick empties the result at once; pressing again recomputes.
    top->findChild<QCheckBox*>("Check1(14)")->click();
    EXPECT_TRUE(top->findChild<QLineEdit*>("Text3")->text().isEmpty());
    // The second click restores the earlier set of ticks, so the same result must come back.
    top->findChild<QCheckBox*>("Check1(14)")->click();
    top->findChild<QPushButton*>("Command3")->click();
    EXPECT_EQ(top->findChild<QLineEdit*>("Text3")->text(), "010.0000000");
    for (int k = 0; k < 12; ++k) top->findChild<QCheckBox*>(QString("Check2(%1)").arg(k))->click();
    top->findChild<QPushButton*>("Command1")->click();
    EXPECT_EQ(top->findChild<QLineEdit*>("Text4")->text(), QString::fromUtf8("няма посока"));
    // The session has to hold the same text as the widget, here words in place of an angle.
    EXPECT_EQ(midpoints_part(w->session()).Forse_point.Text4, "няма посока");
    keep_picture(top);
}

// Scrolled to its far corner, the distance table still shows its header row
// (as at the top) and its label column (as at the left).
TEST_F(MidpointViews, DistanceTableKeepsItsHeadingsInView) {
    w->run("midpp");
    QWidget* top = window("midpoints");
    ASSERT_NE(top, nullptr);
    auto* box = top->findChild<QPlainTextEdit*>("Text1");
    QScrollBar *across = box->horizontalScrollBar(), *down = box->verticalScrollBar();
    // Both bars need room to move. Otherwise the pictures below would show the same place and
    // comparing them would prove nothing.
    ASSERT_GT(across->maximum(), 0);
    ASSERT_GT(down->maximum(), 0);
    // Scrolls first, then grabs only the viewport's part of the box. The scroll bars stay out of
    // the picture, as their sliders differ from shot to shot.
    auto shot = [&](int x, int y) {
        across->setValue(x);
        down->setValue(y);
        return box->grab(box->viewport()->geometry()).toImage();
    };
    const QImage right_top = shot(across->maximum(), 0), right_bottom = shot(across->maximum(), down->maximum()),
                 left_bottom = shot(0, down->maximum());
    if (const char* to = std::getenv("ZK_SCREENSHOTS")) {
        right_top.save(QDir(to).filePath("frozen_right_top.png"));
        right_bottom.save(QDir(to).filePath("frozen_right_bottom.png"));
    }
    const QFontMetricsF fm(box->font());
    const int margin = static_cast<int>(box->document()->documentMargin());
    // The height of the margin and one text line, rounded down and less one pixel to stay inside
    // the row. A margin of 4 and a line of 15.6 give 4 + 15 - 1 = 18.
    const int header = margin + static_cast<int>(fm.height()) - 1;
    // The label column is measured as six characters wide.
    const int labels = margin + static_cast<int>(fm.horizontalAdvance("000000")) - 1;
    auto band = [](const QImage& image, QRect r) { return image.copy(r); };
    // The gap of two pixels keeps the edge between headings and body out of both bands, and the
    // corner where they meet belongs to neither.
    const QRect header_band(labels + 2, 0, right_top.width() - labels - 2, header);
    const QRect label_band(0, header + 2, labels, right_top.height() - header - 2);
    // Each pair differs in one scroll direction only: these two shots share the horizontal
    // position, the next two the vertical one.
    EXPECT_EQ(band(right_bottom, header_band), band(right_top, header_band)) << "header row in view";
    EXPECT_EQ(band(right_bottom, label_band), band(left_bottom, label_band)) << "label column in view";
    // A patch just past both headings. It must differ, or a table that never scrolled would pass
    // the two checks above.
    const QRect body(labels + 2, header + 2, 200, 100);
    EXPECT_NE(band(right_bottom, body), band(right_top, body)) << "the rows themselves scrolled";
}
