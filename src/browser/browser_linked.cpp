// Not part of the browser module: it names the window program's functions,
// which a program that links the browser in has.
#include "browser/browser_linked.h"

#include "browser/browser_door.h"
#include "browser/frm_browser.h"
#include "ui/help_windows.h"

void register_browser() {
    static const BrowserHost host{home_page_address, search_page_address, browser_caption_text};
    set_browser_host(&host);
    set_browser_opener([](QWidget* parent, const QString& address) {
        auto* w = new frmBrowser(parent);
        w->StartingAddress = address;
        w->load();
    });
}
