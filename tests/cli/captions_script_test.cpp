// What a person reads on the windows, as a script reads it from `dump`:
// every window's caption and every caption of its buttons, boxes, frames and
// menu items, all in Bulgarian.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "cli/script.h"
#include "session/windows.h"
#include "support/english_words.h"
#include "support/test_session.h"

namespace {

// Opens every window a batch run can open.
constexpr const char* kOpenAll =
    "set year 1963\nset month 03\nset day 17\nset time 05.00\nNATAL\nDTransit\n"
    "midpp\nPPtoRadix\ntab_midpoints\nCombinInfluence\nyden_trans\nefemerm\nHELP_ABOUT\nload\n"
    "direct1t2\nset Dialogt1t2.Text11 10\nset Dialogt1t2.Check4 1\nclick Dialogt1t2.Command1\ndirect1t2\n";

bool shows_caption(ControlKind kind) {
    return kind == ControlKind::Button || kind == ControlKind::Check || kind == ControlKind::Option ||
           kind == ControlKind::Frame || kind == ControlKind::Menu;
}

class Captions : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zk_cli_captions_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        start_test_session(s, dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string run(const std::string& script) { return run_in(s, script); }
    std::string run_in(Session& session, const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        EXPECT_EQ(run_script(in, session, out, err), 0) << err.str();
        return out.str();
    }
    std::filesystem::path dir;
    Session s;
};

}  // namespace

TEST_F(Captions, EveryOpenWindowAndControlHasABulgarianCaption) {
    run(kOpenAll);
    int windows = 0;
    for (const WindowDef& w : window_table()) {
        if (w.exists && !w.exists(s)) continue;
        ++windows;
        ASSERT_TRUE(w.caption) << w.name;
        const std::string caption = w.caption(s);
        EXPECT_FALSE(caption.empty()) << w.name;
        EXPECT_EQ(english_words(caption), std::vector<std::string>{}) << w.name << ": " << caption;
        EXPECT_EQ(mixed_script_words(caption), std::vector<std::string>{}) << w.name << ": " << caption;
        for (const Control& c : w.controls) {
            EXPECT_EQ(english_words(c.caption), std::vector<std::string>{}) << w.name << "." << c.name;
            EXPECT_EQ(mixed_script_words(c.caption), std::vector<std::string>{}) << w.name << "." << c.name;
            // The main window's two tiny buttons over the wheel show no text.
            const bool blank_button = w.name == "glava" && (c.name == "Command1" || c.name == "Command2");
            if (shows_caption(c.kind) && !blank_button) {
                EXPECT_FALSE(c.caption.empty()) << w.name << "." << c.name;
            }
        }
    }
    EXPECT_EQ(windows, 11) << "every window but the browser";
}

TEST_F(Captions, DumpGivesTheCaptions) {
    const struct {
        std::string script;
        std::vector<std::string> parts;
    } cases[] = {
        {"dump glava\n",
         {"\"caption\": \"Zodikon " ZODIKON_VERSION "\"", "{\"name\": \"FILE_PRINT\", \"kind\": \"menu\", \"caption\": \"&Печат\"}",
          "{\"name\": \"in_txtfile\", \"kind\": \"menu\", \"caption\": \"Въведи от TXT файл\"}",
          "{\"name\": \"Command1\", \"kind\": \"button\"}"}},
        {"setting houses placidus\ndump glava\n", {"\"caption\": \"Zodikon " ZODIKON_VERSION " — домове: Плацидус\""}},
        {kOpenAll + std::string("dump Dialogt1t2\n"),
         {"\"caption\": \"Статус t1-t2: избор\"", "{\"name\": \"Frame5\", \"kind\": \"frame\", \"caption\": \"Движения\"}",
          "{\"name\": \"Option2\", \"kind\": \"option\", \"caption\": \"Транзити\", \"value\": \"1\"}",
          "{\"name\": \"CancelButton\", \"kind\": \"button\", \"caption\": \"Отказ\"}"}},
        {kOpenAll + std::string("dump formt1t2\n"),
         {"\"caption\": \"Статус t1-t2\"", "{\"name\": \"Print_Graph\", \"kind\": \"menu\", \"caption\": \"&Печат на графиката\"}"}},
        {kOpenAll + std::string("dump frmigrachi\n"),
         {"\"caption\": \"База данни\"", "{\"name\": \"cmdAdd\", \"kind\": \"button\", \"caption\": \"&Добави\"}",
          "{\"name\": \"cmdClose\", \"kind\": \"button\", \"caption\": \"За&твори\"}"}},
        {kOpenAll + std::string("dump Forse_point\n"),
         {"{\"name\": \"Frame2\", \"kind\": \"frame\", \"caption\": \"Текущи\"}",
          "{\"name\": \"Check1(9)\", \"kind\": \"check\", \"caption\": \"Луна\", \"value\": \"1\"}"}},
        {kOpenAll + std::string("dump Aboutbox\n"),
         {"\"caption\": \"За програмата Zodikon\"",
          "{\"name\": \"cmdSysInfo\", \"kind\": \"button\", \"caption\": \"&Системна информация...\"}",
          "\"value\": \"Версия " ZODIKON_VERSION "\""}},
        {kOpenAll + std::string("dump Form1\n"), {"{\"name\": \"Print\", \"kind\": \"menu\", \"caption\": \"&Печат\"}"}},
        {kOpenAll + std::string("dump midpoints\n"), {"\"caption\": \"Полупунктове: редовете РОЖДЕНИ, колоните ТЕКУЩИ\""}},
        {kOpenAll + std::string("dump tablemidpoints\n"), {"\"caption\": \"Таблица РОЖДЕНИ полупунктове А/В\""}},
        {kOpenAll + std::string("tabmidpoints1\ndump tablemidpoints\n"),
         {"\"caption\": \"Таблица ТЕКУЩИ полупунктове А/В\""}},
    };
    for (const auto& c : cases) {
        Session fresh;
        start_test_session(fresh, dir);
        const std::string out = run_in(fresh, c.script);
        for (const std::string& part : c.parts) EXPECT_NE(out.find(part), std::string::npos) << part;
    }
}
