/*
 * Puts up the modal boxes a command asks for and turns the user's answer into plain values. Texts
 * go from std::string to QString on the way in and back on the way out. Each call blocks until its
 * box is closed. Where an answer is optional, cancelling gives nullopt, which differs from an
 * empty string that was accepted.
 */
#include "ui/qt_dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "ui/fonts.h"

namespace {
// A long prompt broken into lines at blanks, as an input box shows it,
// instead of one line that widens the dialog past the screen.
QString wrapped(const QString& prompt) {
    constexpr int kMaxLine = 64;
    QString out, line;
    for (const QString& word : prompt.split(' ')) {
        // The 1 is the blank before the word: 60 characters and a word of 3 make 64 and stay
        // together, a word of 4 starts a new line. A single longer word is never cut, and the
        // empty words that doubled blanks produce never cause a break.
        if (!line.isEmpty() && !word.isEmpty() && line.size() + 1 + word.size() > kMaxLine) {
            out += line + '\n';
            line = word;
        } else {
            line += (line.isEmpty() ? QString() : QString(" ")) + word;
        }
    }
    return out + line;
}
}  // namespace

std::optional<std::string> QtDialogs::input_box(const InputRequest& request) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(qstr(request.title));
    dialog.setLabelText(wrapped(qstr(request.prompt)));
    dialog.setTextValue(qstr(request.default_answer));
    dialog.setInputMode(QInputDialog::TextInput);
    // Twips to pixels at 15 each: 1500 becomes 100. Without a position Qt places the box.
    if (request.has_position) dialog.move(request.x_twips / 15, request.y_twips / 15);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

void QtDialogs::message(const std::string& text, const std::string& title) {
    QMessageBox::information(parent_, qstr(title), qstr(text));
}

bool QtDialogs::confirm(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::Question, qstr(title), qstr(text), QMessageBox::Ok | QMessageBox::Cancel, parent_);
    return box.exec() == QMessageBox::Ok;
}

Choice QtDialogs::yes_no_cancel(const std::string& text, const std::string& title) {
    switch (QMessageBox::question(parent_, qstr(title), qstr(text),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel)) {
    case QMessageBox::Yes: return Choice::Yes;
    case QMessageBox::No: return Choice::No;
    default: return Choice::Cancel;
    }
}

std::optional<int> QtDialogs::choose(const std::string& text, const std::string& title,
                                     const std::vector<ChoiceButton>& buttons) {
    QMessageBox box(QMessageBox::Question, qstr(title), qstr(text), QMessageBox::NoButton, parent_);
    // Kept in the order of `buttons`, since the style may arrange them differently on screen and
    // the answer is an index into the caller's list.
    std::vector<QAbstractButton*> shown;
    for (const ChoiceButton& b : buttons) shown.push_back(box.addButton(qstr(b.caption), QMessageBox::AcceptRole));
    // Escape and the close box count as this button, which is not in `shown`, so they end in
    // nullopt.
    box.setEscapeButton(box.addButton("Отказ", QMessageBox::RejectRole));
    box.exec();
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (box.clickedButton() == shown[i]) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<std::string> QtDialogs::file_dialog(const FileRequest& request) {
    // When appending, the chosen file is not to be replaced, so the overwrite question is turned
    // off.
    const QString file =
        request.save ? QFileDialog::getSaveFileName(parent_, qstr(request.title), qstr(request.default_name),
                                                    qstr(request.filter), nullptr,
                                                    request.append ? QFileDialog::DontConfirmOverwrite
                                                                   : QFileDialog::Options())
                     : QFileDialog::getOpenFileName(parent_, qstr(request.title), qstr(request.default_name),
                                                    qstr(request.filter));
    if (file.isEmpty()) return std::nullopt;
    return file.toStdString();
}
