#include "ui/window_views.h"

#include "ui/graph_window.h"

// Each window subsystem adds its view here.
std::unique_ptr<WindowView> make_window_view(const std::string& window, ViewHost& host) {
    if (window == "Form1") return std::make_unique<GraphWindowView>(host);
    return nullptr;
}
