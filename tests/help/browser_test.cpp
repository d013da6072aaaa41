// The help browser, headless: the bundled guide opens with its title, the
// address box navigates on Enter or a choice only, and bad addresses do no harm.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTimer>
#include <unistd.h>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <QElapsedTimer>
#include <functional>

#include "help_app.h"
#include "support/list_dialogs.h"
#include "browser/frm_browser.h"
#include "help/help.h"
#include "ui/help_windows.h"
#include "ui/main_window.h"
#include "ui/zoom.h"

#include <QPointer>
#include <QScreen>

namespace {

// Drives real browser windows through the Qt event loop, without a person at the screen. Page
// loads and page scripts finish asynchronously, so each test starts an action, pumps events until
// a signal or callback arrives, and only then checks the caption, address or page content. Some
// windows are opened by the main window's Brouser command, others are built directly to control
// their starting address. All of them share the one application from help_app, so settings and
// environment variables changed by a test must be put back for the next.
constexpr int kLoadMs = 30000;

// Browser windows are found as descendants of the main window, so the size of this list is the
// number it holds now.
QList<frmBrowser*> browsers(const glava& w) { return w.findChildren<frmBrowser*>(); }

// Runs the event loop until `done` or the time is up; whether it was done.
bool wait_until(const std::function<bool()>& done, int ms = kLoadMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is asked again after the loop, so it runs at least twice even when it holds at
    // once. It must be harmless to repeat.
    return done();
}

// The signal is connected only here, so a page that became ready before the call is missed and the
// wait runs its full time. Call it right after starting a load, with no event processing between.
bool wait_ready(frmBrowser* b) {
    bool ready = false;
    const auto c = QObject::connect(b, &frmBrowser::page_ready, [&] { ready = true; });
    wait_until([&] { return ready; });
    // The lambda refers to a local variable, so the connection must end before this function
    // returns.
    QObject::disconnect(c);
    return ready;
}

// Runs a script in the page and gives its result.
QVariant run_js(frmBrowser* b, const QString& js) {
    QVariant result;
    bool done = false;
    // The result comes back through a callback while events run. If none arrives in time, the
    // caller gets an invalid QVariant.
    b->view()->page()->runJavaScript(js, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    wait_until([&] { return done; });
    return result;
}

// Events go straight to the widget, so it needs no keyboard focus. A line edit inserts the text of
// the event, which lets callers pass key code 0 for ordinary characters.
void key(QWidget* w, int k, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

}  // namespace

TEST(Browser, EachMenuChoiceOpensTheGuideInANewWindow) {
    help_app();
    glava w;
    w.run("Brouser");
    ASSERT_EQ(browsers(w).size(), 1);
    frmBrowser* b = browsers(w).first();
    EXPECT_TRUE(b->isVisible());
    // Read before any waiting, because the title of the loaded page replaces the busy caption.
    EXPECT_EQ(b->windowTitle(), QString::fromUtf8(kBrowserBusyCaption));
    ASSERT_TRUE(wait_ready(b));
    EXPECT_EQ(b->windowTitle(), "Zodikon — ръководство за потребителя");
    EXPECT_EQ(b->address_box()->count(), 1);
    EXPECT_TRUE(b->address_box()->itemText(0).endsWith("/index.html"));
    save_screenshot(b, "browser_help");

    w.run("Brouser");
    EXPECT_EQ(browsers(w).size(), 2);
}

// The browser opens whole inside a screen smaller than its own size, title
// bar allowed for, and Escape closes it.
TEST(Browser, OpensInsideTheScreenAndClosesOnEscape) {
    help_app();
    glava w;
    w.show();
    w.run("Brouser");
    ASSERT_EQ(browsers(w).size(), 1);
    QPointer<frmBrowser> b = browsers(w).first();
    QCoreApplication::processEvents();
    const QRect room = b->screen()->availableGeometry();
    ASSERT_LT(room.width(), 900) << "the test screen is not smaller than the browser";
    EXPECT_TRUE(room.contains(QRect(b->frameGeometry().topLeft(), b->size() + frame_extra_of(b))))
        << b->width() << "x" << b->height() << " at " << b->x() << "," << b->y();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(b->focusWidget() ? b->focusWidget() : b.data(), &escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(b.isNull() || !b->isVisible());
    EXPECT_TRUE(w.isVisible());
    w.hide();
}

TEST(Browser, EmptyStartingAddressOpensNoPage) {
    help_app();
    frmBrowser b;
    // No load starts here, so there is nothing to wait for: wait_ready would only run out its
    // time.
    b.load();
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(b.address_box()->count(), 0);
    EXPECT_TRUE(b.address_box()->currentText().isEmpty());
    EXPECT_TRUE(b.view()->url().isEmpty());
    EXPECT_FALSE(b.busy());
}

TEST(Browser, AddressOpensOnEnterOnlyAndSearchFindsSections) {
    help_app();
    frmBrowser b;
    b.StartingAddress = home_page_address();
    b.load();
    ASSERT_TRUE(wait_ready(&b));
    const QString search = search_page_address();
    QLineEdit* edit = b.address_box()->lineEdit();
    // Typing, and keys other than Enter, do not navigate.
    edit->clear();
    for (const QChar c : search) key(edit, 0, QString(c));
    key(edit, Qt::Key_Space, " ");
    key(edit, Qt::Key_Backspace);
    key(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), search);
    wait_until([] { return false; }, 300);
    EXPECT_FALSE(b.busy());
    EXPECT_TRUE(b.view()->url().toString().endsWith("/index.html"));
    key(edit, Qt::Key_Return);
    ASSERT_TRUE(wait_ready(&b));
    EXPECT_EQ(b.windowTitle(), "Zodikon — търсене в ръководството");

    // The search box over the guide, with no network.
    // The guide is read while the page loads: typing before it is read shows
    // the results once it is.
    run_js(&b,
           "document.getElementById('q').value = 'Зона  ИЗТОЧН';"
           "document.getElementById('q').dispatchEvent(new Event('input')); 0");
    QStringList titles;
    wait_until([&] {
        titles = run_js(&b, "Array.from(document.querySelectorAll('#results a')).map(a => a.textContent)")
                     .toStringList();
        return !titles.isEmpty();
    });
    EXPECT_TRUE(titles.contains("Полетата и форматите им")) << titles.join(" | ").toStdString();
    save_screenshot(&b, "browser_search");
    // A Latin "P" and "e" typed for the Cyrillic ones still find the word.
    run_js(&b,
           "document.getElementById('q').value = 'Pождeние';"
           "document.getElementById('q').dispatchEvent(new Event('input')); 0");
    wait_until([&] {
        titles = run_js(&b, "Array.from(document.querySelectorAll('#results a')).map(a => a.textContent)")
                     .toStringList();
        return titles.join("|").contains(QString::fromUtf8("Рождение"));
    });
    EXPECT_TRUE(titles.join("|").contains(QString::fromUtf8("Рождение"))) << titles.join(" | ").toStdString();

    // Back and Forward walk the history; Home returns to the guide.
    b.button("Back");
    ASSERT_TRUE(wait_ready(&b));
    EXPECT_TRUE(b.view()->url().toString().endsWith("/index.html"));
    b.button("Search");
    ASSERT_TRUE(wait_ready(&b));
    EXPECT_TRUE(b.view()->url().toString().endsWith("/search.html")) << b.view()->url().toString().toStdString();
    // Typing goes straight into the search box: the page has the keyboard
    // and the box has the page's cursor.
    QWidget* keys = b.focusWidget();
    EXPECT_TRUE(keys && (keys == b.view() || b.view()->isAncestorOf(keys) || keys == b.view()->focusProxy()));
    EXPECT_EQ(run_js(&b, "document.activeElement ? document.activeElement.id : ''").toString(), "q");
    b.button("Home");
    ASSERT_TRUE(wait_ready(&b));
    EXPECT_TRUE(b.view()->url().toString().endsWith("/index.html"));
}

TEST(Browser, BadAddressesDoNoHarm) {
    help_app();
    frmBrowser b;
    b.load();
    for (const char* address : {"   ", "http://[::1", "file:///no/such/file.html", "::::"}) {
        b.open(address);
        // An address may be refused without starting a load. Waiting then would last the full 30
        // seconds, so only a busy window is waited for.
        if (b.busy()) wait_ready(&b);
        EXPECT_FALSE(b.busy()) << address;
    }
    b.button("Stop");
    b.button("Refresh");
    b.button("Back");
    b.button("Unknown");
    EXPECT_TRUE(b.isVisible());
    EXPECT_NE(b.windowTitle(), QString::fromUtf8(kBrowserBusyCaption));
}

TEST(Browser, HomeAndSearchPagesAreSettings) {
    help_app();
    QSettings settings("Zodikon", "Zodikon");
    settings.setValue("browser/home", search_page_address());
    // Written out at once so that another QSettings object, made when the browser opens, sees the
    // value.
    settings.sync();
    glava w;
    w.run("Brouser");
    // Removed before the first ASSERT, which could leave the test early and let the changed home
    // page reach later tests.
    settings.remove("browser/home");
    settings.sync();
    ASSERT_EQ(browsers(w).size(), 1);
    frmBrowser* b = browsers(w).first();
    ASSERT_TRUE(wait_ready(b));
    EXPECT_EQ(b->windowTitle(), "Zodikon — търсене в ръководството");
    EXPECT_TRUE(home_page_address().endsWith("/index.html"));
}

TEST(Browser, AsRootWithTheSandboxOnSaysWhyAndOpensNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root is refused";
    help_app();
    const QByteArray saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // This must follow help_app, which sets the variable for root when it first creates the
    // application. The saved value goes back right after the command.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    glava w;
    ListDialogs dialogs;
    w.session().dialogs = &dialogs;
    w.run("Brouser");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", saved);
    EXPECT_TRUE(browsers(w).isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("QTWEBENGINE_DISABLE_SANDBOX=1"), std::string::npos);
    EXPECT_NE(dialogs.messages[0].find("/index.html"), std::string::npos);
}
