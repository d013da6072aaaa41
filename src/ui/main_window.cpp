#include "ui/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "report/report.h"
#include "render/devices.h"
#include "render/paint.h"
#include "render/report_page.h"
#include "chart/listing.h"
#include "core/house_systems.h"
#include "core/textnum.h"
#include "session/commands.h"
#include "session/windows.h"
#include "ui/fonts.h"
#include "session/menu_tree.h"
#include "ui/picture_actions.h"
#include "ui/print.h"
#include "ui/settings_ui.h"
#include "ui/table_window.h"
#include "ui/wheel_view.h"
#include "ui/window_views.h"
#include "ui/zoom.h"
#include "session/panes.h"
#include "tables/tables.h"
#include "session/kept_place.h"

namespace {

// At 100 % a pixel is 15 twips, as on a screen of 96 dots per inch.
constexpr int kTwipsPerPixel = 15;
// The menu bar's font size at 100 %. The bar is not in `placed_`, so `apply_zoom` scales it
// separately from this value.
constexpr double kMenuPoints = 8;
constexpr int kZoomStep = 25, kMinZoom = 100, kMaxZoom = 200;
const char* const kZoomKey = "view/zoom_percent";
const char* const kSpreadKey = "view/spread_glyphs";

// Menu items that change how the window shows things, not the Session.
bool is_view_item(const QString& name) {
    // These names are handled in `run` before it reaches `run_command`, so `build_menu` enables
    // them without asking whether the Session has such a command. A new item of this kind has to
    // be added both here and in `run`.
    return name == "spread_glyphs" || name == "zoom_in" || name == "zoom_out" || name == "save_chart";
}

LocalTime system_clock_now() {
    const QDateTime now = QDateTime::currentDateTime();
    // Qt gives the offset from UTC in seconds and the Session takes minutes: 7200 becomes 120. The
    // offset is the one in force at that moment, summer time included.
    return {now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
            now.offsetFromUtc() / 60};
}

}  // namespace

glava::glava(QWidget* parent) : QMainWindow(parent) {
    watch_windows();
    setObjectName("glava");
    setWindowTitle(QString("Zodikon %1").arg(ZODIKON_VERSION));
    s_.dialogs = &dialogs_;
    s_.clock = system_clock_now;
    build_controls();
    build_menu();
    load_settings(s_);
    start_session(s_);
    // Fixed size, no maximize button, no sizing border.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    mark_self_zooming(this);
    QSettings settings;
    Picture1->set_spread(settings.value(kSpreadKey, true).toBool());
    choose_zoom(settings.value(kZoomKey, default_zoom_percent(screen())).toInt());
    refresh();
}

// Tries the wanted zoom for real and measures the window it gives, because font and menu bar sizes
// are known exactly only after layout. Asked for 200 where 150 is the most that fits, it lays the
// window out at 200, 175 and 150. Nothing is written to the settings, and the caller has to
// refresh, since `apply_zoom` empties Text10.
void glava::choose_zoom(int percent) {
    zoom_percent_ = clamp_zoom(percent);
    apply_zoom();
    while (zoom_percent_ > kMinZoom && !fits(size())) {
        zoom_percent_ -= kZoomStep;
        apply_zoom();
    }
    show_zoom_steps();
}

QSize glava::frame_extra() const { return frame_extra_of(this); }

// `window` is the size without the frame, so the frame is taken off the screen's available area
// before comparing. Both directions have to fit; an exact fit counts.
bool glava::fits(QSize window) const {
    const QSize room = available_area(this).size() - frame_extra();
    return window.width() <= room.width() && window.height() <= room.height();
}

// Estimates the window's size at another zoom without laying it out. It relies on the present size
// belonging to `zoom_percent_`: 1000 pixels wide at 125 % gives 1000 * 150 / 125 = 1200 at 150 %.
// Rounding of single controls and fonts can make the real size differ a little.
QSize glava::size_at(int percent) const {
    // Every control, font and the menu bar scale alike.
    return size() * (static_cast<double>(percent) / zoom_percent_);
}

