#include "ui/window_views.h"

#include "ui/graph_window.h"
#include "ui/help_windows.h"
#include "ui/midpoint_views.h"
#include "ui/person_window_view.h"
#include "ui/place_view.h"
#include "ui/status_view.h"
#include "render/paint.h"
#include "session/windows.h"

QString caption_of(std::string_view window, std::string_view control) {
    return qstr(control_caption(window, control));
}

QString window_caption_of(const Session& s, std::string_view window) { return qstr(window_caption(s, window)); }

// Each window subsystem adds its view here.
std::unique_ptr<WindowView> make_window_view(const std::string& window, ViewHost& host) {
    if (window == "Form1") return std::make_unique<GraphWindowView>(host);
    if (auto v = make_midpoint_view(window, host)) return v;
    if (auto v = make_status_view(window, host)) return v;
    if (window == "frmigrachi") return std::make_unique<PersonWindowView>(host);
    if (auto v = make_help_view(window, host)) return v;
    if (window == "frmPlace") return std::make_unique<PlaceWindowView>(host);
    return nullptr;
}
