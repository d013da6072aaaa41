#include "ui/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSaveFile>

#include "render/paint.h"
#include "core/house_systems.h"
#include "drawing/views.h"
#include "session/commands.h"
#include "session/windows.h"
#include "ui/fonts.h"
#include "ui/menu_tree.h"
#include "ui/settings_ui.h"
#include "ui/table_window.h"
#include "ui/wheel_view.h"

namespace {

constexpr int kTwipsPerPixel = 15;
QRect twips(int left, int top, int width, int height) {
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}

LocalTime system_clock_now() {
    const QDateTime now = QDateTime::currentDateTime();
    return {now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute()};
}

}  // namespace

glava::glava(QWidget* parent) : QMainWindow(parent) {
    setObjectName("glava");
    setWindowTitle(QString("Zodikon %1").arg(ZODIKON_VERSION));
    s_.dialogs = &dialogs_;
    s_.clock = system_clock_now;
    build_controls();
    build_menu();
    load_settings(s_);
    start_session(s_);
    refresh();
    // Fixed size, no maximize button, no sizing border.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(11100 / kTwipsPerPixel, 7185 / kTwipsPerPixel);
}

glava::~glava() = default;

void glava::build_controls() {
    central_ = new QWidget(this);
    central_->setObjectName("central");
    central_->setAutoFillBackground(true);
    QPalette pal = central_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    central_->setPalette(pal);
    QFont base("Arial", 9);
    central_->setFont(base);
    setCentralWidget(central_);

    Picture1 = new WheelView(s_.wheel, central_);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(twips(120, 0, 5535, 5535));

    List1 = new QListWidget(Picture1);
    List1->setObjectName("List1");
    List1->setGeometry(twips(120, 240, 3735, 5235));
    List1->hide();

    auto pane = [this](const char* name, QRect r, double size) {
        auto* t = new QPlainTextEdit(central_);
        t->setObjectName(name);
        t->setGeometry(r);
        t->setFont(symbol_font(size));
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        return t;
    };
    // The glyph-font panes are shown with a font that has the symbols, at a
    // size that fits the listing in the pane.
    Text1 = pane("Text1", twips(5640, 240, 2895, 3855), 9);
    Text9 = pane("Text9", twips(8520, 240, 2775, 3735), 9);
    Text10 = pane("Text10", twips(5640, 3960, 5895, 3135), 9);

    Label4 = new QLabel(central_);
    Label4->setObjectName("Label4");
    Label4->move(6000 / kTwipsPerPixel, 0);

    QFont field_font("Arial");
    field_font.setPointSizeF(8.25);
    field_font.setBold(true);
    auto field = [&](const char* name, QRect r, std::string Fields::*member) {
        auto* e = new QLineEdit(central_);
        e->setObjectName(name);
        e->setGeometry(r);
        e->setFrame(false);
        e->setFont(field_font);
        connect(e, &QLineEdit::textEdited, this, [this, e, member] { s_.fields.*member = e->text().toStdString(); });
        return e;
    };
    Text6 = field("Text6", twips(360, 6120, 420, 255), &Fields::Text6);
    Text7 = field("Text7", twips(840, 6120, 780, 255), &Fields::Text7);
    Text8 = field("Text8", twips(1680, 6120, 780, 255), &Fields::Text8);
    Text2 = field("Text2", twips(2760, 6120, 780, 255), &Fields::Text2);
    Text3 = field("Text3", twips(3600, 6120, 540, 255), &Fields::Text3);
    Text4 = field("Text4", twips(4200, 6120, 540, 255), &Fields::Text4);
    Text5 = field("Text5", twips(4800, 6120, 720, 255), &Fields::Text5);
    Text11 = field("Text11", twips(2520, 6360, 3015, 375), &Fields::Text11);
    Text11->setFont(QFont("Times New Roman", 12));

    auto label = [&](const char* name, int x, int y, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), central_);
        l->setObjectName(name);
        l->move(x / kTwipsPerPixel, y / kTwipsPerPixel);
        return l;
    };
    label("Label1", 360, 5640, " Зона  Г.дъл   Г.шир ");
    label("Label2", 2760, 5640, "    Год     Мес     Ден    Час");
    label("Label3", 360, 5880, "  h        o   /        o   /                                             h   m");

    for (auto [name, x] : {std::pair{"Command1", 5400}, std::pair{"Command2", 5640}}) {
        auto* b = new QPushButton(central_);
        b->setObjectName(name);
        b->setGeometry(twips(x, 3840, 135, 255));
        b->setEnabled(find_command(name) != nullptr);
        connect(b, &QPushButton::clicked, this, [this, n = std::string("glava.") + name] { click(n); });
    }
}