void glava::show_zoom_steps() {
    actions_["zoom_in"]->setEnabled(zoom_percent_ + kZoomStep <= kMaxZoom && fits(size_at(zoom_percent_ + kZoomStep)));
    actions_["zoom_out"]->setEnabled(zoom_percent_ > kMinZoom);
}

void glava::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!fits(size())) choose_zoom(zoom_percent_);
    show_zoom_steps();
    // The window manager's frame may come a moment later.
    QTimer::singleShot(100, this, [this] {
        if (!isVisible()) return;
        if (!fits(size())) choose_zoom(zoom_percent_);
        show_zoom_steps();
        keep_on_screen(this);
    });
}

bool glava::event(QEvent* e) {
    // On another screen the zoom asked for is tried again.
    if (e->type() == QEvent::ScreenChangeInternal)
        choose_zoom(QSettings().value(kZoomKey, default_zoom_percent(screen())).toInt());
    return QMainWindow::event(e);
}

void glava::closeEvent(QCloseEvent* e) {
    // The title bar's close button asks as "Изход" does.
    if (quitting_ || dialogs_.confirm("Сигурни ли сте?", "Изход")) {
        quitting_ = true;
        e->accept();
        QApplication::quit();
    } else {
        e->ignore();
    }
}

int glava::default_zoom_percent(const QScreen* screen) {
    const double dpi = screen_dots_per_inch(screen);
    return clamp_zoom(static_cast<int>(std::lround(dpi / 96 * 100 / kZoomStep)) * kZoomStep);
}

double glava::zoom_factor() const {
    // The zoom counts the screen's own pixels; what the toolkit scales
    // already is not scaled again.
    const QScreen* on = screen();
    return zoom_percent_ / 100.0 / std::max(1.0, on ? on->devicePixelRatio() : 1.0);
}

int glava::clamp_zoom(int percent) { return std::clamp(percent, kMinZoom, kMaxZoom); }

void glava::set_zoom(int percent) {
    percent = clamp_zoom(percent);
    // A zoom that would take the window past the screen is not taken: the
    // largest that fits is.
    while (percent > zoom_percent_ && !fits(size_at(percent))) percent -= kZoomStep;
    if (percent == zoom_percent_) return show_zoom_steps();
    // The estimate can be short by the frame: what does not fit steps down.
    choose_zoom(percent);
    QSettings().setValue(kZoomKey, zoom_percent_);
    refresh();
}

void glava::set_spread(bool spread) {
    Picture1->set_spread(spread);
    QSettings().setValue(kSpreadKey, spread);
    refresh();
}

// Only records the widget; it gets its position, size and font at the next `apply_zoom`. The
// records do not own the widgets, which belong to their Qt parents and must stay alive as long as
// the window is laid out.
void glava::place(QWidget* w, QRect twips_rect, const QFont& font, bool fit_text) {
    placed_.push_back({w, twips_rect, font, fit_text});
}

void glava::apply_zoom() {
    const double z = zoom_factor();
    const auto px = [z](int twips_value) { return static_cast<int>(std::lround(twips_value * z / kTwipsPerPixel)); };
    QRect inside;
    for (const Placed& p : placed_) {
        QFont f = p.font;
        f.setPointSizeF(zoomed_points(p.font.pointSizeF(), z, this));
        p.widget->setFont(f);
        if (p.fit_text) {
            p.widget->move(px(p.twips.left()), px(p.twips.top()));
            p.widget->adjustSize();
        } else {
            p.widget->setGeometry(px(p.twips.left()), px(p.twips.top()), px(p.twips.width()), px(p.twips.height()));
        }
        if (p.widget->parentWidget() == central_) inside |= p.widget->geometry();
    }
    QFont menu_font = menuBar()->font();
    menu_font.setPointSizeF(zoomed_points(kMenuPoints, z, this));
    menuBar()->setFont(menu_font);
    // The inside holds every control, with a margin on the right and below
    // as on the left.
    const int margin = px(120);
    const QSize content(inside.right() + 1 + margin, inside.bottom() + 1 + margin);
    central_->setFixedSize(content);
    setFixedSize(content.width(), content.height() + menuBar()->heightForWidth(content.width()));
    // The aspect table's column spacing depends on its font size.
    Text10->clear();
    set_app_zoom(z);
    if (Form11) Form11->set_zoom(z);
}

