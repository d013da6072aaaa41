#include "ui/window_views.h"

#include "ui/help_windows.h"

// Each window subsystem adds its view here.
std::unique_ptr<WindowView> make_window_view(const std::string& window, ViewHost& host) {
    if (auto v = make_help_view(window, host)) return v;
    return nullptr;
}
