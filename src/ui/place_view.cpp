#include "ui/place_view.h"

#include <QCompleter>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalBlocker>

#include <functional>

#include "place/place_window.h"
#include "atlas/zones.h"
#include "render/paint.h"

namespace {

// The zone list, filled when it is first used (focused or opened): reading
// the zone database is no part of opening the window.
class ZoneBox : public QComboBox {
public:
    ZoneBox(std::function<void()> before_use, QWidget* parent)
        : QComboBox(parent), before_use_(std::move(before_use)) {}
    void showPopup() override {
        before_use_();
        QComboBox::showPopup();
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        before_use_();
        QComboBox::focusInEvent(e);
    }

private:
    std::function<void()> before_use_;
};

}  // namespace

PlaceDialog::PlaceDialog(ViewHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName("frmPlace");
    setWindowTitle(kPlaceTitle);
    txtQuery = new QLineEdit(this);
    txtQuery->setObjectName("txtQuery");
    txtQuery->setPlaceholderText("Място на кирилица или латиница");
    lstPlaces = new QListWidget(this);
    lstPlaces->setObjectName("lstPlaces");
    cboZone = new ZoneBox([this] { fill_zones(); }, this);
    cboZone->setObjectName("cboZone");
    cboZone->setEditable(true);
    cboZone->setInsertPolicy(QComboBox::NoInsert);
    cboZone->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    cboZone->completer()->setFilterMode(Qt::MatchContains);
    lblResult = new QLabel(this);
    lblResult->setObjectName("lblResult");
    lblResult->setWordWrap(true);
    lblResult->setMinimumHeight(3 * fontMetrics().height());
    cmdOK = new QPushButton("Въведи", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("Отказ", this);
    cmdCancel->setObjectName("cmdCancel");

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Място:", this), 0, 0);
    grid->addWidget(txtQuery, 0, 1);
    grid->addWidget(lstPlaces, 1, 0, 1, 2);
    grid->addWidget(new QLabel("Часова зона:", this), 2, 0);
    grid->addWidget(cboZone, 2, 1);
    grid->addWidget(lblResult, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    resize(720, 460);

    // The list follows the query as it is typed.
    connect(txtQuery, &QLineEdit::textEdited, this, [this](const QString& t) {
        host_.set_value("frmPlace.txtQuery", t.toStdString());
    });
    connect(lstPlaces, &QListWidget::currentRowChanged, this, [this](int row) {
        if (updating_ || row < 0 || place_part(host_.session()).frmPlace.places.empty()) return;
        host_.select("frmPlace.lstPlaces", row, false);
    });
    connect(cboZone, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (updating_) return;
        host_.set_value("frmPlace.cboZone", t.toStdString());
    });
    // Enter with one match takes it (the default button then writes it).
    connect(txtQuery, &QLineEdit::returnPressed, this, [this] {
        if (place_part(host_.session()).frmPlace.places.size() == 1 && place_part(host_.session()).frmPlace.selected < 0)
            host_.select("frmPlace.lstPlaces", 0, false);
    });
    txtQuery->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, [this] { host_.click("frmPlace.cmdOK"); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { host_.click("frmPlace.cmdCancel"); });
}

// All the zones in one insertion; the typed text stays as it is.
void PlaceDialog::fill_zones() {
    if (cboZone->count() > 0) return;
    QStringList zones;
    for (const std::string& z : zone_names()) zones << qstr(z);
    if (zones.isEmpty()) return;
    const QString typed = cboZone->currentText();
    const bool was_updating = updating_;
    updating_ = true;
    cboZone->addItems(zones);
    cboZone->setCurrentIndex(-1);
    cboZone->setEditText(typed);
    updating_ = was_updating;
}

void PlaceDialog::show_result() { lblResult->setText(qstr(place_result_text(host_.session()))); }

void PlaceDialog::show_state() {
    PlaceWindow& w = place_part(host_.session()).frmPlace;
    updating_ = true;
    if (txtQuery->text().toStdString() != w.txtQuery) txtQuery->setText(qstr(w.txtQuery));
    QStringList lines;
    for (const std::string& l : place_list_lines(w)) lines << qstr(l);
    QStringList shown;
    for (int i = 0; i < lstPlaces->count(); ++i) shown << lstPlaces->item(i)->text();
    if (lines != shown) {
        lstPlaces->clear();
        lstPlaces->addItems(lines);
    }
    // A line saying there is no match is not a place to choose.
    lstPlaces->setEnabled(!w.places.empty());
    if (lstPlaces->currentRow() != w.selected) lstPlaces->setCurrentRow(w.selected);
    if (cboZone->currentText().toStdString() != w.cboZone) cboZone->setEditText(qstr(w.cboZone));
    updating_ = false;
    show_result();
    if (w.visible) {
        w.visible = false;
        show();
        raise();
        activateWindow();
        txtQuery->setFocus();
    }
    if (!w.open && isVisible()) hide();
}

bool PlaceDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == txtQuery && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down &&
        lstPlaces->isEnabled() && lstPlaces->count() > 0) {
        lstPlaces->setFocus();
        if (lstPlaces->currentRow() < 0) lstPlaces->setCurrentRow(0);
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void PlaceDialog::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // The result depends on the date and time typed in the main window.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) show_result();
}

void PlaceDialog::reject() { host_.click("frmPlace.cmdCancel"); }
