/*
 * Builds four secondary windows over the midpoint part of the Session and hands them out by name
 * through make_midpoint_view. State flows one way through show_state, which copies Session texts
 * into the widgets where they differ and then acts on the one-shot visible and hide flags,
 * clearing each as it does so. User input flows back through the ViewHost: clicks and edits go out
 * as "window.control" names, and the widgets follow at the next show_state. The views hold
 * references to the host, so it must outlive them.
 */
#include "ui/midpoint_views.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QStringList>
#include <QWidget>

#include "ui/fonts.h"
#include "midpoints/midpoints.h"

namespace {

// A twip is 1/1440 inch, so 15 of them make one pixel at 96 dots per inch.
constexpr int kTwipsPerPixel = 15;

// Integer division drops the remainder: px(200) is 13 and px(615) is 41.
int px(int twips) { return twips / kTwipsPerPixel; }

// A read-only multi-line box that shows a text with CR LF line ends.
QPlainTextEdit* text_box(QWidget* parent, const char* name, QPlainTextEdit::LineWrapMode wrap) {
    // The parent deletes the box, so the views keep plain pointers to it.
    auto* t = new QPlainTextEdit(parent);
    t->setObjectName(name);
    t->setReadOnly(true);
    t->setLineWrapMode(wrap);
    return t;
}

// Replaces the box's text when the Session's text changed.
void show_text(QPlainTextEdit* box, std::string& shown, const std::string& text, const std::string& font) {
    // `shown` keeps the raw Session text, before conversion, so the test is cheap and an unchanged
    // text leaves the reader's scroll position alone. Both start empty, so an empty first text
    // needs no work.
    if (text == shown) return;
    shown = text;
    QString t = shown_text(text, font);
    t.replace("\r\n", "\n");
    // Just one final line end goes, as it would show as an empty last row: "a\r\nb\r\n" becomes
    // two lines, while a second blank line at the end stays.
    if (t.endsWith('\n')) t.chop(1);
    box->setPlainText(t);
}

// Shows the window when its command asked for it, and clears the request.
void show_requested(QWidget* w, bool& visible) {
    // The flag lives in the Session and is taken by reference. Clearing it keeps a later refresh
    // from reopening a window that the user has closed.
    if (!visible) return;
    visible = false;
    w->show();
    w->raise();
}

// Paints the distance table's header row and label column over its box, at
// their unscrolled places, so both stay in view while the table scrolls.
class FrozenEdges : public QWidget {
public:
    // Over the view, not in it: the view's children scroll with the text.
    explicit FrozenEdges(QPlainTextEdit* box) : QWidget(box), box_(box) {
        setObjectName("frozen_edges");
        // Clicks and the wheel pass through to the text below, so selecting and scrolling still
        // work under the frozen strips.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The overlay does not move with the text, so each scroll step needs a full repaint to
        // bring labels and header in line again.
        for (QScrollBar* bar : {box->horizontalScrollBar(), box->verticalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
        box->viewport()->installEventFilter(this);
    }

protected:
    // Keeps the overlay exactly over the viewport. Both are children of the box, so the viewport's
    // geometry fits unchanged, and paintEvent can use viewport coordinates as its own. Returning
    // false lets the viewport still handle the event.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Move) setGeometry(box_->viewport()->geometry());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        const QTextDocument* doc = box_->document();
        // An empty document still has one block; without a row below the header there is nothing
        // to freeze.
        if (doc->blockCount() < 2) return;
        constexpr int kLabelChars = 6;
        QPainter p(this);
        p.setFont(box_->font());
        const QFontMetricsF fm(box_->font());
        const QColor paper = box_->palette().color(QPalette::Base);
        p.setPen(box_->palette().color(QPalette::Text));
        const double margin = doc->documentMargin();
        // The column is as wide as six zeros, which matches the first six characters of a row only
        // in a fixed-pitch font.
        const double label_right = margin + fm.horizontalAdvance(QString(kLabelChars, QLatin1Char('0')));
        // The header follows the sideways scroll: with a margin of 4 and a scroll of 30 it starts
        // at -26.
        const double text_left = margin - box_->horizontalScrollBar()->value();
        const auto line = [&](const QString& text, double x, double y) {
            // drawText takes the baseline, so the ascent is added to the row's top.
            p.drawText(QPointF(x, y + fm.ascent()), text);
        };
        // The label column, beside every row in view.
        for (QTextBlock b = box_->cursorForPosition(QPoint(0, 0)).block(); b.isValid(); b = b.next()) {
            const QRect r = box_->cursorRect(QTextCursor(b));
            // Rows below the visible area end the loop, so a repaint does not walk the whole
            // table.
            if (r.top() > height()) break;
            if (b.blockNumber() == 0) continue;
            // The fill hides the scrolled text underneath before the label is drawn over it.
            p.fillRect(QRectF(0, r.top(), label_right, r.height()), paper);
            line(b.text().left(kLabelChars), margin, r.top());
        }
        // The header row, scrolled sideways with the table; its label
        // corner stays.
        const QTextBlock head = doc->firstBlock();
        // Only the height is used, so it does not matter that the first row may be scrolled out of
        // view.
        const double height_px = box_->cursorRect(QTextCursor(head)).height();
        p.fillRect(QRectF(0, 0, width(), margin + height_px), paper);
        line(head.text(), text_left, margin);
        // Must come after the header text: once scrolled, that text runs left across the label
        // column, and this fill covers it there.
        p.fillRect(QRectF(0, 0, label_right, margin + height_px), paper);
        p.setPen(QPen(box_->palette().color(QPalette::Mid), 1));
        p.drawLine(QPointF(0, margin + height_px), QPointF(width(), margin + height_px));
        p.drawLine(QPointF(label_right, 0), QPointF(label_right, height()));
    }

private:
    QPlainTextEdit* box_;
};

// `midpoints`: the 78 x 78 distance table, sizable.
class MidpointsView : public QWidget, public WindowView {
public:
    // Qt::Window makes this a window of its own although it has a parent.
    explicit MidpointsView(ViewHost& host) : QWidget(host.host_widget(), Qt::Window), host_(host) {
        setObjectName("midpoints");
        setWindowTitle(window_caption_of(host.session(), "midpoints"));
        Text1 = text_box(this, "Text1", QPlainTextEdit::NoWrap);
        Text1->setFont(distance_table_font());
        Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The box is the overlay's parent and deletes it, so no pointer is kept.
        new FrozenEdges(Text1);
        resize(px(12000), px(7200));
    }
    void show_state() override {
        show_text(Text1, shown_, midpoints_part(host_.session()).midpoints.Text1, "");
        show_requested(this, midpoints_part(host_.session()).midpoints.visible);
    }

protected:
    // The box keeps 200 twips less than the window's width and 400 less than
    // its height (outer size, as the window's own measures count it).
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        // Before the window has a frame, frameGeometry may equal the inner size; expandedTo keeps
        // it from being smaller. An inner 800 x 480 without a frame gives a box of 787 x 454. With
        // a frame adding 16 and 38, the differences are 803 and 492, so the inner size limits the
        // box to 800 x 480.
        const QSize outer = frameGeometry().size().expandedTo(size());
        Text1->setGeometry(0, 0, std::min(width(), outer.width() - px(200)),
                           std::min(height(), outer.height() - px(400)));
    }

private:
    ViewHost& host_;
    QPlainTextEdit* Text1;
    std::string shown_;
};

// `danni`: the aspect list, a fixed dialog kept out of the task bar.
class DanniView : public QWidget, public WindowView {
public:
    explicit DanniView(ViewHost& host)
        : QWidget(host.host_widget(), Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), host_(host) {
        setObjectName("danni");
        setWindowTitle(window_caption_of(host.session(), "danni"));
        // A point's line of aspects is longer than the window is wide: it
        // wraps between its items, so every item is seen.
        Text1 = text_box(this, "Text1", QPlainTextEdit::WidgetWidth);
        Text1->setWordWrapMode(QTextOption::WordWrap);
        Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        Text1->setGeometry(0, 0, px(10200), px(4200));
        setFixedSize(Text1->size());
    }
    void show_state() override {
        const std::string& text = midpoints_part(host_.session()).danni.Text1;
        if (text != shown_) {
            shown_ = text;
            // Lines break only between the items ("29.2 Ве/Не"), never inside one.
            QStringList lines = qstr(text).replace("\r\n", "\n").split('\n');
            for (QString& line : lines) {
                // The separator is a comma and two spaces. Splitting on it keeps those spaces out
                // of the replacement below, so they remain the places where a line can wrap.
                QStringList items = line.split(QStringLiteral(",  "));
                // In "29.2 Ве/Не" the space becomes a no-break space and the slash gets a word
                // joiner on each side, which leaves no break point within the item.
                for (QString& item : items)
                    item.replace(' ', QChar(0x00A0)).replace('/', QStringLiteral("\u2060/\u2060"));
                line = items.join(QStringLiteral(",  "));
            }
            while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
            // All empty lines at the end are gone by now, where show_text would drop just one.
            Text1->setPlainText(lines.join('\n'));
        }
        show_requested(this, midpoints_part(host_.session()).danni.visible);
    }

private:
    ViewHost& host_;
    QPlainTextEdit* Text1;
    std::string shown_;
};

// `tablemidpoints`: a chart's 12 x 12 midpoints in symbols.
class TableMidpointsView : public QWidget, public WindowView {
public:
    explicit TableMidpointsView(ViewHost& host) : QWidget(host.host_widget(), Qt::Window), host_(host) {
        setObjectName("tablemidpoints");
        setWindowTitle(window_caption_of(host.session(), "tablemidpoints"));
        auto* ok = new QPushButton(caption_of("tablemidpoints", "Command1"), this);
        ok->setObjectName("Command1");
        ok->setGeometry(0, 0, px(615), px(495));
        // The button does not hide the window itself; that happens when show_state finds `hide`
        // set.
        connect(ok, &QPushButton::clicked, this, [this] { host_.click("tablemidpoints.Command1"); });
        Text3 = new QLineEdit(this);
        Text3->setObjectName("Text3");
        Text3->setReadOnly(true);
        Text3->setFont(symbol_font(15.75));
        Text2 = text_box(this, "Text2", QPlainTextEdit::WidgetWidth);
        Text2->setWordWrapMode(QTextOption::WordWrap);
        Text1 = text_box(this, "Text1", QPlainTextEdit::NoWrap);
        for (QPlainTextEdit* t : {Text1, Text2}) {
            t->setFont(symbol_font(9.75));
            t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        // One line of the table: twelve cells of seven characters.
        const QFontMetrics fm(Text1->font());
        // The width is measured from a sample cell because the symbol font sets it. A cell of 50
        // pixels gives 12 * 50 + 16 = 616.
        const int row_width = 12 * fm.horizontalAdvance(QString::fromUtf8("00♈00  ")) + 16;
        const int top = px(495);
        Text3->setGeometry(px(615), 0, row_width, top);
        // Room for 13 lines: at a spacing of 15 that is 207 pixels. The scroll bars are off and
        // the window is fixed, so text beyond these sizes could not be reached by a bar.
        Text2->setGeometry(0, top, px(615), 13 * fm.lineSpacing() + 12);
        Text1->setGeometry(px(615), top, row_width, Text2->height());
        setFixedSize(px(615) + row_width, top + Text2->height());
    }
    void show_state() override {
        TableMidpointsWindow& w = midpoints_part(host_.session()).tablemidpoints;
        // The natal and the current table share the window: its title says which.
        setWindowTitle(window_caption_of(host_.session(), "tablemidpoints"));
        if (w.Text3 != shown3_) {
            shown3_ = w.Text3;
            Text3->setText(shown_text(w.Text3, "Horary"));
            // setText leaves the cursor at the end, which would scroll a long line away from its
            // start.
            Text3->setCursorPosition(0);
        }
        show_text(Text2, shown2_, w.Text2, "Horary");
        show_text(Text1, shown1_, w.Text1, "Horary");
        show_requested(this, w.visible);
        // Handled after the show request, so if both flags are set the window ends up hidden and
        // the main window comes to the front.
        if (w.hide) {
            w.hide = false;
            hide();
            host_.host_widget()->show();
            host_.host_widget()->raise();
        }
    }

private:
    ViewHost& host_;
    QLineEdit* Text3;
    QPlainTextEdit *Text2, *Text1;
    std::string shown1_, shown2_, shown3_;
};

// `Forse_point`: the force centre of chosen points of either chart.
class ForsePointView : public QWidget, public WindowView {
public:
    explicit ForsePointView(ViewHost& host)
        : QWidget(host.host_widget(), Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
          host_(host) {
        setObjectName("Forse_point");
        setWindowTitle(window_caption_of(host.session(), "Forse_point"));
        auto* label = new QLabel("или задай произволни координати по избор", this);
        label->setGeometry(px(240), px(60), px(7200), px(300));
        half(1, "Command3", px(120));
        half(2, "Command1", px(3960));
        setFixedSize(px(7800), px(6960));
    }
    // Keeps no copy of the last texts: set_check and set_text compare with the widgets themselves,
    // since the user can change those directly.
    void show_state() override {
        ForsePointWindow& w = midpoints_part(host_.session()).Forse_point;
        for (int k = 0; k < 15; ++k) {
            set_check(checks_[0][k], w.Check1[k]);
            set_check(checks_[1][k], w.Check2[k]);
            set_text(texts_[0][k], w.Text1[k]);
            set_text(texts_[1][k], w.Text2[k]);
        }
        set_text(results_[0], w.Text3);
        set_text(results_[1], w.Text4);
        // The sign labels are derived from the result texts at each refresh, so they also follow a
        // result typed by hand.
        signs_[0]->setText(qstr(result_in_sign(w.Text3)));
        signs_[1]->setText(qstr(result_in_sign(w.Text4)));
        // No current chart: its half is not offered (one computed while the
        // window is open fills it at its button).
        const bool offered = w.current_offered || has_second_chart(host_.session().st);
        // Disabling the group box disables all the controls inside it.
        frames_[1]->setEnabled(offered);
        frames_[1]->setToolTip(offered ? QString()
                                       : QString::fromUtf8("Няма текуща карта: изчислете я от менюто „Движения“."));
        show_requested(this, w.visible);
    }

private:
    static void set_check(QCheckBox* box, bool value) {
        if (box->isChecked() == value) return;
        // Without the block, setChecked would emit toggled and send the value back through
        // set_value as if the user had clicked, emptying the half's result. The earlier block
        // state is restored, not simply switched off.
        const bool blocked = box->blockSignals(true);
        box->setChecked(value);
        box->blockSignals(blocked);
    }
    static void set_text(QLineEdit* box, const std::string& value) {
        const QString v = qstr(value);
        // Leaving an equal text alone matters while the user types: setText and the cursor reset
        // below would throw the cursor to the start after a keystroke.
        if (box->text() == v) return;
        const bool blocked = box->blockSignals(true);
        box->setText(v);
        box->setCursorPosition(0);
        box->blockSignals(blocked);
    }

    // Builds one half of the window; n is 1 or 2 and picks both the control names and the array
    // slot n - 1. Widgets are placed relative to the group box, so both halves share the same
    // offsets and differ only in `left`.
    void half(int n, const char* button, int left) {
        const std::string number = std::to_string(n);
        auto* frame = new QGroupBox(caption_of("Forse_point", "Frame" + number), this);
        frame->setObjectName(qstr("Frame" + number));
        frame->setGeometry(left, px(420), px(3720), px(6420));
        frames_[n - 1] = frame;
        const int row_height = px(330);
        for (int k = 0; k < 15; ++k) {
            // Gives names such as "Check1(0)" to "Check1(14)", used for the caption, the object
            // name and the host's set_value alike.
            const std::string index = "(" + std::to_string(k) + ")";
            const int y = px(300) + k * row_height;
            auto* check = new QCheckBox(caption_of("Forse_point", "Check" + number + index), frame);
            check->setObjectName(qstr("Check" + number + index));
            check->setGeometry(px(120), y, px(1560), row_height);
            // A change empties the half's result, which the refresh after it shows.
            connect(check, &QCheckBox::toggled, this, [this, name = "Forse_point.Check" + number + index](bool on) {
                host_.set_value(name, on ? "1" : "0");
            });
            auto* text = new QLineEdit(frame);
            text->setObjectName(qstr("Text" + number + index));
            text->setGeometry(px(1740), y + 1, px(1800), row_height - 2);
            // textEdited fires for user edits only, not for setText, so a refresh is not echoed.
            // The name is captured by value because it must outlive this loop pass.
            connect(text, &QLineEdit::textEdited, this,
                    [this, name = "Forse_point.Text" + number + index](const QString& v) {
                        host_.set_value(name, v.toStdString());
                    });
            checks_[n - 1][k] = check;
            texts_[n - 1][k] = text;
        }
        // The foot starts below the 15 rows: 20 + 15 * 22 + 4 = 354 pixels.
        const int foot = px(300) + 15 * row_height + px(60);
        auto* rule = new QFrame(frame);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        rule->setGeometry(px(60), foot, px(3600), px(60));
        const std::string result_name = n == 1 ? "Text3" : "Text4";
        auto* result = new QLineEdit(frame);
        result->setObjectName(qstr(result_name));
        QFont f = result->font();
        f.setPointSizeF(9.75);
        result->setFont(f);
        result->setGeometry(px(120), foot + px(120), px(1800), px(360));
        connect(result, &QLineEdit::textEdited, this,
                [this, name = "Forse_point." + result_name](const QString& v) { host_.set_value(name, v.toStdString()); });
        results_[n - 1] = result;
        auto* sign = new QLabel(frame);
        sign->setObjectName(qstr("lblSign" + number));
        sign->setGeometry(px(120), foot + px(540), px(3420), px(300));
        signs_[n - 1] = sign;
        auto* go = new QPushButton(caption_of("Forse_point", button), frame);
        go->setObjectName(button);
        go->setGeometry(px(2040), foot + px(120), px(1500), px(360));
        connect(go, &QPushButton::clicked, this,
                [this, name = std::string("Forse_point.") + button] { host_.click(name); });
    }

    ViewHost& host_;
    // The first index is the half, 0 or 1, and the second is the row. The group boxes own the
    // widgets.
    QCheckBox* checks_[2][15] = {};
    QLineEdit* texts_[2][15] = {};
    QLineEdit* results_[2] = {};
    QLabel* signs_[2] = {};
    QGroupBox* frames_[2] = {};
};

}  // namespace

// The families are tried in order, with the style hint guiding any further fallback. The pitch
// must stay fixed: the table's columns and the width of the frozen labels depend on it.
QFont distance_table_font() {
    QFont f;
    f.setFamilies(QStringList{"Courier New", "Liberation Mono", "DejaVu Sans Mono"});
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPointSizeF(11.25);
    return f;
}

// Returns null for a name that is not one of these four. The caller owns the view, but its Qt
// parent is the host widget, so the pointer must be destroyed before that widget deletes its
// children, or the view would be deleted twice.
std::unique_ptr<WindowView> make_midpoint_view(const std::string& window, ViewHost& host) {
    if (window == "midpoints") return std::make_unique<MidpointsView>(host);
    if (window == "danni") return std::make_unique<DanniView>(host);
    if (window == "tablemidpoints") return std::make_unique<TableMidpointsView>(host);
    if (window == "Forse_point") return std::make_unique<ForsePointView>(host);
    return nullptr;
}
