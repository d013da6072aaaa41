#include "ui/window_views.h"

#include "ui/person_window_view.h"

// Each window subsystem adds its view here.
std::unique_ptr<WindowView> make_window_view(const std::string& window, ViewHost& host) {
    if (window == "frmigrachi") return std::make_unique<PersonWindowView>(host);
    (void)window;
    (void)host;
    return nullptr;
}