// `views_` is destroyed before the QMainWindow base deletes its child widgets. A view that is a
// child of this window therefore leaves its parent's list first and is not deleted a second time.
glava::~glava() = default;

void glava::build_controls() {
    central_ = new QWidget(this);
    central_->setObjectName("central");
    central_->setAutoFillBackground(true);
    QPalette pal = central_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    central_->setPalette(pal);
    const QFont base("Arial", 9);
    central_->setFont(base);
    setCentralWidget(central_);

    Picture1 = new WheelView(s_.wheel, central_);
    Picture1->setObjectName("Picture1");
    place(Picture1, QRect(120, 0, 5535, 5535), base);

    List1 = new QListWidget(Picture1);
    List1->setObjectName("List1");
    place(List1, QRect(120, 240, 3735, 5235), base);
    List1->hide();
    connect(List1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { select("glava.List1", List1->row(item), false); });
    connect(List1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { select("glava.List1", List1->row(item), true); });

    // Result panes: read-only, their text selectable and copyable, and out
    // of the way of Tab from field to field.
    auto pane = [this](const char* name, QRect r, double size) {
        auto* t = new QPlainTextEdit(central_);
        t->setObjectName(name);
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        t->setReadOnly(true);
        t->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        t->setFocusPolicy(Qt::ClickFocus);
        place(t, r, symbol_font(size));
        return t;
    };
    // The glyph-font panes are shown with a font that has the symbols, at a
    // size that fits the listing in the pane.
    wait_for_font_configuration();
    // The natal pane ends where the aspect pane begins, so that none of its
    // lines is hidden under it.
    Text1 = pane("Text1", QRect(5640, 240, 2895, 3720), 9);
    Text9 = pane("Text9", QRect(8520, 240, 2775, 3720), 9);
    Text10 = pane("Text10", QRect(5640, 3960, 5895, 3135), 9);

    Label4 = new QLabel(central_);
    Label4->setObjectName("Label4");
    place(Label4, QRect(6000, 0, 0, 0), base, true);

    QFont field_font("Arial");
    field_font.setPointSizeF(8.25);
    field_font.setBold(true);
    auto field = [&](const char* name, QRect r, std::string Fields::*member) {
        auto* e = new QLineEdit(central_);
        e->setObjectName(name);
        e->setFrame(false);
        place(e, r, field_font);
        connect(e, &QLineEdit::textEdited, this, [this, e, member] {
            s_.fields.*member = e->text().toStdString();
            field_typed(s_, &(s_.fields.*member));
        });
        // A date or time typed after a place was chosen gets the zone in
        // force then.
        connect(e, &QLineEdit::editingFinished, this, [this] {
            follow_kept_place(s_, true);
            refresh();
        });
        // Enter computes the chart of what is typed.
        connect(e, &QLineEdit::returnPressed, this, [this] { run("NATAL"); });
        return e;
    };
    Text6 = field("Text6", QRect(360, 6120, 420, 255), &Fields::Text6);
    Text7 = field("Text7", QRect(840, 6120, 780, 255), &Fields::Text7);
    Text8 = field("Text8", QRect(1680, 6120, 780, 255), &Fields::Text8);
    Text2 = field("Text2", QRect(2760, 6120, 780, 255), &Fields::Text2);
    Text3 = field("Text3", QRect(3600, 6120, 540, 255), &Fields::Text3);
    Text4 = field("Text4", QRect(4200, 6120, 540, 255), &Fields::Text4);
    Text5 = field("Text5", QRect(4800, 6120, 720, 255), &Fields::Text5);
    Text11 = field("Text11", QRect(2520, 6360, 3015, 375), &Fields::Text11);
    placed_.back().font = QFont("Times New Roman", 12);

    auto label = [&](const char* name, int x, int y, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), central_);
        l->setObjectName(name);
        place(l, QRect(x, y, 0, 0), base, true);
        return l;
    };
    label("Label1", 360, 5640, " Зона  Г.дъл   Г.шир ");
    label("Label2", 2760, 5640, "    Год     Мес     Ден    Час");
    // The units under the fields they belong to (one label each: a line of
    // blanks would place them by the font's widths), and the name's caption.
    label("Label3", 360, 5880, "  h");
    label("Label3b", 840, 5880, "      o   /");
    label("Label3c", 1680, 5880, "      o   /");
    label("Label3d", 4800, 5880, "    h   m");
    label("Label5", 1800, 6420, "Име:");

    // One above the other beside the natal pane, so that neither covers
    // the start of its last line.
    for (auto [name, y, command] :
         {std::tuple{"Command1", 3585, "midpp"}, std::tuple{"Command2", 3840, "PPtoRadix"}}) {
        auto* b = new QPushButton(central_);
        b->setObjectName(name);
        place(b, QRect(5400, y, 135, 255), base);
        b->setEnabled(find_command(command) != nullptr);
        connect(b, &QPushButton::clicked, this, [this, n = std::string("glava.") + name] { click(n); });
    }
    // Beside the fields: the place and zone from the atlas.
    auto* atlas = new QPushButton(caption_of("glava", "cmdPlace"), central_);
    atlas->setObjectName("cmdPlace");
    atlas->setToolTip("Място и часова зона (Ctrl+L)");
    place(atlas, QRect(60, 6105, 285, 285), base);
    connect(atlas, &QPushButton::clicked, this, [this] { click("glava.cmdPlace"); });
}

