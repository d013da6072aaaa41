// The entry point of the browser module, looked up by name when the first
// browser window opens.
#include "browser/frm_browser.h"

extern "C" __attribute__((visibility("default"))) void zk_open_browser(QWidget* parent, const QString* address) {
    auto* w = new frmBrowser(parent);
    w->StartingAddress = *address;
    w->load();
}
