#include "ui/place_view.h"

#include <QCompleter>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include "atlas/place_window.h"
#include "atlas/zones.h"
#include "render/paint.h"

PlaceDialog::PlaceDialog(ViewHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName("frmPlace");
    setWindowTitle(kPlaceTitle);
    txtQuery = new QLineEdit(this);
    txtQuery->setObjectName("txtQuery");
    txtQuery->setPlaceholderText("Място на кирилица или латиница");
    lstPlaces = new QListWidget(this);
    lstPlaces->setObjectName("lstPlaces");
    cboZone = new QComboBox(this);
    cboZone->setObjectName("cboZone");
    cboZone->setEditable(true);
    cboZone->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& z : zone_names()) cboZone->addItem(qstr(z));
    cboZone->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    cboZone->completer()->setFilterMode(Qt::MatchContains);
    cboZone->setCurrentIndex(-1);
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
        if (updating_ || row < 0 || host_.session().frmPlace.places.empty()) return;
        host_.select("frmPlace.lstPlaces", row, false);
    });
    connect(cboZone, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (updating_) return;
        host_.set_value("frmPlace.cboZone", t.toStdString());
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { host_.click("frmPlace.cmdOK"); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { host_.click("frmPlace.cmdCancel"); });
}

void PlaceDialog::show_result() { lblResult->setText(qstr(place_result_text(host_.session()))); }

void PlaceDialog::show_state() {
    PlaceWindow& w = host_.session().frmPlace;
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

void PlaceDialog::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // The result depends on the date and time typed in the main window.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) show_result();
}

void PlaceDialog::reject() { host_.click("frmPlace.cmdCancel"); }
