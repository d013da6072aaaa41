// Input boxes answered from a list (nullopt answers Cancel, and so does an
// exhausted list); every request and message is recorded.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "session/dialogs.h"

class ListDialogs : public Dialogs {
public:
    std::deque<std::optional<std::string>> answers;
    std::vector<InputRequest> asked;
    std::vector<std::string> messages;  // "title: text"

    std::optional<std::string> input_box(const InputRequest& request) override {
        asked.push_back(request);
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> a = answers.front();
        answers.pop_front();
        return a;
    }
    void message(const std::string& text, const std::string& title) override {
        messages.push_back(title + ": " + text);
    }
    bool confirm(const std::string&, const std::string&) override { return true; }
    // Yes/No/Cancel questions answered from their own list (Cancel when it is empty).
    std::deque<Choice> choices;
    std::vector<std::string> questions;
    Choice yes_no_cancel(const std::string& text, const std::string&) override {
        questions.push_back(text);
        if (choices.empty()) return Choice::Cancel;
        const Choice c = choices.front();
        choices.pop_front();
        return c;
    }
};
