#include "ui/zoom.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QTableView>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace {

// What a widget was at 100 %, kept on the widget itself so it dies with it.
constexpr const char* kBasePoints = "zk_base_points";
constexpr const char* kBaseGeometry = "zk_base_geometry";
constexpr const char* kBaseSize = "zk_base_size";
constexpr const char* kSizeKind = "zk_size_kind";  // 0 by its layout, 1 fixed, 2 resizable
constexpr const char* kBaseRows = "zk_base_rows";
constexpr const char* kBaseFixedWidth = "zk_base_fixed_width";
constexpr const char* kBaseColumns = "zk_base_columns";
constexpr const char* kZoomShown = "zk_zoom";
constexpr const char* kSelfZooming = "zk_self_zooming";

double g_zoom = 1;

struct AppFonts {
    QFont app;
    std::map<std::string, QFont> classes;  // fonts the platform gives some classes of its own
};

AppFonts& app_fonts() {
    static AppFonts fonts = [] {
        AppFonts f;
        f.app = QApplication::font();
        for (const char* c : {"QMenu", "QMenuBar", "QTipLabel", "QMessageBox"}) {
            const QFont own = QApplication::font(c);
            if (own != f.app) f.classes[c] = own;
        }
        return f;
    }();
    return fonts;
}

QFont zoomed(const QFont& base, double zoom, const QWidget* on) {
    QFont f = base;
    if (base.pointSizeF() > 0)
        f.setPointSizeF(zoomed_points(base.pointSizeF(), zoom, on));
    else if (base.pixelSize() > 0)
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(base.pixelSize() * zoom))));
    return f;
}

int scaled(int v, double zoom) { return static_cast<int>(std::lround(v * zoom)); }

// Plain containers: their children are placed by the program, not drawn
// by the widget itself (a text box's scroll bars are its own business).
bool is_container(const QWidget* w) {
    const char* c = w->metaObject()->className();
    return !std::strcmp(c, "QWidget") || !std::strcmp(c, "QFrame") || !std::strcmp(c, "QGroupBox");
}

void record_widget(QWidget* w, bool placed) {
    if (w->testAttribute(Qt::WA_SetFont) && !w->property(kBasePoints).isValid())
        w->setProperty(kBasePoints, w->font().pointSizeF());
    if (placed && !w->property(kBaseGeometry).isValid()) w->setProperty(kBaseGeometry, w->geometry());
    // A box of fixed width in a layout grows with its text.
    if (!placed && w->minimumWidth() > 0 && w->minimumWidth() == w->maximumWidth() &&
        !w->property(kBaseFixedWidth).isValid())
        w->setProperty(kBaseFixedWidth, w->minimumWidth());
    if (auto* table = qobject_cast<QTableView*>(w); table && !table->property(kBaseRows).isValid()) {
        table->setProperty(kBaseRows, table->verticalHeader()->defaultSectionSize());
        QList<QVariant> columns;
        for (int c = 0; c < table->horizontalHeader()->count(); ++c) columns << table->columnWidth(c);
        columns << table->horizontalHeader()->defaultSectionSize();
        table->setProperty(kBaseColumns, columns);
    }
}

void record_children(QWidget* parent) {
    // Children of a parent with a layout are placed by the layout.
    const bool placed = parent->layout() == nullptr;
    for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->isWindow()) continue;
        record_widget(c, placed);
        if (is_container(c)) record_children(c);
    }
}

void record_window(QWidget* top) {
    if (top->property(kSizeKind).isValid()) return;
    record_widget(top, false);
    if (auto* main = qobject_cast<QMainWindow*>(top)) {
        if (QWidget* central = main->centralWidget()) {
            record_widget(central, false);
            if (is_container(central)) record_children(central);
        }
    } else {
        record_children(top);
    }
    int kind = 2;
    if (top->layout() && top->layout()->sizeConstraint() == QLayout::SetFixedSize)
        kind = 0;
    else if (top->minimumSize() == top->maximumSize())
        kind = 1;
    top->setProperty(kSizeKind, kind);
    top->setProperty(kBaseSize, top->size());
}

