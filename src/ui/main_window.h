// The main window `glava`: the birth-data fields, the three panes, the wheel
// and the whole menu, as a thin view over the Session.
#pragma once
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "session/session.h"
#include "ui/picture_actions.h"
#include "ui/qt_dialogs.h"
#include "ui/window_views.h"
#include "session/panes.h"

class TableWindowView;
class WheelView;

class glava : public QMainWindow, public ViewHost {
    Q_OBJECT
public:
    explicit glava(QWidget* parent = nullptr);
    ~glava() override;

    Session& session() override { return s_; }
    QWidget* host_widget() override { return this; }
    // Runs a command by its menu name and shows what it left in the Session.
    void run(const QString& name) override;
    void set_value(const std::string& window_dot_control, const std::string& value) override;
    void click(const std::string& window_dot_control) override;
    void select(const std::string& window_dot_control, int n, bool twice) override;
    void print_widget(QWidget* what) override { print_window(what); }
    void print_picture(const DisplayList& picture) override;
    // Shows the Session's state in the widgets.
    void refresh();
    // The wheel as "Запиши като картина..." and "copy chart" take it.
    PictureSource wheel_picture() const;

    // Zoom of the whole window, 100 to 200 % of the screen's own pixels, and the spreading of crowded
    // glyphs on the wheel; both kept between runs.
    int zoom_percent() const { return zoom_percent_; }
    void set_zoom(int percent);
    void set_spread(bool spread);
    // The zoom that suits a screen: its resolution against 96 dots per inch.
    static int default_zoom_percent(const QScreen* screen);

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    struct Placed {
        QWidget* widget;
        QRect twips;  // at 100 %; a label keeps only its corner and fits its text
        QFont font;   // at 100 %
        bool fit_text;
    };
    static int clamp_zoom(int percent);
    // The scale of the controls' sizes and fonts at the zoom now in force.
    double zoom_factor() const;
    // The largest zoom up to `percent` at which the window fits its screen.
    void choose_zoom(int percent);
    bool fits(QSize window) const;
    QSize size_at(int percent) const;
    QSize frame_extra() const;
    // "Увеличи мащаба" only where the next step fits the screen.
    void show_zoom_steps();
    void place(QWidget* w, QRect twips_rect, const QFont& font, bool fit_text = false);
    void apply_zoom();
    void build_controls();
    void build_menu();
    void save_chart();
    void save_report();
    void print_report();
    void copy_text(const std::string& text);
    void print_window(QWidget* what);
    // One page on the default printer, or a PDF offered when there is none.
    void print_page(bool landscape, const std::function<void(QPainter&)>& draw,
                    const std::function<QString(const QString&)>& write_pdf_file);
    void quit_asked();
    void show_list_lines();

    Session s_;
    QtDialogs dialogs_{this};
    QWidget* central_ = nullptr;
    WheelView* Picture1 = nullptr;
    QListWidget* List1 = nullptr;
    QStringList shown_list_;
    QPlainTextEdit *Text1 = nullptr, *Text9 = nullptr, *Text10 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr, *Text6 = nullptr,
              *Text7 = nullptr, *Text8 = nullptr, *Text11 = nullptr;
    QMap<QString, QAction*> actions_;
    // Menu items of which one is chosen, by the start of their names.
    QActionGroup* choice_group(const QString& key);
    QMap<QString, QActionGroup*> choice_groups_;
    TableWindowView* Form11 = nullptr;
    std::vector<Placed> placed_;
    int zoom_percent_ = 100;
    bool quitting_ = false;
    std::map<std::string, std::unique_ptr<WindowView>> views_;
};
