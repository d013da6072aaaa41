#include "ui/person_window_view.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>

#include "records/records.h"
#include "render/paint.h"
#include "ui/zoom.h"

#include <cmath>

namespace {

constexpr int kTwipsPerPixel = 15;
int px(int twips) { return twips / kTwipsPerPixel; }

const PersonGrid& grid_state(ViewHost& host) { return records_part(host.session()).frmigrachi; }

// The grid, telling whether a cell is being typed.
class PersonTable : public QTableView {
public:
    using QTableView::QTableView;
    bool editing() const { return state() == EditingState; }
};

}  // namespace

int PersonGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(grid_state(host_).shown.size());
}

int PersonGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kPersonColumns.size());
}

QVariant PersonGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const PersonRow* r = index.isValid() ? grid_state(host_).shown_row(index.row()) : nullptr;
    if (!r) return {};
    return qstr(r->cells[static_cast<std::size_t>(index.column())]);
}

QVariant PersonGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < static_cast<int>(kPersonColumns.size()))
        return QString::fromUtf8(kPersonHeaders[static_cast<std::size_t>(section)]);
    if (orientation == Qt::Vertical) {
        // A row not yet stored is marked as the grid's new-row line is.
        const PersonRow* r = grid_state(host_).shown_row(section);
        if (r && r->changed) return QString("*");
        return QString();
    }
    return {};
}

Qt::ItemFlags PersonGridModel::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool PersonGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const std::string before = data(index, Qt::EditRole).toString().toStdString();
    const std::string text = value.toString().toStdString();
    if (text == before) return false;
    host_.set_value("frmigrachi.grdDataGrid", std::to_string(index.row()) + " " +
                                                  kPersonColumns[static_cast<std::size_t>(index.column())] + " " +
                                                  text);
    const bool taken = data(index, Qt::EditRole).toString().toStdString() == text;
    emit dataChanged(index, index);
    emit headerDataChanged(Qt::Vertical, index.row(), index.row());
    return taken;
}

PersonDialog::PersonDialog(ViewHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName("frmigrachi");
    setWindowTitle(window_caption_of(host.session(), "frmigrachi"));
    setSizeGripEnabled(true);
    model_ = new PersonGridModel(host, this);
    grdDataGrid = new PersonTable(this);
    grdDataGrid->setObjectName("grdDataGrid");
    grdDataGrid->setModel(model_);
    grdDataGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDataGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDataGrid->verticalHeader()->setDefaultSectionSize(18);
    grdDataGrid->horizontalHeader()->setDefaultSectionSize(56);
    grdDataGrid->setColumnWidth(0, 100);  // group
    grdDataGrid->setColumnWidth(1, 130);  // name
    grdDataGrid->verticalHeader()->setMinimumWidth(14);
    grdDataGrid->installEventFilter(this);
    // A header click sorts by its column (again: the other way round).
    grdDataGrid->horizontalHeader()->setSectionsClickable(true);
    grdDataGrid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Each header readable whole.
    for (int c = 2; c < static_cast<int>(kPersonColumns.size()); ++c)
        grdDataGrid->setColumnWidth(c, std::max(56, grdDataGrid->horizontalHeader()->sectionSizeHint(c)));
    connect(grdDataGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section < 0 || section >= static_cast<int>(kPersonColumns.size())) return;
        const char* column = kPersonColumns[static_cast<std::size_t>(section)];
        host_.set_value("frmigrachi.grdDataGrid", std::string("sort ") + column);
    });
    // A double click on a row's header takes the row, as the button does.
    connect(grdDataGrid->verticalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int section) {
        if (section < 0 || section >= model_->rowCount()) return;
        host_.select("frmigrachi.grdDataGrid", section, false);
        host_.click("frmigrachi.Command1");
    });
    txtFind = new QLineEdit(this);
    txtFind->setObjectName("txtFind");
    txtFind->setPlaceholderText(QString::fromUtf8("Търсене по име или група"));
    txtFind->setClearButtonEnabled(true);
    connect(txtFind, &QLineEdit::textEdited, this,
            [this](const QString& t) { host_.set_value("frmigrachi.txtFind", t.toStdString()); });
    picButtons = new QWidget(this);
    picButtons->setObjectName("picButtons");
    struct B {
        const char* name;
        int x;
    };
    for (const B& b : {B{"cmdAdd", 59}, B{"cmdUpdate", 1213}, B{"cmdDelete", 2367}, B{"cmdRefresh", 3521},
                       B{"cmdClose", 4680}}) {
        auto* button = new QPushButton(caption_of("frmigrachi", b.name), picButtons);
        button->setObjectName(b.name);
        button->setAutoDefault(false);
        button->setGeometry(px(b.x), 0, px(1095), px(300));
        const std::string target = std::string("frmigrachi.") + b.name;
        connect(button, &QPushButton::clicked, this, [this, target] { host_.click(target); });
    }
    // Records in and out in other programs' formats, from a menu on the bar.
    auto* exchange = new QPushButton(QString::fromUtf8("Обмен"), picButtons);
    exchange->setObjectName("cmdExchange");
    exchange->setAutoDefault(false);
    exchange->setGeometry(px(5834), 0, px(1400), px(300));
    auto* menu = new QMenu(exchange);
    menu->setObjectName("mnuExchange");
    for (const char* name : {"mnuImportAaf", "mnuExportAaf", "", "mnuImportCsv", "mnuExportCsv"}) {
        if (!*name) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(caption_of("frmigrachi", name));
        action->setObjectName(name);
        const std::string target = std::string("frmigrachi.") + name;
        connect(action, &QAction::triggered, this, [this, target] { host_.click(target); });
    }
    exchange->setMenu(menu);
    Command1 = new QPushButton(caption_of("frmigrachi", "Command1"), this);
    Command1->setObjectName("Command1");
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { host_.click("frmigrachi.Command1"); });
    resize(px(11115), px(3915) - 27);  // the outer size less the title bar
}

