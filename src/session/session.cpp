#include "session/session.h"

std::optional<std::string> Session::ask(const InputRequest& request) const {
    if (!dialogs) return std::nullopt;
    return dialogs->input_box(request);
}

std::optional<std::string> Session::ask_file(const FileRequest& request) const {
    if (!dialogs) return std::nullopt;
    return dialogs->file_dialog(request);
}

void Session::tell(const std::string& text, const std::string& title) const {
    if (dialogs) dialogs->message(text, title);
}

Choice Session::ask_yes_no_cancel(const std::string& text, const std::string& title) const {
    return dialogs ? dialogs->yes_no_cancel(text, title) : Choice::Cancel;
}
