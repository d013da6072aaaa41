// The main window `glava`: the birth-data fields, the three panes, the wheel
// and the whole menu, as a thin view over the Session.
#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <memory>

#include "session/session.h"
#include "ui/qt_dialogs.h"

class TableWindowView;
class WheelView;

class glava : public QMainWindow {
    Q_OBJECT
public:
    explicit glava(QWidget* parent = nullptr);
    ~glava() override;

    Session& session() { return s_; }
    // Runs a command by its menu name and shows what it left in the Session.
    void run(const QString& name);
    // Shows the Session's state in the widgets.
    void refresh();

private:
    void build_controls();
    void build_menu();
    void copy_chart();
    void copy_text(const std::string& text);
    void print_window(QWidget* what);
    void quit_asked();

    Session s_;
    QtDialogs dialogs_{this};
    QWidget* central_ = nullptr;
    WheelView* Picture1 = nullptr;
    QListWidget* List1 = nullptr;
    QPlainTextEdit *Text1 = nullptr, *Text9 = nullptr, *Text10 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr, *Text6 = nullptr,
              *Text7 = nullptr, *Text8 = nullptr, *Text11 = nullptr;
    QMap<QString, QAction*> actions_;
    TableWindowView* Form11 = nullptr;
};
