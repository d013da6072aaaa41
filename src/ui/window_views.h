// The Qt side of the secondary windows: each window of the control table that
// has a view gets one, created the first time its window exists and then
// reused.  A view shows the Session's struct of its window and sends what the
// user does back through the control table, so the window and zodikon-cli
// behave alike.
#pragma once
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>

#include "session/session.h"

// What the main window offers the views.
class ViewHost {
public:
    virtual ~ViewHost() = default;
    virtual Session& session() = 0;
    virtual QWidget* host_widget() = 0;
    // Runs a menu command and refreshes every window.
    virtual void run(const QString& command) = 0;
    // Typed values, clicks and selections through the control table ("Form1.Print");
    // a refusal is shown as a message.  Every window is refreshed after a
    // click or a selection.
    virtual void set_value(const std::string& window_dot_control, const std::string& value) = 0;
    virtual void click(const std::string& window_dot_control) = 0;
    virtual void select(const std::string& window_dot_control, int n, bool twice) = 0;
    // Prints a window's content (or offers a PDF when there is no printer).
    virtual void print_widget(QWidget* what) = 0;
    // Prints a picture in its own shape (or offers a PDF when there is no printer).
    virtual void print_picture(const DisplayList& picture) = 0;
};

class WindowView {
public:
    virtual ~WindowView() = default;
    // Shows what the Session holds for this window (and shows the window when
    // its command asked for it).
    virtual void show_state() = 0;
};

// The caption a control of the control table shows ("Form1", "Print").
QString caption_of(std::string_view window, std::string_view control);
// A window's caption now.
QString window_caption_of(const Session& s, std::string_view window);

// The view of `window`, or null for a window that has none (yet).
std::unique_ptr<WindowView> make_window_view(const std::string& window, ViewHost& host);
