#include "session/windows.h"

#include <new>
#include <sstream>

#include "core/astro32.h"
#include "drawing/display_json.h"
#include "session/commands.h"
#include "session/installed_table.h"
#include "session/session.h"

const char* control_kind_name(ControlKind kind) {
    switch (kind) {
    case ControlKind::Text: return "text";
    case ControlKind::Label: return "label";
    case ControlKind::Check: return "check";
    case ControlKind::Option: return "option";
    case ControlKind::Button: return "button";
    case ControlKind::List: return "list";
    case ControlKind::Grid: return "grid";
    case ControlKind::Frame: return "frame";
    case ControlKind::Menu: return "menu";
    }
    return "text";
}

namespace {

InstalledTable<WindowTable> g_windows("windows");

}  // namespace

void install_window_table(WindowTable (*make)()) { g_windows.install(make); }

const WindowTable& window_table() { return g_windows.get(); }

const WindowDef* find_window(std::string_view name) {
    for (const WindowDef& w : window_table())
        if (w.name == name) return &w;
    return nullptr;
}

const Control* find_control(const WindowDef& window, std::string_view name) {
    for (const Control& c : window.controls)
        if (c.name == name) return &c;
    return nullptr;
}

std::string resolve_control(const Session& s, std::string_view window_dot_control, ControlRef& out) {
    const std::size_t dot = window_dot_control.find('.');
    if (dot == std::string_view::npos) return "\"" + std::string(window_dot_control) + "\" is not WINDOW.CONTROL";
    const std::string_view window = window_dot_control.substr(0, dot);
    const std::string_view control = window_dot_control.substr(dot + 1);
    out.window = find_window(window);
    if (!out.window) return "unknown window \"" + std::string(window) + "\"";
    if (out.window->exists && !out.window->exists(s))
        return "the window \"" + std::string(window) + "\" has not been opened yet";
    out.control = find_control(*out.window, control);
    if (!out.control)
        return "the window \"" + std::string(window) + "\" has no control \"" + std::string(control) + "\"";
    return {};
}

namespace {

// Runs a click or selection as a menu command runs: a position asked beyond
// every ephemeris is reported, not shown as a real one.
template <typename F>
std::string as_command(Session& s, F&& f) {
    clear_ephemeris_failure();
    std::string why;
    try {
        why = f();
    } catch (const std::bad_alloc&) {
        s.tell(kOutOfMemoryMessage, "Zodikon");
        return why;
    }
    tell_ephemeris_news(s);
    return why;
}

}  // namespace

std::string set_control(Session& s, std::string_view window_dot_control, const std::string& value) {
    ControlRef r;
    if (std::string why = resolve_control(s, window_dot_control, r); !why.empty()) return why;
    const Control& c = *r.control;
    if (!c.write) return "\"" + std::string(window_dot_control) + "\" takes no value";
    if (c.kind == ControlKind::Check && value != "0" && value != "1")
        return "the check box \"" + std::string(window_dot_control) + "\" takes 0 or 1, not \"" + value + "\"";
    if (c.kind == ControlKind::Option && value != "1")
        return "the option button \"" + std::string(window_dot_control) + "\" takes 1 (select it), not \"" + value +
               "\"";
    return c.write(s, value);
}

std::string click_control(Session& s, std::string_view window_dot_control) {
    ControlRef r;
    if (std::string why = resolve_control(s, window_dot_control, r); !why.empty()) return why;
    if (!r.control->click)
        return "\"" + std::string(window_dot_control) + "\" cannot be clicked" +
               (r.control->kind == ControlKind::Button || r.control->kind == ControlKind::Menu ? " in batch mode: it works only in the program's window" : "");
    return as_command(s, [&] {
        r.control->click(s);
        return std::string();
    });
}

