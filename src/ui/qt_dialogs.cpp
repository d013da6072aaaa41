#include "ui/qt_dialogs.h"

#include <QInputDialog>
#include <QMessageBox>

namespace {
QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A long prompt broken into lines at blanks, as an input box shows it,
// instead of one line that widens the dialog past the screen.
QString wrapped(const QString& prompt) {
    constexpr int kMaxLine = 64;
    QString out, line;
    for (const QString& word : prompt.split(' ')) {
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
    dialog.setWindowTitle(q(request.title));
    dialog.setLabelText(wrapped(q(request.prompt)));
    dialog.setTextValue(q(request.default_answer));
    dialog.setInputMode(QInputDialog::TextInput);
    if (request.has_position) dialog.move(request.x_twips / 15, request.y_twips / 15);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

void QtDialogs::message(const std::string& text, const std::string& title) {
    QMessageBox::information(parent_, q(title), q(text));
}

bool QtDialogs::confirm(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::Information, q(title), q(text), QMessageBox::Ok | QMessageBox::Cancel, parent_);
    return box.exec() == QMessageBox::Ok;
}
