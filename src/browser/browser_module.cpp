// The door of the browser module, opened when the first browser window opens.
#include "browser/browser_door.h"
#include "browser/frm_browser.h"

namespace {

void attach(const BrowserHost* host) { set_browser_host(host); }

void open(QWidget* parent, const QString* address) {
    auto* w = new frmBrowser(parent);
    w->StartingAddress = *address;
    w->load();
}

constexpr BrowserDoor kDoor{attach, open};

}  // namespace

ZK_MODULE_ABI(kBrowserModuleAbi);

ZK_DOOR_EXPORT const BrowserDoor* zk_browser_door() { return &kDoor; }