QActionGroup* glava::choice_group(const QString& key) {
    QActionGroup*& g = choice_groups_[key];
    if (!g) {
        g = new QActionGroup(this);
        g->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
    return g;
}

void glava::build_menu() {
    // The whole menu bar fits the fixed window in one row (its font size is
    // set with the zoom).
    QMenu* menus[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < kMenuTreeSize; ++i) {
        const MenuEntry& e = kMenuTree[i];
        const bool has_children = i + 1 < kMenuTreeSize && kMenuTree[i + 1].level > e.level;
        const QString name = e.name;
        const QString caption = QString::fromUtf8(e.caption);
        if (has_children) {
            QMenu* m = e.level == 0 ? menuBar()->addMenu(caption) : menus[e.level - 1]->addMenu(caption);
            m->setObjectName(name);
            m->menuAction()->setObjectName(name);
            menus[e.level] = m;
            actions_[name] = m->menuAction();
            continue;
        }
        QAction* a = e.level == 0 ? menuBar()->addAction(caption) : menus[e.level - 1]->addAction(caption);
        a->setObjectName(name);
        a->setCheckable(e.checkable);
        a->setChecked(e.checked);
        // One of many: the house systems, the delta T and the coordinates
        // show option marks, not ticks.
        for (const char* group : {"house_", "deltat_"})
            if (e.checkable && name.startsWith(group)) choice_group(group)->addAction(a);
        if (name == "eqlipt" || name == "ekvator") choice_group("coordinates")->addAction(a);
        const Command* c = find_command(e.name);
        const bool works = is_view_item(name) || (c && (c->run || c->needs_window));
        a->setEnabled(works);
        if (name == "zoom_in") a->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
        if (name == "zoom_out") a->setShortcuts(QKeySequence::ZoomOut);
        if (name == "place") a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
        if (name == "NATAL") a->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F9)});
        if (name == "now_date") a->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_T), QKeySequence(Qt::Key_F5)});
        if (name == "FILE_PRINT") a->setShortcuts(QKeySequence::Print);
        if (name == "save_report") a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
        // Check marks follow the Session, not the click.
        if (e.checkable) connect(a, &QAction::triggered, a, [a, e] { a->setChecked(e.checked); });
        connect(a, &QAction::triggered, this, [this, name] { run(name); });
        actions_[name] = a;
        if (e.separator_after) menus[e.level - 1]->addSeparator();
    }
}

