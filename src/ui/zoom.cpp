#include "ui/zoom.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QProxyStyle>
#include <QStyle>
#include <QTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QToolTip>
#include <QWidget>

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <dlfcn.h>
#include <xcb/xcb.h>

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
constexpr const char* kSizeKind = "zk_size_kind";  // 0 by its layout, 1 fixed, 2 resizable, 3 fits its content
constexpr const char* kFitsContent = "zk_fits_content";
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
        // What a scroll area holds is laid out by the area itself.
        if (auto* area = qobject_cast<QScrollArea*>(c); area && area->widget()) record_children(area->widget());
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
    if (top->property(kFitsContent).toBool())
        kind = 3;
    else if (top->layout() && top->layout()->sizeConstraint() == QLayout::SetFixedSize)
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
    switch (top->property(kSizeKind).toInt()) {
    case 1: top->setFixedSize(size); break;
    case 2: top->resize(size.boundedTo(room_inside_frame(top))); break;
    case 3: fit_content(top); break;
    default: break;
    }
    if (top->isVisible()) keep_on_screen(top);
}

// Escape closes a secondary window (one with a parent); a dialog does so
// of itself, a popup (a menu, a list) closes alone.
bool closed_by_escape(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    QWidget* top = static_cast<QWidget*>(o)->window();
    if (!top->parentWidget() || qobject_cast<QDialog*>(top) || top->windowType() == Qt::Popup ||
        top->windowType() == Qt::ToolTip)
        return false;
    top->close();
    return true;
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
            if (w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) {
                // A secondary window opens on the screen of the window it
                // belongs to.
                const QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
                if (owner && owner->screen() && w->screen() != owner->screen()) {
                    w->setScreen(owner->screen());
                    const QRect room = owner->screen()->availableGeometry();
                    if (!room.contains(w->frameGeometry().topLeft())) w->move(room.topLeft());
                }
                if (!zooms_itself(w)) apply_to_window(w, g_zoom);
                keep_on_screen(w);
                // The window manager's frame is known only once the window
                // is up: the window is looked at again then.
                QTimer::singleShot(50, w, [w] {
                    if (w->isVisible()) keep_on_screen(w);
                });
            }
        }
        return closed_by_escape(o, e);
    }
};

// Check and option indicators, scroll bars, icons, spacing: the sizes the
// style gives in pixels grow with the zoom as the fonts do.
class ZoomedStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int v = QProxyStyle::pixelMetric(metric, option, widget);
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
        case PM_ScrollBarExtent:
        case PM_ScrollBarSliderMin:
        case PM_SmallIconSize:
        case PM_ButtonIconSize:
        case PM_ToolBarIconSize:
        case PM_ListViewIconSize:
        case PM_HeaderMargin:
        case PM_HeaderMarkSize:
        case PM_MenuButtonIndicator:
        case PM_ButtonMargin:
        case PM_LayoutLeftMargin:
        case PM_LayoutTopMargin:
        case PM_LayoutRightMargin:
        case PM_LayoutBottomMargin:
        case PM_LayoutHorizontalSpacing:
        case PM_LayoutVerticalSpacing: return v > 0 ? scaled(v, g_zoom) : v;
        default: return v;
        }
    }
};

}  // namespace

void watch_windows() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    qApp->installEventFilter(new ShowWatcher(qApp));
    QApplication::setStyle(new ZoomedStyle(QApplication::style()));
}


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

void mark_fits_content(QWidget* window) { window->setProperty(kFitsContent, true); }

void fit_content(QWidget* top) {
    if (QLayout* l = top->layout()) {
        l->invalidate();
        l->activate();
    }
    top->resize(top->sizeHint().boundedTo(room_inside_frame(top)));
}

namespace {

// The resolution the X server gives its screen (the -dpi of the server, or
// its display size), which the toolkit does not take on its own.  The
// toolkit's X connection has the client library loaded already; it is not
// linked a second time.
double x_server_dpi() {
#if QT_CONFIG(xcb)
    // Only on an X server's own platform: the off-screen one answers too,
    // opening a connection of its own, late, in a program with threads.
    if (!qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return 0;
    void* lib = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) return 0;
    using GetSetup = const xcb_setup_t* (*)(xcb_connection_t*);
    using Roots = xcb_screen_iterator_t (*)(const xcb_setup_t*);
    auto get_setup = reinterpret_cast<GetSetup>(dlsym(lib, "xcb_get_setup"));
    auto roots = reinterpret_cast<Roots>(dlsym(lib, "xcb_setup_roots_iterator"));
    double dpi = 0;
    if (get_setup && roots) {
        const xcb_setup_t* setup = get_setup(x11->connection());
        const xcb_screen_t* screen = setup ? roots(setup).data : nullptr;
        if (screen && screen->height_in_millimeters > 0)
            dpi = screen->height_in_pixels * 25.4 / screen->height_in_millimeters;
    }
    dlclose(lib);
    return dpi;
#else
    return 0;
#endif
}

}  // namespace

double screen_dots_per_inch(const QScreen* screen) {
    if (!screen) return 96;
    const double scale = screen->devicePixelRatio();
    // A font setting shows as the toolkit's scaling; the monitor's size as
    // the physical resolution; the X server's own resolution only there.
    double dpi = std::max(screen->logicalDotsPerInch(), screen->physicalDotsPerInch()) * scale;
    // Beyond what any monitor has: a size the server made up.
    const double server = x_server_dpi();
    if (server > 0 && server < 400) dpi = std::max(dpi, server);
    return dpi;
}

QSize frame_extra_of(const QWidget* top) {
    const QSize extra = top->frameGeometry().size() - top->size();
    if (top->isVisible() && extra.height() > 0) return extra;
    // Not framed yet: a title bar and thin borders are still to come.
    const int border = 4;
    return QSize(2 * border, top->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
}

QSize room_inside_frame(const QWidget* top) { return available_area(top).size() - frame_extra_of(top); }

void keep_on_screen(QWidget* top) {
    const QRect room = available_area(top);
    const QSize inside = room_inside_frame(top);
    // A window that may be sized is made no larger than the room; one of a
    // fixed size keeps its size and its top left corner on the screen.
    if (top->minimumSize() != top->maximumSize()) {
        const QSize bounded = top->size().boundedTo(inside).expandedTo(top->minimumSize());
        if (bounded != top->size()) top->resize(bounded);
    }
    const QSize extra = frame_extra_of(top);
    const QRect f(top->frameGeometry().topLeft(), top->size() + extra);
    const int x = std::clamp(f.x(), room.left(), std::max(room.left(), room.right() + 1 - f.width()));
    const int y = std::clamp(f.y(), room.top(), std::max(room.top(), room.bottom() + 1 - f.height()));
    if (x != f.x() || y != f.y()) top->move(x, y);
}

QRect available_area(const QWidget* on) {
    const QScreen* s = on && on->screen() ? on->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}
