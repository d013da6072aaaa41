#include "render/paint.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPaintDevice>
#include <QPdfWriter>
#include <QtGlobal>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "core/atomic_file.h"
#include "core/glyphs.h"
#include "render/devices.h"

namespace {

QColor qcolor(const Rgb& c) { return QColor(c.r, c.g, c.b); }

// User scale to painter coordinates.  The user scale's box maps onto
// `target`; a `view` wider than that box (in units of the box, 0..1 across)
// is fitted in whole, centred, the box keeping its proportions.
class Mapping {
public:
    Mapping(const DisplayList& list, const QRectF& target, const QRectF& view = QRectF(0, 0, 1, 1))
        : list_(list) {
        const double k = std::min(1 / view.width(), 1 / view.height());
        const double w = target.width() * k, h = target.height() * k;
        origin_ = QPointF(target.left() + (target.width() - view.width() * w) / 2 - view.left() * w,
                          target.top() + (target.height() - view.height() * h) / 2 - view.top() * h);
        sx_ = w / (list.right - list.left);
        sy_ = h / (list.bottom - list.top);
        box_ = list.width_px > 0 && list.height_px > 0 ? std::min(w / list.width_px, h / list.height_px)
                                                       : std::min(w, h) / kPictureBoxPx;
    }

    QPointF point(double x, double y) const {
        return {origin_.x() + (x - list_.left) * sx_, origin_.y() + (y - list_.top) * sy_};
    }
    double rx(double r) const { return std::abs(r * sx_); }
    double ry(double r) const { return std::abs(r * sy_); }
    // How much bigger than the window's picture box the user scale's box is.
    double box() const { return box_; }

private:
    const DisplayList& list_;
    QPointF origin_;
    double sx_, sy_, box_;
};

QPen pen_for(const Primitive& p, const Mapping& m) {
    QPen pen(qcolor(p.color));
    // A width of 1 is one pixel in the window's picture box; in smaller
    // pictures lines stay one pixel wide rather than fade out.
    pen.setWidthF(std::max(1.0, std::max(1, p.width) * m.box()));
    pen.setStyle(p.style == 1 ? Qt::DashLine : p.style == 2 ? Qt::DotLine : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

bool has_symbol(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x2100) return true;
    return false;
}

// A text's font at the size it is painted: points as the window shows them
// (96 dots per inch in a box of 369 pixels), scaled with the box.
double text_px(const Primitive& p, const Mapping& m) {
    const double px = p.size * 96.0 / 72.0 * m.box();
    return has_symbol(qstr(glyphs_to_unicode(p.text, p.font))) ? px * kSymbolScale : px;
}

void draw_text(const Primitive& p, QPainter& painter, const Mapping& m, const QRectF& target) {
    if (p.text.empty()) return;
    QFont font = display_font(p.font);
    // Expressed for this device's resolution.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    font.setPointSizeF(std::max(0.1, text_px(p, m) * 72.0 / (dpi > 0 ? dpi : 96)));
    painter.setFont(font);
    painter.setPen(qcolor(p.color));
    const QString text = qstr(glyphs_to_unicode(p.text, p.font));
    const QPointF at = m.point(p.x1, p.y1);
    painter.drawText(QRectF(at, QSizeF(target.width(), target.height())),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

// The ink of a text drawn with its top-left corner at `at`, in pixels.
QRectF text_ink(const Primitive& p, const Mapping& m, QPointF at) {
    constexpr int kMeasurePx = 100;
    QFont font = display_font(p.font);
    font.setPixelSize(kMeasurePx);
    const QFontMetricsF fm(font);
    const QString text = qstr(glyphs_to_unicode(p.text, p.font));
    const QRectF ink = fm.tightBoundingRect(text).translated(0, fm.ascent());
    const double k = text_px(p, m) / kMeasurePx;
    return QRectF(at.x() + ink.left() * k, at.y() + ink.top() * k, ink.width() * k, ink.height() * k);
}

// What the list draws, in units of its user scale's box (0..1 across) and
// never less than the box itself.
QRectF drawn_view(const DisplayList& list) {
    constexpr double kSide = 1000;
    const QRectF box(0, 0, kSide, kSide);
    const Mapping m(list, box);
    QRectF all = box;
    for (const Primitive& p : list.items) {
        switch (p.kind) {
        case Primitive::Kind::Line:
            all |= QRectF(m.point(p.x1, p.y1), m.point(p.x2, p.y2)).normalized();
            break;
        case Primitive::Kind::Circle: {
            const QPointF c = m.point(p.x1, p.y1);
            all |= QRectF(c.x() - m.rx(p.r), c.y() - m.ry(p.r), 2 * m.rx(p.r), 2 * m.ry(p.r));
            break;
        }
        case Primitive::Kind::Text:
            if (!p.text.empty()) all |= text_ink(p, m, m.point(p.x1, p.y1));
            break;
        }
    }
    // Some air around the outermost ink, for its smoothed edges.
    const double air = 3 * kSide / kPictureBoxPx;
    all.adjust(-air, -air, air, air);
    return QRectF(all.left() / kSide, all.top() / kSide, all.width() / kSide, all.height() / kSide);
}

void paint_mapped(const DisplayList& list, QPainter& painter, const QRectF& target, const Mapping& m) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(target, qcolor(list.background));
    painter.setBrush(Qt::NoBrush);
    for (const Primitive& p : list.items) {
        switch (p.kind) {
        case Primitive::Kind::Line:
            painter.setPen(pen_for(p, m));
            painter.drawLine(m.point(p.x1, p.y1), m.point(p.x2, p.y2));
            break;
        case Primitive::Kind::Circle:
            painter.setPen(pen_for(p, m));
            painter.drawEllipse(m.point(p.x1, p.y1), m.rx(p.r), m.ry(p.r));
            break;
        case Primitive::Kind::Text:
            draw_text(p, painter, m, target);
            break;
        }
    }
    painter.restore();
}

bool has_scale(const DisplayList& list) { return list.right != list.left && list.bottom != list.top; }

QString lower_suffix(const std::string& file) { return QFileInfo(qstr(file)).suffix().toLower(); }

std::string why_not_written(const std::string& file, const QString& reason) {
    return "cannot write \"" + file + "\": " + reason.toStdString();
}

}  // namespace

QFont display_font(const std::string& font_name) {
    QFont f;
    if (is_glyph_font(font_name))
        f.setFamilies({QStringLiteral("Symbola"), QStringLiteral("DejaVu Sans")});
    else
        f.setFamilies({qstr(font_name), QStringLiteral("DejaVu Sans")});
    // Sizes as asked, to the fraction of a pixel, so a picture looks the same
    // at any size.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void paint(const DisplayList& list, QPainter& painter, const QRectF& target) {
    if (!has_scale(list)) {
        painter.fillRect(target, qcolor(list.background));
        return;
    }
    paint_mapped(list, painter, target, Mapping(list, target));
}

void paint_fitted(const DisplayList& list, QPainter& painter, const QRectF& target) {
    if (!has_scale(list)) {
        painter.fillRect(target, qcolor(list.background));
        return;
    }
    paint_mapped(list, painter, target, Mapping(list, target, drawn_view(list)));
}

void paint_picture(const DisplayList& list, QPainter& painter, const QRectF& target) {
    if (list.width_px > 0 && list.height_px > 0)
        paint(list, painter, target);
    else
        paint_fitted(list, painter, target);
}

QRectF painted_text_ink(const DisplayList& list, const Primitive& p, const QRectF& target) {
    const Mapping m(list, target);
    return text_ink(p, m, m.point(p.x1, p.y1));
}

int picture_height(const DisplayList& list, int width_px) {
    if (list.width_px <= 0 || list.height_px <= 0) return width_px;
    return std::max(1, static_cast<int>(std::lround(width_px * list.height_px / list.width_px)));
}

QImage render_wheel_image(const DisplayList& list, int size_px) {
    if (size_px <= 0 || !ensure_gui_application()) return {};
    const int height = picture_height(list, size_px);
    QImage image(size_px, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    paint_picture(list, painter, QRectF(0, 0, size_px, height));
    painter.end();
    return image;
}

std::string write_file_atomically(const QString& file, const QByteArray& bytes) {
    return write_file_atomically(std::filesystem::path(QFile::encodeName(file).toStdString()),
                                 std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool draw_vector_picture(const QString& suffix, QSize size_px, const std::function<void(QPainter&)>& draw,
                         QIODevice& out, QString* why) {
    if (suffix == "svg") {
        QString reason;
        const bool drawn = draw_svg(size_px, draw, out, reason);
        if (why) *why = reason;
        return drawn;
    }
    QPdfWriter pdf(&out);
    pdf.setResolution(96);
    pdf.setPageSize(QPageSize(QSizeF(size_px) * (72.0 / 96.0), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setCreator(QStringLiteral("Zodikon"));
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    draw(painter);
    return painter.end();
}

std::string export_wheel(const DisplayList& list, const std::string& file, int size_px) {
    const QString suffix = lower_suffix(file);
    if (suffix != "png" && suffix != "svg" && suffix != "pdf")
        return "unknown picture type \"" + file + "\": the name must end in .png, .svg or .pdf";
    if (size_px <= 0) return "the picture size must be a positive number of pixels";
    if (suffix == "png" && size_px > kMaxPngSidePx)
        return "a PNG picture may be at most " + std::to_string(kMaxPngSidePx) +
               " pixels wide, not " + std::to_string(size_px) + " (SVG and PDF have no limit)";
    if (!ensure_gui_application()) return "no graphics available to draw \"" + file + "\"";

    // Drawn into memory first: the file is then written by the one writer
    // that checks every step.
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    const int height_px = picture_height(list, size_px);
    const QRectF box(0, 0, size_px, height_px);
    bool drawn = false;
    QString why_not;
    if (suffix == "png") {
        const QImage image = render_wheel_image(list, size_px);
        if (image.isNull()) return why_not_written(file, QStringLiteral("the picture is too large"));
        drawn = image.save(&out, "PNG");
    } else {
        drawn = draw_vector_picture(suffix, QSize(size_px, height_px), [&](QPainter& p) { paint_picture(list, p, box); },
                                    out, &why_not);
    }
    out.close();
    if (!drawn || bytes.isEmpty())
        return why_not_written(file, why_not.isEmpty() ? QString::fromUtf8("изображението не можа да бъде начертано") : why_not);
    // The name's own bytes: one that is not UTF-8 must not become another name.
    const std::string why = write_file_atomically(
        std::filesystem::path(file), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!why.empty()) return why_not_written(file, QString::fromStdString(why));
    return {};
}

namespace {

QtMessageHandler g_previous_handler = nullptr;

// A batch run without a login session has no runtime folder; the toolkit
// picks one itself and says so on every run.  That notice is not the user's
// business; every other message passes on.
void quiet_runtime_notice(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    if (g_previous_handler) g_previous_handler(type, context, text);
}

}  // namespace

bool ensure_gui_application() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
    if (QCoreApplication::instance()) return false;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives as long as the process: painting may happen up to its end.
    static int argc = 1;
    static char name[] = "zodikon";
    static char* argv[] = {name, nullptr};
    g_previous_handler = qInstallMessageHandler(quiet_runtime_notice);
    new QGuiApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // the toolkit took the desktop's locale
    return true;
}