void glava::run(const QString& name) {
    if (name == "copyh") return copy_picture(wheel_picture());
    if (name == "save_chart") return save_chart();
    if (name == "copya") return copy_text(s_.Text10);
    if (name == "copyn") return copy_text(s_.Text1);
    if (name == "copyc") return copy_text(s_.Text9);
    // Printing the main window prints the chart itself: its report.
    if (name == "FILE_PRINT" || name == "print_report") return print_report();
    if (name == "save_report") return save_report();
    if (name == "FILE_EXIT") return quit_asked();
    if (name == "spread_glyphs") return set_spread(!Picture1->spread());
    if (name == "zoom_in") return set_zoom(zoom_percent_ + kZoomStep);
    if (name == "zoom_out") return set_zoom(zoom_percent_ - kZoomStep);
    if (name == "Set_asp") {
        if (edit_orbs(this, s_)) {
            redraw_wheel(s_);
            save_settings(s_);
        }
        return refresh();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    run_command(s_, name.toStdString());
    QApplication::restoreOverrideCursor();
    if (name.startsWith("house_") || name.startsWith("deltat_")) save_settings(s_);
    refresh();
}

void glava::refresh() {
    const std::pair<QLineEdit*, const std::string*> fields[] = {
        {Text2, &s_.fields.Text2}, {Text3, &s_.fields.Text3}, {Text4, &s_.fields.Text4},
        {Text5, &s_.fields.Text5}, {Text6, &s_.fields.Text6}, {Text7, &s_.fields.Text7},
        {Text8, &s_.fields.Text8}, {Text11, &s_.fields.Text11}};
    for (auto [edit, value] : fields)
        if (edit->text().toStdString() != *value) edit->setText(qstr(*value));
    // True when the pane's text changed.
    auto show_pane = [](QPlainTextEdit* pane, const std::string& text) {
        QString t = shown_text(text, "Horary");
        t.replace("\r\n", "\n");
        if (t.endsWith('\n')) t.chop(1);
        if (pane->toPlainText() == t) return false;
        pane->setPlainText(t);
        return true;
    };
    show_pane(Text1, with_retrograde_marks(s_.Text1, s_.Text1_current ? s_.st.speed_current : s_.st.speed_radix));
    show_pane(Text9, with_retrograde_marks(s_.Text9, s_.st.speed_current));
    if (show_pane(Text10, s_.Text10)) widen_symbols_to_columns(Text10);
    Label4->setText(qstr(s_.Label4));
    Label4->adjustSize();
    show_list_lines();
    List1->setVisible(s_.List1_visible);
    actions_["eqlipt"]->setChecked(s_.eqlipt_checked);
    actions_["ekvator"]->setChecked(s_.ekvator_checked);
    actions_["copyc"]->setChecked(s_.copyc_checked);
    actions_["spread_glyphs"]->setChecked(Picture1->spread());
    for (const HouseSystemInfo& h : kHouseSystems)
        actions_[QString("house_") + h.name]->setChecked(s_.st.house_system == h.system);
    actions_["deltat_described"]->setChecked(s_.st.delta_t_kind == DeltaT::Described);
    actions_["deltat_measured"]->setChecked(s_.st.delta_t_kind == DeltaT::Measured);
    setWindowTitle(main_caption(s_));
    Picture1->update();
    if (TableWindow& table = tables_part(s_).Form11; table.created) {
        if (!Form11) {
            Form11 = new TableWindowView([this](QWidget* w) { print_window(w); }, this);
            mark_self_zooming(Form11);
            Form11->set_zoom(zoom_factor());
        }
        Form11->show_state(table);
        table.visible = false;  // a request to show; the window keeps its own visibility
    }
    for (const WindowDef& w : window_table()) {
        if (w.name == "glava" || w.name == "Form11" || (w.exists && !w.exists(s_))) continue;
        auto it = views_.find(w.name);
        if (it == views_.end()) it = views_.emplace(w.name, make_window_view(w.name, *this)).first;
        if (it->second) it->second->show_state();
    }
}

// Rebuilds the list only when its lines changed. Otherwise the row the user picked would jump back
// to the first at every refresh.
void glava::show_list_lines() {
    QStringList lines;
    for (const std::string& l : s_.List1_items) lines << qstr(l);
    if (lines == shown_list_) return;
    // A new listing shows its first line selected, as its record is in the fields.
    const QSignalBlocker quiet(List1);
    List1->clear();
    List1->addItems(lines);
    if (!lines.isEmpty()) List1->setCurrentRow(0);
    shown_list_ = lines;
}

// Passes a typed or toggled value to the Session, which answers with an empty string or the reason
// for refusing. The refresh follows in both cases.
void glava::set_value(const std::string& window_dot_control, const std::string& value) {
    const std::string why = set_control(s_, window_dot_control, value);
    if (!why.empty()) dialogs_.message(why, "Zodikon");
    // A value can change what other controls show (the rows found, a result
    // emptied): every view shows the session again, as after a click.
    refresh();
}

void glava::click(const std::string& window_dot_control) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string why = click_control(s_, window_dot_control);
    // The wait cursor is taken off before any message appears, so the user does not face a dialog
    // with an hourglass. Override cursors stack, so each set needs its own restore.
    QApplication::restoreOverrideCursor();
    if (!why.empty()) dialogs_.message(why, "Zodikon");
    refresh();
}

