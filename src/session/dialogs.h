// What a command asks of the user, independent of the front end: the window
// shows real dialogs, the batch front end answers from its script, tests from
// a list.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// One answer of a question with buttons of its own: the key a script answers
// with ("summer") and the button's caption.
struct ChoiceButton {
    std::string key;
    std::string caption;
};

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
    // A question answered by one of `buttons`: the chosen one's index, nullopt
    // on Cancel.  Unless a front end shows the buttons, it is answered like an
    // input box with a button's key; any other answer is Cancel.
    virtual std::optional<int> choose(const std::string& text, const std::string& title,
                                      const std::vector<ChoiceButton>& buttons) {
        InputRequest q;
        q.prompt = text + " (";
        for (const ChoiceButton& b : buttons) q.prompt += b.key + " / ";
        q.prompt += "cancel)";
        q.title = title;
        const std::optional<std::string> a = input_box(q);
        for (std::size_t i = 0; a && i < buttons.size(); ++i)
            if (*a == buttons[i].key) return static_cast<int>(i);
        return std::nullopt;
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
