#include "ui/browser_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <unistd.h>

#include "help/help.h"
#include "render/paint.h"  // qstr

namespace {

// Beside an installed program, else where the build's sources are.
QString data_file(const char* from_bin, const char* in_sources) {
    const QString installed = QDir(QCoreApplication::applicationDirPath()).filePath(from_bin);
    if (QFileInfo::exists(installed)) return QFileInfo(installed).canonicalFilePath();
    return QString(ZK_SOURCE_DIR) + "/" + in_sources;
}

}  // namespace

QString help_dir() { return QFileInfo(data_file(ZK_HELP_DIR_FROM_BIN "/index.html", "help/index.html")).path(); }

QIcon program_icon() { return QIcon(data_file(ZK_ICON_FROM_BIN, "desktop/zodikon.svg")); }

QString home_page_address() {
    const QString fallback = QUrl::fromLocalFile(help_dir() + "/index.html").toString();
    return QSettings("Zodikon", "Zodikon").value("browser/home", fallback).toString();
}

QString search_page_address() {
    const QString fallback = QUrl::fromLocalFile(help_dir() + "/search.html").toString();
    return QSettings("Zodikon", "Zodikon").value("browser/search", fallback).toString();
}

frmBrowser::frmBrowser(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    setObjectName("frmBrowser");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 700);

    tbToolBar = addToolBar("tbToolBar");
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
        QAction* a = tbToolBar->addAction(icon, key);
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
    lblAddress = new QLabel("&Address:", picAddress);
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
    else if (key == "Home") open(home_page_address());
    else if (key == "Search") open(search_page_address());
    else if (key == "Stop") {
        brwWebBrowser->stop();
        busy_ = false;
        show_page_name();
    }
}

void frmBrowser::started() {
    busy_ = true;
    setWindowTitle("Working...");
}

void frmBrowser::show_page_name() {
    const QString title = brwWebBrowser->title();
    setWindowTitle(title.isEmpty() ? brwWebBrowser->url().toString() : title);
}

Aboutbox::Aboutbox(ViewHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      host_(host) {
    setObjectName("Aboutbox");
    picIcon = new QLabel(this);
    picIcon->setObjectName("picIcon");
    picIcon->setPixmap(program_icon().pixmap(64, 64));
    lblTitle = new QLabel(this);
    lblTitle->setObjectName("lblTitle");
    QFont big = lblTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName("lblVersion");
    lblDescription = new QLabel(this);
    lblDescription->setObjectName("lblDescription");
    lblDescription->setWordWrap(true);
    lblDescription->setMinimumWidth(420);
    auto* Line1 = new QFrame(this);
    Line1->setObjectName("Line1");
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    auto* cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    auto* cmdSysInfo = new QPushButton("&System Info...", this);
    cmdSysInfo->setObjectName("cmdSysInfo");

    auto* top = new QHBoxLayout;
    top->addWidget(picIcon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addSpacing(8);
    texts->addWidget(lblDescription);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(Line1);
    all->addLayout(buttons);
    all->setSizeConstraint(QLayout::SetFixedSize);

    // OK (and Escape, the cancel button) unload the box.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(this, &QDialog::finished, this, [this] {
        if (host_.session().Aboutbox.created) host_.click("Aboutbox.cmdOK");
    });
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { host_.click("Aboutbox.cmdSysInfo"); });
}

void Aboutbox::show_state() {
    AboutBoxState& a = host_.session().Aboutbox;
    setWindowTitle(qstr(a.caption));
    lblTitle->setText(qstr(a.lblTitle));
    lblVersion->setText(qstr(a.lblVersion));
    lblDescription->setText(qstr(a.lblDescription));
    if (a.visible) {
        a.visible = false;
        show();
        raise();
        activateWindow();
    }
    if (a.sysinfo_visible) {
        a.sysinfo_visible = false;
        show_sysinfo();
    }
}

void Aboutbox::show_sysinfo() {
    auto* d = new QDialog(this);
    d->setObjectName("sysinfo");
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle("System Information");
    auto* text = new QPlainTextEdit(qstr(host_.session().Aboutbox.sysinfo), d);
    text->setObjectName("txtSysInfo");
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setMinimumSize(640, 260);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, d);
    QPushButton* copy = box->addButton("&Copy to clipboard", QDialogButtonBox::ActionRole);
    copy->setObjectName("cmdCopy");
    connect(copy, &QPushButton::clicked, d, [text] { QGuiApplication::clipboard()->setText(text->toPlainText()); });
    connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    auto* layout = new QVBoxLayout(d);
    layout->addWidget(text);
    layout->addWidget(box);
    d->open();
}

namespace {

class AboutView : public WindowView {
public:
    explicit AboutView(ViewHost& host) : box_(new Aboutbox(host, host.host_widget())) {}
    void show_state() override {
        if (box_) box_->show_state();
    }

private:
    QPointer<Aboutbox> box_;
};

// The web engine stops the whole program when it is started as root with
// its sandbox on; then the browser is not opened at all.
bool web_view_can_start() {
    if (::geteuid() != 0) return true;
    return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
           qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox");
}

// Opens one more browser window for each time the menu was chosen.
class BrowserView : public WindowView {
public:
    explicit BrowserView(ViewHost& host) : host_(host) {}
    void show_state() override {
        BrowserState& b = host_.session().frmBrowser;
        if (b.open_requests > 0 && !web_view_can_start()) {
            b.open_requests = 0;
            host_.session().tell("Браузърът не може да работи с права на root без променливата "
                                 "QTWEBENGINE_DISABLE_SANDBOX=1. Ръководството е във файла " +
                                     QUrl(home_page_address()).toLocalFile().toStdString(),
                                 "Zodikon");
            return;
        }
        for (; b.open_requests > 0; --b.open_requests) {
            auto* w = new frmBrowser(host_.host_widget());
            w->StartingAddress = home_page_address();
            w->load();
        }
    }

private:
    ViewHost& host_;
};

}  // namespace

std::unique_ptr<WindowView> make_help_view(const std::string& window, ViewHost& host) {
    if (window == "Aboutbox") return std::make_unique<AboutView>(host);
    if (window == "frmBrowser") return std::make_unique<BrowserView>(host);
    return nullptr;
}