void glava::select(const std::string& window_dot_control, int n, bool twice) {
    const std::string why = select_control(s_, window_dot_control, n, twice);
    if (!why.empty()) dialogs_.message(why, "Zodikon");
    refresh();
}

void glava::save_chart() {
    const std::optional<std::string> file = dialogs_.file_dialog(
        {"Запиши като картина", "PNG (*.png);;SVG (*.svg);;PDF (*.pdf)", "zodikon.png", true, false});
    if (!file) return;
    // The file carries the person's name and birth data.
    const PictureSource captioned{[this] { return captioned_picture(Picture1->shown(), s_); }, Picture1};
    const QString why = save_picture(captioned, qstr(*file));
    if (!why.isEmpty()) dialogs_.message("Файлът \"" + *file + "\" не може да бъде записан: " + why.toStdString(), "Запиши");
}

// The picture is fetched when the function is called, not here, so it shows the wheel as it is
// then. The function holds `this` and must not outlive the window.
PictureSource glava::wheel_picture() const {
    return {[this] { return Picture1->shown(); }, Picture1};
}

// Takes the Session's text and not the pane's, so the whole listing is copied whatever is
// selected.
void glava::copy_text(const std::string& text) {
    // Unicode symbols in place of glyph letters: the letters mean nothing
    // outside the glyph font.
    QGuiApplication::clipboard()->setText(shown_text(text, "Horary"));
}

void glava::print_window(QWidget* what) {
    // A text window prints its whole text, page after page; any other its
    // inside as one page.
    if (auto* table = qobject_cast<TableWindowView*>(what)) {
        const TextPages pages = table->pages();
        return print_page(prints_landscape(pages), [&pages](QPainter& p) { draw_text_pages(p, pages); },
                          [&pages](const QString& file) { return write_pdf(pages, file); });
    }
    // A window that is no drawing of ours (the status chart) is headed with
    // the person and the birth data.
    const QString caption = qstr(chart_caption(s_));
    print_page(prints_landscape(what), [what, caption](QPainter& p) { draw_on_page(p, what, caption); },
               [what, caption](const QString& file) { return write_pdf(what, file, caption); });
}

void glava::print_picture(const DisplayList& picture) {
    print_page(picture_prints_landscape(picture), [picture](QPainter& p) { draw_picture_on_page(p, picture); },
               [picture](const QString& file) { return write_picture_pdf(picture, file); });
}

