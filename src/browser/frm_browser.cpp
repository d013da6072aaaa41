#include "browser/frm_browser.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QStyle>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "browser/browser_door.h"

namespace {

const BrowserHost* g_host = nullptr;

QString host_address(QString (*BrowserHost::*page)()) { return g_host ? (g_host->*page)() : QString(); }

QString caption(const char* key) { return g_host ? g_host->caption(key) : QString(); }

}  // namespace

void set_browser_host(const BrowserHost* host) { g_host = host; }

frmBrowser::frmBrowser(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    setObjectName("frmBrowser");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 700);

    tbToolBar = addToolBar(caption("toolbar"));
    tbToolBar->setObjectName("tbToolBar");
    tbToolBar->setMovable(false);
    tbToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const std::pair<const char*, QIcon> buttons[] = {
        {"Back", style()->standardIcon(QStyle::SP_ArrowBack)},
        {"Forward", style()->standardIcon(QStyle::SP_ArrowForward)},
        {"Stop", style()->standardIcon(QStyle::SP_BrowserStop)},
        {"Refresh", style()->standardIcon(QStyle::SP_BrowserReload)},
        {"Home", style()->standardIcon(QStyle::SP_DirHomeIcon)},
        {"Search", QIcon::fromTheme("edit-find", style()->standardIcon(QStyle::SP_FileDialogContentsView))},
    };
    for (const auto& [key, icon] : buttons) {
        QAction* a = tbToolBar->addAction(icon, caption(key));
        a->setObjectName(key);
        connect(a, &QAction::triggered, this, [this, k = QString(key)] { button(k); });
    }

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(3, 0, 3, 3);
    picAddress = new QWidget(central);
    picAddress->setObjectName("picAddress");
    auto* row = new QHBoxLayout(picAddress);
    row->setContentsMargins(0, 0, 0, 0);
    lblAddress = new QLabel(caption("lblAddress"), picAddress);
    lblAddress->setObjectName("lblAddress");
    cboAddress = new QComboBox(picAddress);
    cboAddress->setObjectName("cboAddress");
    cboAddress->setEditable(true);
    cboAddress->setInsertPolicy(QComboBox::InsertAtTop);
    cboAddress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lblAddress->setBuddy(cboAddress);
    row->addWidget(lblAddress);
    row->addWidget(cboAddress);
    column->addWidget(picAddress);
    // Enter in the box, or a choice from its list; other keys only edit.
    connect(cboAddress, &QComboBox::textActivated, this, [this](const QString& text) { open(text); });

    brwWebBrowser = new QWebEngineView(central);
    brwWebBrowser->setObjectName("brwWebBrowser");
    column->addWidget(brwWebBrowser, 1);
    setCentralWidget(central);

    connect(brwWebBrowser, &QWebEngineView::loadStarted, this, [this] { started(); });
    connect(brwWebBrowser, &QWebEngineView::loadFinished, this, [this](bool) {
        busy_ = false;
        show_page_name();
        emit page_ready();
    });
    connect(brwWebBrowser, &QWebEngineView::titleChanged, this, [this] {
        if (!busy_) show_page_name();
    });
    connect(brwWebBrowser, &QWebEngineView::urlChanged, this, [this](const QUrl& url) {
        if (!url.isEmpty()) cboAddress->setEditText(url.toString());
    });
    // A page whose renderer dies leaves the window usable.
    connect(brwWebBrowser, &QWebEngineView::renderProcessTerminated, this, [this] {
        busy_ = false;
        show_page_name();
    });
}

void frmBrowser::load() {
    show();
    if (StartingAddress.isEmpty()) return;
    cboAddress->addItem(StartingAddress);
    cboAddress->setEditText(StartingAddress);
    open(StartingAddress);
}

void frmBrowser::open(const QString& address) {
    const QString text = address.trimmed();
    if (text.isEmpty()) return;
    const QUrl url = QUrl::fromUserInput(text, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (!url.isValid()) return;
    started();
    brwWebBrowser->load(url);
}

void frmBrowser::button(const QString& key) {
    if (key == "Back") brwWebBrowser->back();
    else if (key == "Forward") brwWebBrowser->forward();
    else if (key == "Refresh") brwWebBrowser->reload();
    else if (key == "Home") open(host_address(&BrowserHost::home_page_address));
    else if (key == "Search") {
        // Typing goes to the page, whose search box takes the cursor.
        brwWebBrowser->setFocus();
        open(host_address(&BrowserHost::search_page_address));
    }
    else if (key == "Stop") {
        brwWebBrowser->stop();
        busy_ = false;
        show_page_name();
    }
}

void frmBrowser::started() {
    busy_ = true;
    setWindowTitle(caption("busy"));
}

void frmBrowser::show_page_name() {
    const QString title = brwWebBrowser->title();
    setWindowTitle(title.isEmpty() ? brwWebBrowser->url().toString() : title);
}
