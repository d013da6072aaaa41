#include "ui/window_views.h"

// Each window subsystem adds its view here.
std::unique_ptr<WindowView> make_window_view(const std::string& window, ViewHost& host) {
    (void)window;
    (void)host;
    return nullptr;
}
