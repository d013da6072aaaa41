#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/astro32.h"
#include "core/ephemeris_files.h"
#include "help/help.h"
#include "session/commands.h"
#include "session/session.h"
#include "session/windows.h"

HelpPart& help_part(Session& s) { return s.parts.get<HelpPart>(); }
const HelpPart& help_part(const Session& s) { return s.parts.get<HelpPart>(); }

#ifndef ZODIKON_QT_VERSION
#define ZODIKON_QT_VERSION "unknown"
#endif

namespace fs = std::filesystem;

std::string about_version_text(const std::string& version) {
    // Major, minor and revision, each 0 when the version does not name it.
    int part[3] = {0, 0, 0};
    std::istringstream in(version);
    for (int& p : part) {
        std::string piece;
        if (!std::getline(in, piece, '.')) break;
        try {
            p = std::stoi(piece);
        } catch (...) {
            p = 0;
        }
    }
    return "Версия " + std::to_string(part[0]) + "." + std::to_string(part[1]) + "." + std::to_string(part[2]);
}

std::string built_qt_version() { return ZODIKON_QT_VERSION; }

std::string about_description() {
    return "Астрологичен калкулатор\n"
           "Qt " + built_qt_version() + ", Swiss Ephemeris " + ephemeris_library_version() + "\n"
           "Лиценз: Общ публичен лиценз на GNU Affero (AGPL), версия 3 или по-нова";
}

namespace {

std::string os_release_name() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string v = line.substr(12);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        return v;
    }
    return "unknown";
}

// Ephemeris data files in the folder, by name.
std::vector<std::string> ephemeris_files(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".se1") names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The first font file under the usual font folders named `stem` (or a
// variant of it such as "Symbola_hint"), in TrueType or OpenType.
std::string font_file(const std::string& stem) {
    std::vector<fs::path> dirs = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME")) {
        dirs.push_back(fs::path(home) / ".local/share/fonts");
        dirs.push_back(fs::path(home) / ".fonts");
    }
    for (const fs::path& dir : dirs) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string ext = it->path().extension().string();
            const std::string base = it->path().stem().string();
            if ((base == stem || base.rfind(stem + "_", 0) == 0) && (ext == ".ttf" || ext == ".otf"))
                return it->path().string();
        }
    }
    return {};
}

}  // namespace

std::string system_info_text(const Session& s) {
    struct utsname u {};
    if (::uname(&u) != 0) return {};
    std::ostringstream o;
    o << "Zodikon " << ZODIKON_VERSION << "\n";
    o << "Операционна система: " << os_release_name() << "\n";
    o << "Ядро: " << u.sysname << " " << u.release << " (" << u.machine << ")\n";
    o << "Qt: " << built_qt_version() << "\n";
    o << "Swiss Ephemeris: " << ephemeris_library_version() << "\n";
    std::vector<std::string> files;
    for (const std::string& folder : ephemeris_folders())
        for (const std::string& f : ephemeris_files(folder)) files.push_back(f);
    o << "Папка с данните на ефемеридата: " << ephemeris_data_path()
      << (ephemeris_folders_from_environment() ? " (от SE_EPHE_PATH)" : "") << "\n";
    o << "Намерени файлове на ефемеридата: ";
    if (files.empty()) o << "няма (ползва се вградената аналитична ефемерида)";
    for (std::size_t i = 0; i < files.size(); ++i) o << (i ? ", " : "") << files[i];
    o << "\n";
    // What served this run's positions, when the data files did not.
    if (ephemeris_fell_back())
        o << "Положенията от 1800 до 2400 г. в тази сесия: от вградената аналитична ефемерида (файловете с "
             "данни не послужиха), с грешка до няколко секунди дъга\n";
    // The symbols of the panes and the wheel come from these fonts.
    for (const char* font : {"Symbola", "DejaVuSans"}) {
        const std::string file = font_file(font);
        o << "Шрифт " << font << ": " << (file.empty() ? "не е намерен" : file) << "\n";
    }
    std::error_code ec;
    const fs::path work = fs::absolute(s.workdir, ec);
    o << "Работна папка: " << (ec ? s.workdir.string() : work.lexically_normal().string()) << " ("
      << (::access(s.workdir.c_str(), W_OK) == 0 ? "може да се пише" : "НЕ може да се пише") << ")\n";
    return o.str();
}

void HELP_ABOUT(Session& s) {
    AboutBoxState& a = help_part(s).Aboutbox;
    a.created = true;
    a.visible = true;
    a.caption = std::string("За програмата ") + kAppTitle;
    a.lblTitle = kAppTitle;
    a.lblVersion = about_version_text(ZODIKON_VERSION);
    a.lblDescription = about_description();
}

void Brouser(Session& s) {
    BrowserState& b = help_part(s).frmBrowser;
    b.created = true;
    ++b.open_requests;
}

void about_ok(Session& s) {
    help_part(s).Aboutbox = AboutBoxState{};
}

void about_sysinfo(Session& s) {
    AboutBoxState& a = help_part(s).Aboutbox;
    a.sysinfo = system_info_text(s);
    if (a.sysinfo.empty()) {
        s.tell(kSysInfoUnavailable, kAppTitle);
        return;
    }
    a.sysinfo_visible = true;
}

void add_help_commands(CommandTable& table) {
    table.push_back({"HELP_ABOUT", HELP_ABOUT});
    // A browser is a window of its own: the batch front end has none to offer.
    table.push_back({"Brouser", Brouser, true});
}

void add_help_windows(WindowTable& table) {
    WindowDef about;
    about.name = "Aboutbox";
    about.caption = [](const Session& s) { return help_part(s).Aboutbox.caption; };
    about.exists = [](const Session& s) { return help_part(s).Aboutbox.created; };
    about.controls = {
        label_control("caption", [](const Session& s) { return help_part(s).Aboutbox.caption; }),
        label_control("lblTitle", [](const Session& s) { return help_part(s).Aboutbox.lblTitle; }),
        label_control("lblVersion", [](const Session& s) { return help_part(s).Aboutbox.lblVersion; }),
        label_control("lblDescription", [](const Session& s) { return help_part(s).Aboutbox.lblDescription; }),
        with_caption(button_control("cmdOK", about_ok), "Добре"),
        with_caption(button_control("cmdSysInfo", about_sysinfo), "&Системна информация..."),
        label_control("txtSysInfo", [](const Session& s) { return help_part(s).Aboutbox.sysinfo; }),
        // The system information's own window puts its text on the clipboard.
        captioned("cmdCopy", ControlKind::Button, "&Копирай в клипборда"),
    };
    table.push_back(about);
    WindowDef browser;
    browser.name = "frmBrowser";
    browser.exists = [](const Session& s) { return help_part(s).frmBrowser.created; };
    // The tool bar's buttons by their keys; they work in the window only.
    for (const BrowserCaption& c : kBrowserCaptions) {
        const ControlKind kind = std::string_view(c.key) == "lblAddress" ? ControlKind::Label : ControlKind::Button;
        browser.controls.push_back(captioned(c.key, kind, c.caption));
    }
    table.push_back(browser);
}
