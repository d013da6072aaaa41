// One zoom for the whole program: every window, its menus, the dialogs and
// the tooltips.  The main window sets it; every other window picks it up
// the first time it is shown and follows each change.
#pragma once
#include <QRect>

class QScreen;
class QWidget;

// The point size that shows `points` at `zoom` as large (in the toolkit's
// pixels) as it would be at 96 dots per inch.  A screen whose resolution
// the toolkit already scales (device pixels, a forced font resolution) is
// not scaled a second time: the zoom alone decides.
double zoomed_points(double points, double zoom, const QWidget* on = nullptr);

// Follows every window shown from now on (its zoom, its place on the
// screen, Escape) and puts the zoom into the style's sizes.  Called before
// the first window is built, so that its controls are styled once; the
// first zoom calls it otherwise.
void watch_windows();

// The zoom now in force (1 at 100 %).
double app_zoom();
// Sets the zoom: the application's fonts (menus, dialogs, tooltips) and
// every window shown so far, except those that scale themselves.
void set_app_zoom(double zoom);
// A window that scales its own controls (the main window, the table
// window) is left alone by set_app_zoom.
void mark_self_zooming(QWidget* window);
// A window as large as its content asks, where the screen has room (its
// content scrolls otherwise), at every zoom.
void mark_fits_content(QWidget* window);
void fit_content(QWidget* top);

// The resolution of a screen in its own pixels (not the toolkit's), dots
// per inch.
double screen_dots_per_inch(const QScreen* screen);

// The part of the screen `on` is on that windows may take.
QRect available_area(const QWidget* on);
// What the window manager's frame adds to a window (an estimate until the
// window is framed), and the size left inside it on the screen.
QSize frame_extra_of(const QWidget* top);
QSize room_inside_frame(const QWidget* top);
// Brings a window whole onto its screen: a sizable one no larger than the
// room, every one moved inside it.  Every window is so treated when shown.
void keep_on_screen(QWidget* top);
