// The help menu: the About box and the web browser windows.
#pragma once
#include <string>
#include <string_view>
#include "session/commands.h"
#include "session/windows.h"

struct Session;

// The About box `Aboutbox`: created by its menu, unloaded by OK.
struct AboutBoxState {
    bool created = false;
    bool visible = false;  // a request to show it
    std::string caption, lblTitle, lblVersion, lblDescription;
    // What the system information button gathered last, and a request to show it.
    std::string sysinfo;
    bool sysinfo_visible = false;
};

// Browser windows: each menu choice asks the window for one more.
struct BrowserState {
    bool created = false;
    int open_requests = 0;
};

struct HelpPart {
    AboutBoxState Aboutbox;
    BrowserState frmBrowser;
};
// The help windows of a Session.
HelpPart& help_part(Session& s);
const HelpPart& help_part(const Session& s);

inline constexpr const char* kAppTitle = "Zodikon";
inline constexpr const char* kSysInfoUnavailable = "System Information Is Unavailable At This Time";
inline constexpr const char* kSysInfoCaption = "Системна информация";
// The browser's title while a page loads, and its tool bar's name.
inline constexpr const char* kBrowserBusyCaption = "Зарежда се...";
inline constexpr const char* kBrowserToolBarCaption = "Навигация";
// The browser's controls by their keys and the captions they show; the
// browser module is handed them through its door.
struct BrowserCaption {
    const char* key;
    const char* caption;
};
inline constexpr BrowserCaption kBrowserCaptions[] = {
    {"Back", "Назад"},     {"Forward", "Напред"}, {"Stop", "Спри"},         {"Refresh", "Обнови"},
    {"Home", "Начало"},    {"Search", "Търсене"}, {"lblAddress", "&Адрес:"},
};
inline const char* browser_caption(std::string_view key) {
    for (const BrowserCaption& c : kBrowserCaptions)
        if (key == c.key) return c.caption;
    return "";
}

// "Версия 0.1.0": major, minor and revision of the program's version.
std::string about_version_text(const std::string& version);
// The versions of the toolkit and the ephemeris library, and the licence.
std::string about_description();
// The Qt version the program was built with.
std::string built_qt_version();

// What the program knows of its environment, for a bug report: operating
// system and kernel, versions, the ephemeris data and symbol fonts found, the
// working directory and whether it can be written.  Empty when the system
// cannot be asked.
std::string system_info_text(const Session& s);

// Menu commands and the About box's buttons.
void HELP_ABOUT(Session& s);
void Brouser(Session& s);
void about_ok(Session& s);
void about_sysinfo(Session& s);

// Registration, from the list of subsystems (program/subsystems.cpp).
void add_help_commands(CommandTable& table);
void add_help_windows(WindowTable& table);
