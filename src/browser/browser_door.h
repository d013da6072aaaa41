// The door of the help browser module, libzodikon_browser.so.  The browser
// brings the web engine (and with it Qt Quick and a second process); the
// window program loads it when the first browser window opens.
#pragma once
#include <QString>

#include "core/module_abi.h"

class QWidget;

// What the browser needs of the program it is loaded into: the addresses of
// the home and the search pages, which are the program's settings, and the
// captions of its controls by their keys ("Back", ..., "lblAddress"), of its
// tool bar ("toolbar") and of its title while a page loads ("busy"), which
// the program's window table holds too.
#define ZK_BROWSER_HOST_ENTRIES(X)        \
    X(home_page_address, QString (*)())   \
    X(search_page_address, QString (*)()) \
    X(caption, QString (*)(const char* key))
struct BrowserHost {
    ZK_BROWSER_HOST_ENTRIES(ZK_DOOR_MEMBER)
};

// attach: hands the module the program's table before its first window; the
//   table is kept, and must live as long as the module's windows.
// open: opens one browser window over `parent` on `address`.
#define ZK_BROWSER_ENTRIES(X)                    \
    X(attach, void (*)(const BrowserHost* host)) \
    X(open, void (*)(QWidget* parent, const QString* address))
struct BrowserDoor {
    ZK_BROWSER_ENTRIES(ZK_DOOR_MEMBER)
};

inline constexpr const char* kBrowserModuleName = "libzodikon_browser.so";
// The door: const BrowserDoor* zk_browser_door().
inline constexpr const char* kBrowserDoorSymbol = "zk_browser_door";
// The stamp covers the program's table too: the module calls into it.
inline constexpr std::uint32_t kBrowserHostHash = ZK_DOOR_HASH(BrowserHost, ZK_BROWSER_HOST_ENTRIES, module_abi::kSeed);
inline constexpr ModuleAbi kBrowserModuleAbi{ZK_DOOR_HASH(BrowserDoor, ZK_BROWSER_ENTRIES, kBrowserHostHash),
                                             sizeof(BrowserDoor)};
