// The window's answers to a command's input and message boxes.
#pragma once
#include <QWidget>

#include "session/dialogs.h"

// Answers the Dialogs interface with Qt boxes over one parent widget, so a command can ask the
// user without knowing Qt; each method returns once its box is closed.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}
    std::optional<std::string> input_box(const InputRequest& request) override;
    void message(const std::string& text, const std::string& title) override;
    bool confirm(const std::string& text, const std::string& title) override;
    Choice yes_no_cancel(const std::string& text, const std::string& title) override;
    std::optional<int> choose(const std::string& text, const std::string& title,
                              const std::vector<ChoiceButton>& buttons) override;
    std::optional<std::string> file_dialog(const FileRequest& request) override;

private:
    // Not owned; every box is opened with it as parent.
    QWidget* parent_;
};
