// frmPlace "Място и часова зона": the atlas's places and the zone, over the
// Session's PlaceWindow.
#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "ui/window_views.h"

class PlaceDialog : public QDialog {
    Q_OBJECT
public:
    PlaceDialog(ViewHost& host, QWidget* parent);
    void show_state();

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;  // Down from the query into the list
    void reject() override;  // Esc and the title bar's close: Cancel

private:
    void show_result();
    void fill_zones();

    ViewHost& host_;
    QLineEdit* txtQuery;
    QListWidget* lstPlaces;
    QComboBox* cboZone;
    QLabel* lblResult;
    QPushButton *cmdOK, *cmdCancel;
    bool updating_ = false;
};

class PlaceWindowView : public WindowView {
public:
    explicit PlaceWindowView(ViewHost& host) : dialog_(new PlaceDialog(host, host.host_widget())) {}
    ~PlaceWindowView() override { delete dialog_; }
    void show_state() override { dialog_->show_state(); }
    PlaceDialog* dialog() const { return dialog_; }

private:
    PlaceDialog* dialog_;
};
