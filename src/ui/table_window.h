#pragma once
#include <QMainWindow>
#include <QPlainTextEdit>
#include <functional>

#include "session/session.h"

// Form11: the modeless table window, created on first use and reused.
class TableWindowView : public QMainWindow {
    Q_OBJECT
public:
    TableWindowView(std::function<void(QWidget*)> print, QWidget* parent);
    void show_state(const TableWindow& state);

private:
    QPlainTextEdit* Text1;
    std::string shown_text_, shown_font_;
    int shown_runs_ = -1;
};
