// The main window's menu tree in menu-bar order.
#pragma once
#include <string>
#include <string_view>

struct MenuEntry {
    int level;            // 0 menu bar, 1 item of a menu, 2 item of a submenu
    const char* name;     // objectName, the command's menu name
    const char* caption;  // UTF-8
    bool separator_after = false;
    bool checked = false;  // checkable items and their start state
    bool checkable = false;
};

extern const MenuEntry kMenuTree[];
extern const int kMenuTreeSize;

// The menu path of a command: "Транзити — Прави" (mnemonic marks dropped);
// the name itself for a command not in the menu.
std::string menu_path(std::string_view name);