std::string select_control(Session& s, std::string_view window_dot_control, int n, bool twice) {
    ControlRef r;
    if (std::string why = resolve_control(s, window_dot_control, r); !why.empty()) return why;
    if (!r.control->select) return "\"" + std::string(window_dot_control) + "\" has no lines to select";
    return as_command(s, [&] { return r.control->select(s, n, twice); });
}

std::string window_json(const Session& s, const WindowDef& window) {
    std::ostringstream o;
    o << "{\n  \"window\": " << json_string(window.name);
    if (window.caption) o << ",\n  \"caption\": " << json_string(window.caption(s));
    o << ",\n  \"controls\": [";
    bool first = true;
    for (const Control& c : window.controls) {
        o << (first ? "\n    " : ",\n    ") << "{\"name\": " << json_string(c.name)
          << ", \"kind\": " << json_string(control_kind_name(c.kind));
        if (!c.caption.empty()) o << ", \"caption\": " << json_string(c.caption);
        if (c.read) o << ", \"value\": " << json_string(c.read(s));
        o << "}";
        first = false;
    }
    o << (first ? "]" : "\n  ]");
    if (window.dump_extra) {
        const std::string extra = window.dump_extra(s);
        if (!extra.empty()) o << ",\n  " << extra;
    }
    o << "\n}";
    return o.str();
}

std::string control_font(const Session& s, const Control& c) { return c.font ? c.font(s) : std::string(); }

std::function<std::string(const Session&)> fixed_font(std::string font) {
    return [font = std::move(font)](const Session&) { return font; };
}

std::function<std::string(const Session&)> fixed_caption(std::string caption) {
    return [caption = std::move(caption)](const Session&) { return caption; };
}

std::string window_caption(const Session& s, std::string_view window) {
    const WindowDef* w = find_window(window);
    return w && w->caption ? w->caption(s) : std::string();
}

std::string control_caption(std::string_view window, std::string_view control) {
    const WindowDef* w = find_window(window);
    const Control* c = w ? find_control(*w, control) : nullptr;
    return c ? c->caption : std::string();
}

Control text_control(std::string name, std::function<std::string&(Session&)> member, std::string font) {
    Control c;
    c.name = std::move(name);
    c.kind = ControlKind::Text;
    if (!font.empty()) c.font = fixed_font(std::move(font));
    c.read = [member](const Session& s) { return member(const_cast<Session&>(s)); };
    c.write = [member](Session& s, const std::string& v) {
        member(s) = v;
        return std::string();
    };
    return c;
}

Control label_control(std::string name, std::function<std::string(const Session&)> read, std::string font) {
    Control c;
    c.name = std::move(name);
    c.kind = ControlKind::Label;
    if (!font.empty()) c.font = fixed_font(std::move(font));
    c.read = std::move(read);
    return c;
}

Control check_control(std::string name, std::function<bool&(Session&)> member) {
    Control c;
    c.name = std::move(name);
    c.kind = ControlKind::Check;
    c.read = [member](const Session& s) { return std::string(member(const_cast<Session&>(s)) ? "1" : "0"); };
    c.write = [member](Session& s, const std::string& v) {
        member(s) = v == "1";
        return std::string();
    };
    return c;
}

Control button_control(std::string name, std::function<void(Session&)> click) {
    Control c;
    c.name = std::move(name);
    c.kind = ControlKind::Button;
    c.click = std::move(click);
    return c;
}

Control captioned(std::string name, ControlKind kind, std::string caption) {
    Control c;
    c.name = std::move(name);
    c.kind = kind;
    c.caption = std::move(caption);
    return c;
}

Control with_caption(Control c, std::string caption) {
    c.caption = std::move(caption);
    return c;
}

void set_captions(WindowDef& w, const std::vector<std::pair<std::string, std::string>>& name_caption) {
    for (Control& c : w.controls)
        for (const auto& [name, caption] : name_caption)
            if (c.name == name) c.caption = caption;
}

std::string join_lines(const std::vector<std::string>& lines) {
    std::string t;
    for (const std::string& l : lines) t += l + "\r\n";
    return t;
}
