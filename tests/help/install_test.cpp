// The installed program: `cmake --install` into a temporary prefix, then the
// installed zodikon-cli runs a script and draws through the installed module.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString build_dir() { return QFileInfo(ZK_CLI_BINARY).absolutePath(); }

}  // namespace

TEST(Install, InstalledProgramsFindTheirModuleAndHelp) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    install.start("cmake", {"--install", build_dir(), "--prefix", prefix.path()});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QDir p(prefix.path());
    const QString bin = p.filePath("bin");
    for (const QString& file : {bin + "/zodikon", bin + "/zodikon-cli", p.filePath("share/applications/zodikon.desktop"),
                                p.filePath("share/icons/hicolor/scalable/apps/zodikon.svg")})
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    // The window looks for its help and icon by these paths from its own folder.
    EXPECT_TRUE(QFileInfo(bin + "/" ZK_HELP_DIR_FROM_BIN "/index.html").isFile());
    EXPECT_TRUE(QFileInfo(bin + "/" ZK_HELP_DIR_FROM_BIN "/search.html").isFile());
    EXPECT_TRUE(QFileInfo(bin + "/" ZK_ICON_FROM_BIN).isFile());
    // The window loads the browser and the status chart from their modules
    // there when the first browser or status window opens.
    QLibrary browser(bin + "/" ZK_BROWSER_MODULE_FROM_BIN "/libzodikon_browser.so");
    EXPECT_NE(browser.resolve("zk_browser_door"), nullptr) << browser.errorString().toStdString();
    QLibrary status_chart(bin + "/" ZK_BROWSER_MODULE_FROM_BIN "/libzodikon_status_chart.so");
    EXPECT_NE(status_chart.resolve("zk_status_chart_door"), nullptr) << status_chart.errorString().toStdString();

    QFile desktop(p.filePath("share/applications/zodikon.desktop"));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(desktop.readAll());
    for (const char* line : {"Name=Zodikon\n", "Name[bg]=Зодикон\n", "Exec=zodikon\n", "Icon=zodikon\n",
                             "Categories=Education;Science;\n"})
        EXPECT_TRUE(entry.contains(QString::fromUtf8(line))) << line;

    // The installed zodikon-cli, run from an unrelated folder; the loader
    // reports which picture and atlas modules it opened.
    QTemporaryDir work;
    QFile script(work.filePath("natal.txt"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("set year 1963\nset month 03\nset day 17\nset time 05.00\nNATAL\nexport wheel wheel.png 300\n"
                 "export wheel wheel.svg 300\n"
                 "place\nset frmPlace.txtQuery sofia\nHELP_ABOUT\nprint Aboutbox.lblVersion\n");
    script.close();
    QProcess cli;
    cli.setWorkingDirectory(work.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_DEBUG", "files");
    cli.setProcessEnvironment(env);
    cli.start(bin + "/zodikon-cli", {"natal.txt"});
    ASSERT_TRUE(cli.waitForFinished(60000));
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_EQ(cli.exitCode(), 0) << err.right(2000).toStdString();
    EXPECT_EQ(QString::fromUtf8(cli.readAllStandardOutput()), QString::fromUtf8("Версия ") + ZODIKON_VERSION);
    EXPECT_GT(QFileInfo(work.filePath("wheel.png")).size(), 1000);
    EXPECT_GT(QFileInfo(work.filePath("wheel.svg")).size(), 1000);
    EXPECT_TRUE(QFileInfo(work.filePath("natal$.txt")).isFile());
    EXPECT_TRUE(err.contains(QRegularExpression("file=" + QRegularExpression::escape(prefix.path()) +
                                                "/lib[^ ]*/zodikon/libzodikon_export.so")))
        << "the installed module was not the one loaded";
    EXPECT_TRUE(err.contains(QRegularExpression("file=" + QRegularExpression::escape(prefix.path()) +
                                                "/lib[^ ]*/zodikon/libzodikon_atlas.so")))
        << "the installed atlas module was not the one loaded";
    EXPECT_TRUE(err.contains(QRegularExpression("file=" + QRegularExpression::escape(prefix.path()) +
                                                "/lib[^ ]*/zodikon/libzodikon_devices.so")))
        << "the installed SVG writer was not the one loaded";
}