void PersonDialog::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The grid fills what the bar of buttons and the transfer button leave.
    // The bar and the buttons grow with the zoom, as the buttons' captions do.
    const double zoom = app_zoom();
    const int bar_h = static_cast<int>(std::lround(px(300) * zoom)), button_h = static_cast<int>(std::lround(px(375) * zoom));
    picButtons->setGeometry(0, height() - bar_h, width(), bar_h);
    // Wide enough for its caption in whatever font the desktop gives it.
    const int button_w = std::max(static_cast<int>(std::lround(px(1575) * zoom)), Command1->sizeHint().width());
    Command1->setGeometry(std::max(0, std::min(px(8280), width() - button_w - 4)), height() - bar_h - button_h - 2,
                          button_w, button_h);
    grdDataGrid->setGeometry(0, 0, width(), std::max(0, height() - bar_h - button_h - 4));
    txtFind->setGeometry(4, height() - bar_h - button_h - 2, std::min(px(4500), std::max(0, Command1->x() - 12)),
                         button_h);
}

bool PersonDialog::eventFilter(QObject* watched, QEvent* e) {
    // Enter on a row takes it into the fields.  In a cell being typed the
    // editor has the key first and ends the edit, as Tab does; the key then
    // comes on to the grid, where it must not take the row (the edit is not
    // stored in it yet).
    if (watched == grdDataGrid && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!static_cast<PersonTable*>(grdDataGrid)->editing()) host_.click("frmigrachi.Command1");
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void PersonDialog::closeEvent(QCloseEvent* e) {
    // Closing asks about pending changes; the window closes when the Session
    // says it has.
    e->ignore();
    host_.click("frmigrachi.cmdClose");
}

void PersonDialog::reject() { host_.click("frmigrachi.cmdClose"); }

PersonWindowView::PersonWindowView(ViewHost& host) : host_(host), dialog_(new PersonDialog(host, host.host_widget())) {
    QObject::connect(dialog_->grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, dialog_,
                     [this](const QModelIndex& now, const QModelIndex&) {
                         if (updating_ || !now.isValid()) return;
                         if (now.row() == records_part(host_.session()).frmigrachi.current) return;
                         host_.select("frmigrachi.grdDataGrid", now.row(), false);
                     });
}

PersonWindowView::~PersonWindowView() { delete dialog_; }

void PersonWindowView::show_state() {
    PersonGrid& g = records_part(host_.session()).frmigrachi;
    updating_ = true;
    if (g.generation != shown_generation_) {
        dialog_->model()->reset_rows();
        shown_generation_ = g.generation;
    }
    QTableView* view = dialog_->grid();
    // Typed by a script: the box shows it too.
    QLineEdit* find = dialog_->find_box();
    if (find->text().toStdString() != g.find) find->setText(QString::fromStdString(g.find));
    view->horizontalHeader()->setSortIndicatorShown(g.sort_column >= 0);
    view->horizontalHeader()->setSortIndicator(g.sort_column,
                                               g.sort_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (g.current >= 0 && g.current < dialog_->model()->rowCount()) {
        const QModelIndex at = dialog_->model()->index(g.current, std::max(0, view->currentIndex().column()));
        if (view->currentIndex().row() != g.current) {
            view->setCurrentIndex(at);
            view->scrollTo(at);
        }
    }
    updating_ = false;
    if (!g.open && dialog_->isVisible()) dialog_->done(QDialog::Accepted);
    if (g.open && g.visible && !dialog_->isVisible()) {
        g.visible = false;
        // Modal: the main window waits until the grid is closed.
        dialog_->exec();
    }
}