void glava::print_page(bool landscape, const std::function<void(QPainter&)>& draw,
                       const std::function<QString(const QString&)>& write_pdf_file) {
    QString why;
    switch (print_on_default_printer(landscape, draw, why)) {
    case PrintResult::Printed:
    case PrintResult::Cancelled: return;
    case PrintResult::NotStarted: QMessageBox::warning(this, "Печат", "Печатът не може да започне."); return;
    case PrintResult::NoModule:
        QMessageBox::warning(this, "Печат", QString("Печатът не може да започне: %1").arg(why));
        return;
    case PrintResult::NoPrinter: break;
    }
    const auto answer = QMessageBox::question(
        this, "Печат", "Няма инсталиран принтер. Да се запише ли изображението като PDF файл?",
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    const QString file = QFileDialog::getSaveFileName(this, "PDF", "zodikon.pdf", "PDF (*.pdf)");
    if (file.isEmpty()) return;
    const QString not_written = write_pdf_file(file);
    if (!not_written.isEmpty())
        QMessageBox::warning(this, "Печат",
                             QString("Файлът \"%1\" не може да бъде записан: %2").arg(file, not_written));
}

namespace {

ChartReport chart_report(const Session& s) {
    const PaintedTextMeasure measure;
    return layout_chart_report(s, measure, printed_on_date(s), true);
}

// "Иван Петров.pdf": the person's name as a file name, without the
// characters a folder name or a file dialog would take otherwise.
QString report_file_name(const Session& s, const char* suffix) {
    QString name = qstr(trim_blanks(s.radix_label.name));
    for (const QChar c : QStringLiteral("/\\:*?\"<>|")) name.replace(c, ' ');
    name = name.simplified();
    return (name.isEmpty() ? QStringLiteral("отчет") : name) + "." + suffix;
}

}  // namespace

void glava::save_report() {
    if (!has_natal_chart(s_.st)) return dialogs_.message(report_needs_chart_message(), kReportTitle);
    const std::optional<std::string> file = dialogs_.file_dialog(
        {kReportTitle, "PDF (*.pdf);;SVG (*.svg)", report_file_name(s_, "pdf").toStdString(), true, false});
    if (!file) return;
    std::string why = report_file_type(*file).empty() ? "името трябва да завършва на .pdf или .svg" : "";
    if (why.empty()) why = export_report(chart_report(s_), *file, chart_caption(s_));
    if (!why.empty()) dialogs_.message("Файлът \"" + *file + "\" не може да бъде записан: " + why, kReportTitle);
}

void glava::print_report() {
    if (!has_natal_chart(s_.st)) return dialogs_.message(report_needs_chart_message(), kReportTitle);
    const ChartReport report = chart_report(s_);
    const auto draw = [&report](QPainter& p) { paint_report_on_device(report, p); };
    QString why;
    const bool printer = printer_installed(&why);
    // Without the devices module there is no printing to offer at all.
    if (!printer && !why.isEmpty())
        return (void)QMessageBox::warning(this, "Печат", QString("Печатът не може да започне: %1").arg(why));
    if (printer) {
        switch (print_with_dialog(this, qstr(kReportTitle), draw, why)) {
        case PrintResult::NotStarted: QMessageBox::warning(this, "Печат", "Печатът не може да започне."); return;
        case PrintResult::NoModule:
            QMessageBox::warning(this, "Печат", QString("Печатът не може да започне: %1").arg(why));
            return;
        default: return;
        }
    }
    const auto answer = QMessageBox::question(
        this, "Печат", "Няма инсталиран принтер. Да се запише ли отчетът за картата като PDF файл?",
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    const QString file = QFileDialog::getSaveFileName(this, "PDF", report_file_name(s_, "pdf"), "PDF (*.pdf)");
    if (file.isEmpty()) return;
    const std::string not_written = export_report(report, QFile::encodeName(file).toStdString(), chart_caption(s_));
    if (!not_written.empty())
        QMessageBox::warning(this, "Печат",
                             QString("Файлът \"%1\" не може да бъде записан: %2").arg(file, qstr(not_written)));
}

void glava::quit_asked() {
    if (dialogs_.confirm("Сигурни ли сте?", "Изход")) {
        quitting_ = true;
        QApplication::quit();
    }
}
