// The web browser window `frmBrowser` (Qt WebEngine).
#pragma once
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QString>
#include <QToolBar>

class QWebEngineView;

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

struct BrowserHost;
// The program's table the windows ask for their home and search pages; until
// one is set, those buttons open nothing.
void set_browser_host(const BrowserHost* host);
