// What a command asks of the user, independent of the front end: the window
// shows real dialogs, the batch front end answers from its script, tests from
// a list.
#pragma once
#include <optional>
#include <string>
#include <string_view>

struct InputRequest {
    std::string prompt;
    std::string title;
    std::string default_answer;
    bool has_position = false;  // position in twips from the screen's top-left
    int x_twips = 0, y_twips = 0;
};

// A file-open or file-save dialog.
struct FileRequest {
    std::string title;
    std::string filter;        // "Text (*.txt)"
    std::string default_name;  // suggested file name
    bool save = false;
    bool append = false;  // a save dialog for a file that is added to, not replaced
};

enum class Choice { Yes, No, Cancel };

// A typed answer to a Yes/No/Cancel question: "yes"/"да", "no"/"не"; anything
// else keeps things as they are (Cancel).
inline Choice choice_from_answer(std::string_view a) {
    if (a == "yes" || a == "Yes" || a == "YES" || a == "да" || a == "Да") return Choice::Yes;
    if (a == "no" || a == "No" || a == "NO" || a == "не" || a == "Не") return Choice::No;
    return Choice::Cancel;
}

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // nullopt when the user cancels.
    virtual std::optional<std::string> input_box(const InputRequest& request) = 0;
    // An information or error message with an OK button.
    virtual void message(const std::string& text, const std::string& title) = 0;
    // OK/Cancel question; true on OK.
    virtual bool confirm(const std::string& text, const std::string& title) = 0;
    // Yes/No/Cancel question.  Unless a front end shows real buttons, it is
    // answered like an input box ("yes", "no"; Cancel or any other answer
    // is Cancel).
    virtual Choice yes_no_cancel(const std::string& text, const std::string& title) {
        InputRequest q;
        q.prompt = text + " (yes / no / cancel)";
        q.title = title;
        const std::optional<std::string> a = input_box(q);
        return a ? choice_from_answer(*a) : Choice::Cancel;
    }
    // The chosen file's path; nullopt when the user cancels.  Unless a front
    // end shows a real file dialog, it is answered like an input box.
    virtual std::optional<std::string> file_dialog(const FileRequest& request) {
        InputRequest q;
        q.prompt = request.title;
        q.title = request.title;
        q.default_answer = request.default_name;
        return input_box(q);
    }
};
