// The About box and the system information, in batch mode and in the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <filesystem>
#include <sstream>

#include "cli/script.h"
#include "help/help.h"
#include "session/commands.h"
#include "support/test_session.h"
#include "ui/main_window.h"
#include "help_app.h"

namespace {

struct ScriptResult {
    int status;
    std::string out, err;
};

ScriptResult script(const std::string& text, const std::filesystem::path& dir) {
    Session s;
    start_test_session(s, dir);
    std::istringstream in(text);
    std::ostringstream out, err;
    const int status = run_script(in, s, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace

TEST(About, VersionTextTakesMajorMinorRevision) {
    const std::pair<const char*, const char*> cases[] = {
        {"0.1.0", "Версия 0.1.0"}, {"2.3", "Версия 2.3.0"}, {"1.2.3.4", "Версия 1.2.3"}, {"", "Версия 0.0.0"}};
    for (auto [version, text] : cases) EXPECT_EQ(about_version_text(version), text) << version;
}

TEST(About, BatchPrintsAndDumpsTheBox) {
    QTemporaryDir dir;
    const std::filesystem::path d = dir.path().toStdString();
    // Not there before the menu, gone again after OK.
    ScriptResult r = script("print Aboutbox.lblVersion\n", d);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("has not been opened yet"), std::string::npos) << r.err;

    r = script("HELP_ABOUT\nprint Aboutbox.lblVersion\nprint Aboutbox.caption\ndump Aboutbox\nclick Aboutbox.cmdOK\n"
               "print Aboutbox.lblTitle\n",
               d);
    EXPECT_EQ(r.status, 2);  // the last line: the box was unloaded
    EXPECT_NE(r.err.find("line 6: the window \"Aboutbox\" has not been opened yet"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.rfind(std::string("Версия ") + ZODIKON_VERSION + "За програмата Zodikon{", 0), 0u) << r.out;
    for (const char* part : {"\"lblTitle\", \"kind\": \"label\", \"value\": \"Zodikon\"", "Qt 6.", "Swiss Ephemeris 2.",
                             "GNU Affero (AGPL)", "\"cmdSysInfo\""})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << " in " << r.out;

    // The browser is a window: batch mode says so.
    r = script("Brouser\n", d);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("needs the program's window"), std::string::npos) << r.err;
}

TEST(About, SystemInformationNamesTheEnvironment) {
    QTemporaryDir dir;
    const std::filesystem::path d = dir.path().toStdString();
    ScriptResult r = script("HELP_ABOUT\nclick Aboutbox.cmdSysInfo\nprint Aboutbox.txtSysInfo\n", d);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string canonical = std::filesystem::canonical(d).string();
    for (const std::string& part : {std::string("Ядро: Linux "), std::string("Swiss Ephemeris: 2."),
                                   std::string("Папка с данните на ефемеридата: /usr/share/libswe/ephe"),
                                   std::string("sepl_18.se1"), std::string("Шрифт Symbola: /"),
                                   "Работна папка: " + canonical + " (може да се пише)"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << " in " << r.out;

    // A working directory that cannot be written is reported as such.
    Session s;
    start_test_session(s, d / "missing");
    EXPECT_NE(system_info_text(s).find("missing (НЕ може да се пише)"), std::string::npos);
}

TEST(AboutWindow, ShowsTheTextsAndCopiesTheSystemInformation) {
    help_app();
    QTemporaryDir dir;
    glava w;
    w.session().workdir = dir.path().toStdString();
    w.run("HELP_ABOUT");
    auto* box = w.findChild<QDialog*>("Aboutbox");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("За програмата Zodikon"));
    EXPECT_EQ(box->findChild<QLabel*>("lblVersion")->text(), QString::fromUtf8("Версия ") + ZODIKON_VERSION);
    EXPECT_EQ(box->findChild<QLabel*>("lblTitle")->text(), "Zodikon");
    EXPECT_FALSE(box->findChild<QLabel*>("picIcon")->pixmap().isNull());

    box->findChild<QPushButton*>("cmdSysInfo")->click();
    auto* info = box->findChild<QDialog*>("sysinfo");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    const QString text = info->findChild<QPlainTextEdit*>("txtSysInfo")->toPlainText();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Работна папка: "))) << text.toStdString();
    save_screenshot(box, "about_box");
    save_screenshot(info, "system_information");
    info->findChild<QPushButton*>("cmdCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);

    // OK unloads the box; the menu shows it again.
    box->findChild<QPushButton*>("cmdOK")->click();
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(help_part(w.session()).Aboutbox.created);
    w.run("HELP_ABOUT");
    EXPECT_TRUE(box->isVisible());
}
