// The program's windows as data.  Each window is a plain struct in the
// Session; here each one gets a table of its controls (name, kind, how to read
// and write its value, what a click or a selection does).  The Qt windows and
// zodikon-cli's `set`, `click`, `select`, `print`, `dump` and `export` go
// through the same table, so a window behaves alike in both.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drawing/display_list.h"

struct Session;

enum class ControlKind {
    Text,     // text box: any text
    Label,    // read only
    Check,    // check box: "0" or "1"
    Option,   // option button: "1" selects it (and clears the others of its group)
    Button,   // click only
    List,     // list box: lines, selected by number
    Grid,     // data grid: rows, selected by number
    Frame,    // frame around other controls: only its caption
    Menu,     // menu or menu item
};

const char* control_kind_name(ControlKind kind);

struct Control {
    std::string name;  // as addressed: "Text1", "Text1(3)", "Check2", "cmdAdd"
    ControlKind kind = ControlKind::Text;
    // What a person reads on it (button, check box, option button, frame,
    // menu item), "&" before the mnemonic letter; empty for a control that
    // shows none.  The Qt view shows this text, so both front ends agree.
    std::string caption;
    // The font its text is written in (empty or "" for plain text), so that
    // `print --symbols` knows which letters stand for glyphs.
    std::function<std::string(const Session&)> font;
    // The value exactly as held: a text; "0"/"1" for a check box or an option
    // button; a list's lines or a grid's rows (cells joined by tabs) each
    // ended by CR LF.
    std::function<std::string(const Session&)> read;
    // Takes a typed value; returns "" when taken, else why it cannot be.
    // Empty for a control that takes no value.
    std::function<std::string(Session&, const std::string&)> write;
    // A button's press.  Empty for a control that cannot be clicked.
    std::function<void(Session&)> click;
    // Line or row `n` (from 0) chosen by a click or a double click; returns ""
    // when done, else why not.  Empty for a control without lines.
    std::function<std::string(Session&, int n, bool twice)> select;
};

struct WindowDef {
    std::string name;  // `Form1`, `Forse_point`, ...
    // The title bar's text now; empty for a window whose title the program
    // does not know (the browser shows its page's name).
    std::function<std::string(const Session&)> caption;
    // False until the window has been created by its command.
    std::function<bool(const Session&)> exists;
    std::vector<Control> controls;
    // More members of the window's `dump` object, as JSON text
    // ("\"table\": {...}"); empty when there are none.
    std::function<std::string(const Session&)> dump_extra;
    // A drawing or chart window's picture, for `export`; empty for a window
    // that has none.
    std::function<std::optional<DisplayList>(const Session&)> picture;
};

using WindowTable = std::vector<WindowDef>;

// The program's windows: `make` gives them from the list of subsystems
// (program/subsystems.h); installed at start-up, called when a window is
// first looked up.
void install_window_table(WindowTable (*make)());
const WindowTable& window_table();
const WindowDef* find_window(std::string_view name);
const Control* find_control(const WindowDef& window, std::string_view name);

// What the front ends do with a control.  Each returns "" when done, else a
// message saying what is wrong (unknown window or control, a window not yet
// created, a value the control cannot take).  Clicks and selections run like
// menu commands (a moment beyond the ephemeris is reported).
struct ControlRef {
    const WindowDef* window = nullptr;
    const Control* control = nullptr;
};
std::string resolve_control(const Session& s, std::string_view window_dot_control, ControlRef& out);
std::string set_control(Session& s, std::string_view window_dot_control, const std::string& value);
std::string click_control(Session& s, std::string_view window_dot_control);
std::string select_control(Session& s, std::string_view window_dot_control, int n, bool twice);

// The window's state as one JSON object: its name and caption, every
// control's kind, caption and value, and what `dump_extra` adds.
std::string window_json(const Session& s, const WindowDef& window);

// Helpers for the tables.
// The font of a control's text now ("" for plain text).
std::string control_font(const Session& s, const Control& c);
// A fixed font for `Control::font`.
std::function<std::string(const Session&)> fixed_font(std::string font);
// A fixed window caption for `WindowDef::caption`.
std::function<std::string(const Session&)> fixed_caption(std::string caption);
// The caption of a window, and of one of its controls ("" when unknown).
std::string window_caption(const Session& s, std::string_view window);
std::string control_caption(std::string_view window, std::string_view control);

// A text box bound to a string member of the Session.
Control text_control(std::string name, std::function<std::string&(Session&)> member, std::string font = {});
Control label_control(std::string name, std::function<std::string(const Session&)> read, std::string font = {});
Control check_control(std::string name, std::function<bool&(Session&)> member);
Control button_control(std::string name, std::function<void(Session&)> click);
// A control that only shows a caption: a frame, a menu item with no batch
// action, a button that works only in the window.
Control captioned(std::string name, ControlKind kind, std::string caption);
// `c` with its caption.
Control with_caption(Control c, std::string caption);
// Gives the named controls of `w` their captions.
void set_captions(WindowDef& w, const std::vector<std::pair<std::string, std::string>>& name_caption);
// Lines joined as a list box holds them, each ended by CR LF.
std::string join_lines(const std::vector<std::string>& lines);
