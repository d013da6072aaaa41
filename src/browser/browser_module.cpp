// The entry point of the browser module, looked up by name when the first
// browser window opens.
#include "browser/frm_browser.h"
#include "ui/help_windows.h"

ZK_MODULE_ABI(kBrowserModuleAbi);

extern "C" __attribute__((visibility("default"))) void zk_open_browser(QWidget* parent, const QString* address) {
    auto* w = new frmBrowser(parent);
    w->StartingAddress = *address;
    w->load();
}
