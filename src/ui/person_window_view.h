// frmigrachi, "База данни": the grid of person records, shown modally.
#pragma once
#include <QAbstractTableModel>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

#include "ui/window_views.h"

// The grid's rows as the Session holds them, pending changes included.  An
// edit goes back through the control table, as a typed value of the grid.
class PersonGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PersonGridModel(ViewHost& host, QObject* parent = nullptr) : QAbstractTableModel(parent), host_(host) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void reset_rows() {
        beginResetModel();
        endResetModel();
    }

private:
    ViewHost& host_;
};

class PersonDialog : public QDialog {
    Q_OBJECT
public:
    PersonDialog(ViewHost& host, QWidget* parent);
    QTableView* grid() const { return grdDataGrid; }
    PersonGridModel* model() const { return model_; }
    QLineEdit* find_box() const { return txtFind; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;  // Esc closes as the Close button does
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    ViewHost& host_;
    PersonGridModel* model_;
    QTableView* grdDataGrid;
    QWidget* picButtons;
    QLineEdit* txtFind;
    QPushButton* Command1;
};

class PersonWindowView : public WindowView {
public:
    explicit PersonWindowView(ViewHost& host);
    ~PersonWindowView() override;
    void show_state() override;
    PersonDialog* dialog() const { return dialog_; }

private:
    ViewHost& host_;
    PersonDialog* dialog_;
    int shown_generation_ = -1;
    bool updating_ = false;
};