void glava::build_menu() {
    // The whole menu bar fits the fixed window in one row.
    QFont menu_font = menuBar()->font();
    menu_font.setPointSizeF(8);
    menuBar()->setFont(menu_font);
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
        const Command* c = find_command(e.name);
        const bool works = c && (c->run || c->needs_window);
        a->setEnabled(works);
        // Check marks follow the Session, not the click.
        if (e.checkable) connect(a, &QAction::triggered, a, [a, e] { a->setChecked(e.checked); });
        connect(a, &QAction::triggered, this, [this, name] { run(name); });
        actions_[name] = a;
        if (e.separator_after) menus[e.level - 1]->addSeparator();
    }
}

void glava::run(const QString& name) {
    if (name == "copyh") return copy_chart();
    if (name == "copya") return copy_text(s_.Text10);
    if (name == "copyn") return copy_text(s_.Text1);
    if (name == "copyc") return copy_text(s_.Text9);
    if (name == "FILE_PRINT") return print_window(this);
    if (name == "FILE_EXIT") return quit_asked();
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
    if (name.startsWith("house_")) save_settings(s_);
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
    show_pane(Text1, s_.Text1);
    show_pane(Text9, s_.Text9);
    if (show_pane(Text10, s_.Text10)) widen_symbols_to_columns(Text10);
    Label4->setText(qstr(s_.Label4));
    Label4->adjustSize();
    List1->setVisible(s_.List1_visible);
    actions_["eqlipt"]->setChecked(s_.eqlipt_checked);
    actions_["ekvator"]->setChecked(s_.ekvator_checked);
    actions_["copyc"]->setChecked(s_.copyc_checked);
    for (const HouseSystemInfo& h : kHouseSystems)
        actions_[QString("house_") + h.name]->setChecked(s_.st.house_system == h.system);
    setWindowTitle(main_caption(s_));
    Picture1->update();
    if (s_.Form11.created) {
        if (!Form11) Form11 = new TableWindowView([this](QWidget* w) { print_window(w); }, this);
        Form11->show_state(s_.Form11);
        s_.Form11.visible = false;  // a request to show; the window keeps its own visibility
    }
    for (const WindowDef& w : window_table()) {
        if (w.name == "glava" || w.name == "Form11" || (w.exists && !w.exists(s_))) continue;
        auto it = views_.find(w.name);
        if (it == views_.end()) it = views_.emplace(w.name, make_window_view(w.name, *this)).first;
        if (it->second) it->second->show_state();
    }
}

WindowView* glava::view(const std::string& window) const {
    const auto it = views_.find(window);
    return it == views_.end() ? nullptr : it->second.get();
}

void glava::set_value(const std::string& window_dot_control, const std::string& value) {
    const std::string why = set_control(s_, window_dot_control, value);
    if (!why.empty()) dialogs_.message(why, "Zodikon");
}

void glava::click(const std::string& window_dot_control) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string why = click_control(s_, window_dot_control);
    QApplication::restoreOverrideCursor();
    if (!why.empty()) dialogs_.message(why, "Zodikon");
    refresh();
}

void glava::select(const std::string& window_dot_control, int n, bool twice) {
    const std::string why = select_control(s_, window_dot_control, n, twice);
    if (!why.empty()) dialogs_.message(why, "Zodikon");
    refresh();
}

void glava::copy_chart() {
    QGuiApplication::clipboard()->setImage(render_wheel_image(s_.wheel, Picture1->width()));
}

void glava::copy_text(const std::string& text) {
    // Unicode symbols in place of glyph letters: the letters mean nothing
    // outside the glyph font.
    QGuiApplication::clipboard()->setText(shown_text(text, "Horary"));
}

namespace {

// The image as large as the page allows, from its top-left corner.
void draw_on_page(QPainter& p, const QPixmap& image) {
    const QSize size = image.size().scaled(p.viewport().size(), Qt::KeepAspectRatio);
    p.drawPixmap(QRect(QPoint(0, 0), size), image);
}

}  // namespace

void glava::print_window(QWidget* what) {
    const QPixmap image = what->grab();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        QPrinter printer(info);
        QPainter p(&printer);
        if (!p.isActive()) {
            QMessageBox::warning(this, "Print", "Печатът не може да започне.");
            return;
        }
        draw_on_page(p, image);
        return;
    }
    const auto answer = QMessageBox::question(
        this, "Print", "Няма инсталиран принтер. Да се запише ли изображението като PDF файл?",
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    const QString file = QFileDialog::getSaveFileName(this, "PDF", "zodikon.pdf", "PDF (*.pdf)");
    if (file.isEmpty()) return;
    // Written completely or not at all.
    QSaveFile out(file);
    bool written = out.open(QIODevice::WriteOnly);
    if (written) {
        {
            QPdfWriter pdf(&out);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            QPainter p(&pdf);
            draw_on_page(p, image);
        }
        written = out.commit();
    }
    if (!written)
        QMessageBox::warning(this, "Print",
                             QString("Файлът \"%1\" не може да бъде записан: %2").arg(file, out.errorString()));
}

void glava::quit_asked() {
    if (dialogs_.confirm("Сигурен ли сте ?", "Quit")) QApplication::quit();
}
