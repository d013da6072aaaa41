// The help windows: the About box `Aboutbox`, and the place of the bundled
// help that the browser windows (a library of their own) open.
#pragma once
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QString>
#include <QUrl>
#include <functional>

#include "ui/window_views.h"

// Where the bundled help lives: next to the installed program
// (share/zodikon/help beside bin), else in the source tree it was built from.
QString help_dir();
// The home and search page settings, with the bundled help as their defaults.
QString home_page_address();
// The browser's captions by their keys, as its door asks for them.
QString browser_caption_text(const char* key);
QString search_page_address();
// The program's icon (the installed one, else the one in the sources).
QIcon program_icon();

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

// Opens one browser window on `address`.  The browser lives in a library of
// its own (it brings the web engine with it).
using BrowserOpener = std::function<void(QWidget* parent, const QString& address)>;
void set_browser_opener(BrowserOpener opener);
// The opener of the browser module (browser/browser_door.h); a program that
// registered no opener loads it when the first browser window opens.  Empty
// on failure, with `why` saying what went wrong.
BrowserOpener load_browser_module(QString& why);

// The view of the help windows in the window table.
std::unique_ptr<WindowView> make_help_view(const std::string& window, ViewHost& host);
