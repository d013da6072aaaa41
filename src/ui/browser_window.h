// The web browser window `frmBrowser` and the About box `Aboutbox`.
#pragma once
#include <QComboBox>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QString>
#include <QToolBar>
#include <QUrl>

#include "ui/window_views.h"

class QWebEngineView;

// Where the bundled help lives: next to the installed program
// (share/zodikon/help beside bin), else in the source tree it was built from.
QString help_dir();
// The home and search page settings, with the bundled help as their defaults.
QString home_page_address();
QString search_page_address();
// The program's icon (the installed one, else the one in the sources).
QIcon program_icon();

class frmBrowser : public QMainWindow {
    Q_OBJECT
public:
    explicit frmBrowser(QWidget* parent = nullptr);
    // The address opened when the window loads.
    QString StartingAddress;
    // Shows the window and opens StartingAddress when it is not empty.
    void load();
    // Opens a typed address; an address that cannot be read is ignored.
    void open(const QString& address);
    // A tool bar button by its key: "Back", "Forward", "Stop", "Refresh", "Home", "Search".
    void button(const QString& key);
    bool busy() const { return busy_; }
    QWebEngineView* view() const { return brwWebBrowser; }
    QComboBox* address_box() const { return cboAddress; }

signals:
    // The page has loaded (or failed to) and the caption shows its name.
    void page_ready();

private:
    void show_page_name();
    void started();

    QToolBar* tbToolBar = nullptr;
    QWidget* picAddress = nullptr;
    QLabel* lblAddress = nullptr;
    QComboBox* cboAddress = nullptr;
    QWebEngineView* brwWebBrowser = nullptr;
    bool busy_ = false;
};

// The About box; its texts come from the Session.
class Aboutbox : public QDialog {
    Q_OBJECT
public:
    Aboutbox(ViewHost& host, QWidget* parent);
    void show_state();

private:
    void show_sysinfo();

    ViewHost& host_;
    QLabel *picIcon = nullptr, *lblTitle = nullptr, *lblVersion = nullptr, *lblDescription = nullptr;
};

// The view of the help windows in the window table.
std::unique_ptr<WindowView> make_help_view(const std::string& window, ViewHost& host);
