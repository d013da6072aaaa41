#include "ui/status_view.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "report/report.h"
#include "render/paint.h"
#include "ui/picture_actions.h"
#include "ui/zoom.h"
#include "session/windows.h"
#include "status/status.h"

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr const char* kDialog = "Dialogt1t2";

QGroupBox* frame(const char* name, QWidget* parent) {
    auto* g = new QGroupBox(caption_of(kDialog, name), parent);
    g->setObjectName(name);
    return g;
}

// As large as what it holds asks; the window around it decides the rest.
class ContentScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        if (!widget()) return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return widget()->sizeHint() + QSize(frame, frame);
    }
};

}  // namespace

Dialogt1t2View::Dialogt1t2View(ViewHost& host)
    : QDialog(host.host_widget(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                      Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      host_(host) {
    setObjectName(kDialog);
    setWindowTitle(window_caption_of(host.session(), kDialog));
    setModal(false);
    // The choices scroll where the screen is too small for them; OK and
    // Отказ stay in view below them.
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new ContentScroll(this);
    scroll->setObjectName("choices");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* choices = new QWidget(scroll);
    auto* top = new QVBoxLayout(choices);
    top->setContentsMargins(0, 0, 0, 0);

    auto text = [this](const char* name, QLayout* into, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setFixedWidth(width);
        connect(e, &QLineEdit::textEdited, this,
                [this, n = std::string(kDialog) + "." + name](const QString& t) { host_.set_value(n, t.toStdString()); });
        into->addWidget(e);
        return e;
    };
    // Each heading word stands over its own box, whatever the font's widths.
    auto date_frame = [&](const char* name, int first) {
        QGroupBox* g = frame(name, choices);
        auto* grid = new QGridLayout(g);
        const char* headings[] = {"Година", "Месец", "Ден", "Час", "Минута"};
        const int widths[] = {56, 44, 44, 44, 44};
        for (int i = 0; i < 5; ++i) {
            grid->addWidget(new QLabel(QString::fromUtf8(headings[i]), g), 0, i, Qt::AlignLeft | Qt::AlignBottom);
            auto* cell = new QHBoxLayout;
            text(("Text" + std::to_string(first + i)).c_str(), cell, widths[i]);
            grid->addLayout(cell, 1, i);
        }
        grid->setColumnStretch(5, 1);
        top->addWidget(g);
    };
    date_frame("Frame1", 1);
    date_frame("Frame2", 6);

    auto* row = new QHBoxLayout;
    QGroupBox* steps = frame("Frame3", choices);
    auto* steps_row = new QHBoxLayout(steps);
    text("Text11", steps_row, 56);
    steps_row->addWidget(new QLabel(QString::fromUtf8("не повече от 1200"), steps));
    row->addWidget(steps);
    QGroupBox* zone = frame("Frame4", choices);
    text("Text12", new QHBoxLayout(zone), 44);
    row->addWidget(zone);
    top->addLayout(row);

    auto button = [this](QAbstractButton* b, const char* name) {
        b->setObjectName(name);
        b->setText(caption_of(kDialog, name));
        connect(b, &QAbstractButton::clicked, this, [this, b, n = std::string(kDialog) + "." + name](bool on) {
            // An option button only ever selects itself.
            host_.set_value(n, on || qobject_cast<QRadioButton*>(b) ? "1" : "0");
        });
        return b;
    };
    row = new QHBoxLayout;
    QGroupBox* moves = frame("Frame5", choices);
    auto* moves_col = new QVBoxLayout(moves);
    for (const char* name : {"Option1", "Option2", "Option3"})
        moves_col->addWidget(button(new QRadioButton(moves), name));
    row->addWidget(moves);
    auto* options = new QVBoxLayout;
    options->addWidget(button(new QCheckBox(choices), "Check1"));
    options->addWidget(button(new QCheckBox(choices), "Check2"));
    options->addStretch();
    row->addLayout(options);
    top->addLayout(row);

    QGroupBox* points = frame("Frame6", choices);
    auto* grid = new QGridLayout(points);
    for (int p = 1; p <= 12; ++p) {
        const std::string name = status_point_check_name(p);
        grid->addWidget(button(new QCheckBox(points), name.c_str()), (p - 1) / 4, (p - 1) % 4);
    }
    top->addWidget(points);

    scroll->setWidget(choices);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const char* name : {"Command1", "CancelButton"}) {
        auto* b = new QPushButton(caption_of(kDialog, name), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        // Enter in any box presses OK.
        b->setDefault(std::string_view(name) == "Command1");
        connect(b, &QPushButton::clicked, this, [this, n = std::string(kDialog) + "." + name] { host_.click(n); });
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    mark_fits_content(this);
}

void Dialogt1t2View::show_state() {
    Session& s = host_.session();
    const WindowDef* w = find_window(kDialog);
    for (const Control& c : w->controls) {
        if (!c.read) continue;
        const QString value = qstr(c.read(s));
        QWidget* widget = findChild<QWidget*>(QString::fromStdString(c.name));
        if (auto* e = qobject_cast<QLineEdit*>(widget)) {
            if (e->text() != value) e->setText(value);
        } else if (auto* b = qobject_cast<QAbstractButton*>(widget)) {
            b->setChecked(value == "1");
        }
    }
    Dialogt1t2State& d = status_part(s).Dialogt1t2;
    if (d.hide_request) hide();
    if (d.visible) {
        show();
        raise();
        activateWindow();
    }
    d.visible = d.hide_request = false;
}

Formt1t2View::Formt1t2View(ViewHost& host) : QMainWindow(host.host_widget(), Qt::Window), host_(host) {
    setObjectName("formt1t2");
    setWindowTitle(window_caption_of(host.session(), "formt1t2"));
    QMenu* print = menuBar()->addMenu(caption_of("formt1t2", "Print"));
    print->setObjectName("Print");
    QAction* print_graph = print->addAction(caption_of("formt1t2", "Print_Graph"));
    print_graph->setObjectName("Print_Graph");
    connect(print_graph, &QAction::triggered, this, [this] { host_.print_widget(this); });
    QAction* copy = print->addAction(caption_of("formt1t2", "CopyCLB"));
    copy->setObjectName("CopyCLB");
    connect(copy, &QAction::triggered, this, [this] { copy_picture(chart_picture()); });
    // The window's typewriter font is the chart area's; the menu keeps the
    // program's own.
    auto* area = new QWidget(this);
    area->setFont(QFont("Courier New", 12));
    setCentralWidget(area);
    resize(10935 / kTwipsPerPixel, 9180 / kTwipsPerPixel);
}

PictureSource Formt1t2View::chart_picture() {
    return {{}, MSChart1, [this] { return qstr(chart_caption(host_.session())); }};
}

// The chart comes from its module, loaded when the window is first asked
// for; without it the window stays closed and the user is told why.
bool Formt1t2View::make_chart() {
    Formt1t2State& w = status_part(host_.session()).formt1t2;
    if (!w.visible) return false;
    QString why;
    chart_module_ = load_status_chart_module(why);
    if (!chart_module_) {
        w.visible = false;
        host_.session().tell("Графиката на статуса не може да се зареди: " + why.toStdString(), "Zodikon");
        return false;
    }
    MSChart1 = chart_module_->make(centralWidget());
    MSChart1->setObjectName("MSChart1");
    // Its menu copies the chart already.
    add_picture_actions(menuBar(), this, chart_picture(), false);
    fit_chart();
    return true;
}

void Formt1t2View::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (MSChart1) fit_chart();
}

// The chart keeps its place (120 twips from the top-left) and follows the
// window: its height is the window's less 600 twips, its width the window's
// less the same margin on both sides, so that none of it is cut off.
void Formt1t2View::fit_chart() {
    const int margin = 120 / kTwipsPerPixel;
    MSChart1->setGeometry(margin, margin, std::max(1, width() - 2 * margin),
                          std::max(1, height() - 600 / kTwipsPerPixel));
}

void Formt1t2View::fill_chart() {
    const StatusChart& table = status_part(host_.session()).formt1t2.chart;
    StatusChartPicture picture;
    picture.title = qstr(table.heading);
    picture.last_row = std::max(1, static_cast<int>(table.labels.size()) - 1);
    const std::vector<std::string>& labels =
        table.axis_labels.size() == table.labels.size() ? table.axis_labels : table.labels;
    QStringList shown;
    for (int n : status_axis_rows(static_cast<int>(labels.size()), 6)) {
        QString label = qstr(labels[n]);
        label.replace(' ', "<br>");
        // Category names must differ (steps shorter than a minute repeat a label).
        while (shown.contains(label)) label += ' ';
        shown << label;
        picture.time_labels.emplace_back(label, n);
    }
    for (std::size_t c = 0; c < table.series.size(); ++c) {
        StatusChartLine& line = picture.lines.emplace_back();
        line.name = qstr(table.series[c].name);
        const Rgb rgb = status_series_color(static_cast<int>(c));
        line.color = QColor(rgb.r, rgb.g, rgb.b);
        const auto& values = table.series[c].values;
        for (std::size_t k = 0; k < values.size(); ++k)
            line.points.append(QPointF(static_cast<double>(k + 1), values[k]));
    }
    chart_module_->draw(MSChart1, &picture);
}

void Formt1t2View::show_state() {
    Formt1t2State& w = status_part(host_.session()).formt1t2;
    if (!MSChart1 && !make_chart()) return;
    if (w.runs != shown_runs_) {
        fill_chart();
        shown_runs_ = w.runs;
    }
    if (w.visible) {
        show();
        raise();
        activateWindow();
        w.visible = false;
    }
}

std::unique_ptr<WindowView> make_status_view(const std::string& window, ViewHost& host) {
    if (window == "Dialogt1t2") return std::make_unique<Dialogt1t2View>(host);
    if (window == "formt1t2") return std::make_unique<Formt1t2View>(host);
    return nullptr;
}
