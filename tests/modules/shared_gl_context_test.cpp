// The window program asks for shared OpenGL contexts before its application
// object exists, as the help browser's web engine wants, yet makes the shared
// context only when the first browser window opens.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

TEST(SharedGlContext, AskedBeforeTheApplicationMadeWithTheFirstBrowser) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", ZK_WINDOW_HOOK);
    env.insert("ZK_HOOK_ACTION", "Brouser");
    env.insert("ZK_HOOK_WAIT_FOR", "frmBrowser");
    env.insert("ZK_HOOK_SECONDS", "30");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.start(ZK_WINDOW_BINARY, {});
    ASSERT_TRUE(program.waitForFinished(60000));
    const std::string err = program.readAllStandardError().toStdString();
    EXPECT_EQ(err.find("AA_ShareOpenGLContexts must be set"), std::string::npos) << err;
    EXPECT_NE(err.find("hook: shared context at start: no"), std::string::npos) << err;
    EXPECT_NE(err.find("hook: visible frmBrowser"), std::string::npos) << err;
    EXPECT_NE(err.find("hook: shared context: yes"), std::string::npos) << err;
}
