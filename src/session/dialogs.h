// What a command asks of the user, independent of the front end: the window
// shows real dialogs, the batch front end answers from its script, tests from
// a list.
#pragma once
#include <optional>
#include <string>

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
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // nullopt when the user cancels.
    virtual std::optional<std::string> input_box(const InputRequest& request) = 0;
    // An information or error message with an OK button.
    virtual void message(const std::string& text, const std::string& title) = 0;
    // OK/Cancel question; true on OK.
    virtual bool confirm(const std::string& text, const std::string& title) = 0;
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