void apply_to_widget(QWidget* w, double zoom) {
    if (const QVariant p = w->property(kBasePoints); p.isValid() && p.toDouble() > 0) {
        QFont f = w->font();
        f.setPointSizeF(zoomed_points(p.toDouble(), zoom, w));
        w->setFont(f);
    }
    if (const QVariant g = w->property(kBaseGeometry); g.isValid()) {
        const QRect r = g.toRect();
        w->setGeometry(scaled(r.x(), zoom), scaled(r.y(), zoom), scaled(r.width(), zoom), scaled(r.height(), zoom));
    }
    if (const QVariant fixed = w->property(kBaseFixedWidth); fixed.isValid())
        w->setFixedWidth(scaled(fixed.toInt(), zoom));
    if (auto* table = qobject_cast<QTableView*>(w); table && table->property(kBaseRows).isValid()) {
        table->verticalHeader()->setDefaultSectionSize(scaled(table->property(kBaseRows).toInt(), zoom));
        const QList<QVariant> columns = table->property(kBaseColumns).toList();
        table->horizontalHeader()->setDefaultSectionSize(scaled(columns.back().toInt(), zoom));
        for (int c = 0; c + 1 < columns.size() && c < table->horizontalHeader()->count(); ++c)
            table->setColumnWidth(c, scaled(columns[c].toInt(), zoom));
    }
}

void apply_to_window(QWidget* top, double zoom) {
    record_window(top);
    if (top->property(kZoomShown).toDouble() == zoom) return;
    top->setProperty(kZoomShown, zoom);
    apply_to_widget(top, zoom);
    for (QWidget* c : top->findChildren<QWidget*>()) {
        if (!c->isWindow()) apply_to_widget(c, zoom);
    }
    const QSize base = top->property(kBaseSize).toSize();
    const QSize size(scaled(base.width(), zoom), scaled(base.height(), zoom));
    const QRect room = available_area(top);
    switch (top->property(kSizeKind).toInt()) {
    case 1: top->setFixedSize(size); break;
    case 2: top->resize(size.boundedTo(room.size())); break;
    default: break;
    }
    // A window that has grown past the screen's edge comes back onto it.
    if (top->isVisible() && !room.contains(top->frameGeometry())) {
        const QRect f = top->frameGeometry();
        top->move(std::clamp(f.x(), room.left(), std::max(room.left(), room.right() + 1 - f.width())),
                  std::clamp(f.y(), room.top(), std::max(room.top(), room.bottom() + 1 - f.height())));
    }
}

bool zooms_itself(const QWidget* w) {
    return w->property(kSelfZooming).toBool() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip;
}

// Zooms every window the first time it is shown: windows opened after a
// zoom open zoomed.
class ShowWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() && !zooms_itself(w)) apply_to_window(w, g_zoom);
        }
        return false;
    }
};

void watch_windows() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    qApp->installEventFilter(new ShowWatcher(qApp));
}

}  // namespace

double zoomed_points(double points, double zoom, const QWidget* on) {
    double dpi = 96;
    if (on && on->logicalDpiY() > 0)
        dpi = on->logicalDpiY();
    else if (const QScreen* s = QGuiApplication::primaryScreen())
        dpi = s->logicalDotsPerInchY();
    return points * zoom * 96.0 / (dpi > 0 ? dpi : 96);
}

double app_zoom() { return g_zoom; }

void set_app_zoom(double zoom) {
    watch_windows();
    const AppFonts& base = app_fonts();
    g_zoom = zoom;
    // The default first: setting it drops the fonts of single classes.
    QApplication::setFont(zoomed(base.app, zoom, nullptr));
    for (const auto& [name, font] : base.classes) QApplication::setFont(zoomed(font, zoom, nullptr), name.c_str());
    if (!base.classes.count("QTipLabel")) QToolTip::setFont(QApplication::font());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->property(kSizeKind).isValid() && !zooms_itself(w)) apply_to_window(w, zoom);
}

void mark_self_zooming(QWidget* window) { window->setProperty(kSelfZooming, true); }

QRect available_area(const QWidget* on) {
    const QScreen* s = on && on->screen() ? on->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}
