#include "ui/help_windows.h"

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
#include <unistd.h>

#include "help/help.h"
#include "render/paint.h"  // qstr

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
    auto* cmdOK = new QPushButton(caption_of("Aboutbox", "cmdOK"), this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    auto* cmdSysInfo = new QPushButton(caption_of("Aboutbox", "cmdSysInfo"), this);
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
        if (help_part(host_.session()).Aboutbox.created) host_.click("Aboutbox.cmdOK");
    });
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { host_.click("Aboutbox.cmdSysInfo"); });
}

void Aboutbox::show_state() {
    AboutBoxState& a = help_part(host_.session()).Aboutbox;
    setWindowTitle(window_caption_of(host_.session(), "Aboutbox"));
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
    d->setWindowTitle(QString::fromUtf8(kSysInfoCaption));
    auto* text = new QPlainTextEdit(qstr(help_part(host_.session()).Aboutbox.sysinfo), d);
    text->setObjectName("txtSysInfo");
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setMinimumSize(640, 260);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, d);
    QPushButton* copy = box->addButton(caption_of("Aboutbox", "cmdCopy"), QDialogButtonBox::ActionRole);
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

BrowserOpener& browser_opener() {
    static BrowserOpener opener;
    return opener;
}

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
        BrowserState& b = help_part(host_.session()).frmBrowser;
        if (b.open_requests > 0 && !web_view_can_start()) {
            b.open_requests = 0;
            host_.session().tell("Браузърът не може да работи с права на root без променливата "
                                 "QTWEBENGINE_DISABLE_SANDBOX=1. Ръководството е във файла " +
                                     QUrl(home_page_address()).toLocalFile().toStdString(),
                                 "Zodikon");
            return;
        }
        QString why;
        if (b.open_requests > 0 && !browser_opener()) browser_opener() = load_browser_module(why);
        if (b.open_requests > 0 && !browser_opener()) {
            b.open_requests = 0;
            host_.session().tell("Браузърът не може да се зареди: " + why.toStdString(), "Zodikon");
            return;
        }
        for (; b.open_requests > 0; --b.open_requests) browser_opener()(host_.host_widget(), home_page_address());
    }

private:
    ViewHost& host_;
};

}  // namespace

void set_browser_opener(BrowserOpener opener) { browser_opener() = std::move(opener); }

std::unique_ptr<WindowView> make_help_view(const std::string& window, ViewHost& host) {
    if (window == "Aboutbox") return std::make_unique<AboutView>(host);
    if (window == "frmBrowser") return std::make_unique<BrowserView>(host);
    return nullptr;
}

QString browser_caption_text(const char* key) {
    const std::string_view k = key;
    if (k == "toolbar") return QString::fromUtf8(kBrowserToolBarCaption);
    if (k == "busy") return QString::fromUtf8(kBrowserBusyCaption);
    return QString::fromUtf8(browser_caption(k));
}
