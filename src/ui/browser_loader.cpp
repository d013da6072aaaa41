// The help browser brings the web engine (and with it Qt Quick and a second
// process); it lives in a module that is loaded the first time a browser
// window opens, so that starting the program does not pay for it.
#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include "browser/browser_door.h"
#include "core/module_loader.h"
#include "ui/help_windows.h"

// Exported by QtGui, declared only in its private headers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// What the module asks of the program.
constexpr BrowserHost kHost{home_page_address, search_page_address, browser_caption_text};

// The web engine draws through an OpenGL context shared with the windows,
// which the toolkit makes at start-up when asked to.  Made there it would
// load the GL driver (with software rendering most of the memory of a run
// and a good part of its start-up) into every run; made here, only a run
// that opens the browser pays for it.
void make_shared_gl_context() {
    if (QOpenGLContext::globalShareContext()) return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
    // The window program sets it before its application object is made; set
    // later (a test's application) the toolkit warns of it.
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace

BrowserOpener load_browser_module(QString& why) {
    std::string reason;
    bool found = false;
    for (const auto& place : module_candidates(kBrowserModuleName)) {
        std::error_code ec;
        found = found || std::filesystem::exists(place, ec);
    }
    if (found) make_shared_gl_context();
    // The module stays loaded: its windows and the web engine live on.
    const BrowserDoor* door = open_door<BrowserDoor>(kBrowserModuleName, kBrowserModuleAbi, kBrowserDoorSymbol, reason);
    if (door) {
        door->attach(&kHost);
        return [door](QWidget* parent, const QString& address) { door->open(parent, &address); };
    }
    why = QString::fromStdString(reason);
    return nullptr;
}
