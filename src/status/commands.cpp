// The status dialog's buttons and the status window's computation.
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/atomic_file.h"
#include "core/ephemeris.h"
#include "core/textnum.h"
#include "chart/natal.h"
#include "session/commands.h"
#include "session/session.h"
#include "status/status.h"

namespace {

constexpr const char* kDialogTitle = "Статус t1-t2: избор";

// True when the text starts with a number as the fields are read (blanks
// skipped, optional sign, then a digit, possibly after the point).
bool has_leading_number(const std::string& text) {
    bool seen_sign = false, seen_dot = false;
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        if ((c == '-' || c == '+') && !seen_sign && !seen_dot) {
            seen_sign = true;
        } else if (c == '.' && !seen_dot) {
            seen_dot = true;
        } else {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        }
    }
    return false;
}

struct DialogField {
    std::string Dialogt1t2State::*member;
    const char* name;
};
// In the dialog's order: start, end, steps, zone.
const DialogField kFields[] = {
    {&Dialogt1t2State::Text1, "Начало: Година"}, {&Dialogt1t2State::Text2, "Начало: Месец"},
    {&Dialogt1t2State::Text3, "Начало: Ден"},    {&Dialogt1t2State::Text4, "Начало: Час"},
    {&Dialogt1t2State::Text5, "Начало: Минута"}, {&Dialogt1t2State::Text6, "Край: Година"},
    {&Dialogt1t2State::Text7, "Край: Месец"},    {&Dialogt1t2State::Text8, "Край: Ден"},
    {&Dialogt1t2State::Text9, "Край: Час"},      {&Dialogt1t2State::Text10, "Край: Минута"},
    {&Dialogt1t2State::Text11, "Брой точки между двете дати"}, {&Dialogt1t2State::Text12, "Час зона"},
};

std::optional<std::string> read_text_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

// The main window holds a natal chart once the natal command has run.
bool natal_chart_computed(const ChartState& st) {
    for (int i = 1; i <= 12; ++i)
        if (st.lg_radix[i] != 0) return true;
    return false;
}

// The dialog's values as "status_d$.txt" holds them; nullopt after telling
// the user what is wrong.
std::optional<StatusParams> dialog_params(Session& s) {
    const Dialogt1t2State& d = s.Dialogt1t2;
    int v[12];
    for (int i = 0; i < 12; ++i) {
        const std::string& text = d.*kFields[i].member;
        if (!has_leading_number(text)) {
            s.tell("Полето \"" + std::string(kFields[i].name) + "\" не съдържа число" +
                       (i == 10 ? ": въведете цяло число от 1 до " + std::to_string(kMaxStatusSteps) + "." : "."),
                   kDialogTitle);
            return std::nullopt;
        }
        v[i] = to_integer16(leading_number(text));
    }
    StatusParams p;
    p.knum = v[10];
    if (p.knum < 1 || p.knum > kMaxStatusSteps) {
        s.tell("Полето \"" + std::string(kFields[10].name) + "\" трябва да е цяло число от 1 до " +
                   std::to_string(kMaxStatusSteps) + ".",
               kDialogTitle);
        return std::nullopt;
    }
    const int zone = v[11];
    p.mjdt2 = date_mjd(v[7], v[6], v[5], v[8] + v[9] / 60.0 + zone + delta_t(v[5]));
    p.mjdt1 = date_mjd(v[2], v[1], v[0], v[3] + v[4] / 60.0 + zone + delta_t(v[0]));
    if (p.mjdt1 == p.mjdt2) {
        s.tell("Краят (Край) съвпада с началото (Начало): изберете две различни дати.", kDialogTitle);
        return std::nullopt;
    }
    p.tr_flag = d.Option1 ? kStatusDirections : d.Option3 ? kStatusBoth : kStatusTransits;
    p.teglo_flag = d.Check1 ? 1 : 0;
    p.sila_flag = d.Check2 ? 1 : 0;
    for (int i = 1; i <= 12; ++i) p.izbor[i] = d.point_checked[i] ? 1 : 0;
    return p;
}

// The status window's load: natal chart and parameters from their files, the
// table, "status_d.txt" and the chart.
void load_formt1t2(Session& s) {
    const auto natal_text = read_text_file(s.workdir / kNatalFileName);
    const auto natal = natal_text ? read_natal_file(*natal_text) : std::nullopt;
    const auto params_text = read_text_file(s.workdir / kStatusParamsFileName);
    const auto params = params_text ? read_status_params(*params_text) : std::nullopt;
    if (!natal || !params) {
        s.tell("Файлът \"" + std::string(natal ? kStatusParamsFileName : kNatalFileName) + "\" не може да бъде прочетен.",
               "Статус t1-t2");
        return;
    }
    Formt1t2State& w = s.formt1t2;
    w.params = *params;
    statust1t2(natal->lg, w.sstatus, params->tr_flag, params->teglo_flag, params->sila_flag, natal->mjdold,
               params->mjdt1, params->mjdt2, params->knum, s.st.fi_radix, s.st.psi_radix);
    const std::filesystem::path file = s.workdir / kStatusFileName;
    const std::string why = write_file_atomically(file, zapis_file(params->mjdt1, params->mjdt2, w.sstatus, params->knum));
    w.chart = graph_stat(w.sstatus, params->izbor, params->mjdt1, params->mjdt2, params->knum);
    w.created = true;
    w.visible = true;
    ++w.runs;
    if (!why.empty()) s.tell("Файлът \"" + file.string() + "\" не може да бъде записан: " + why, "Статус t1-t2");
}

}  // namespace

std::string status_point_check_name(int point) {
    return "Check" + std::to_string(point <= 8 ? point + 7 : point - 5);
}

void direct1t2(Session& s) {
    Dialogt1t2State& d = s.Dialogt1t2;
    if (!d.created) {
        const LocalTime t = s.clock ? s.clock() : LocalTime{};
        d.Text1 = std::to_string(t.year);
        d.Text2 = std::to_string(t.month);
        d.Text3 = std::to_string(t.day);
        d.Text4 = std::to_string(t.hour);
        d.Text5 = std::to_string(t.minute);
        d.Text6 = std::to_string(t.year + 1);
        d.Text7 = d.Text2;
        d.Text8 = d.Text3;
        d.Text9 = d.Text4;
        d.Text10 = d.Text5;
        d.created = true;
    }
    d.visible = true;
    d.hide_request = false;
}

void Dialogt1t2_Command1(Session& s) {
    const std::optional<StatusParams> p = dialog_params(s);
    if (!p) return;
    const auto natal_text = read_text_file(s.workdir / kNatalFileName);
    if (!natal_text || !read_natal_file(*natal_text) || !natal_chart_computed(s.st)) {
        s.tell("Първо изчислете рождената карта (\"Pождение\"): статусът се смята спрямо нея.", kDialogTitle);
        return;
    }
    const std::filesystem::path file = s.workdir / kStatusParamsFileName;
    if (const std::string why = write_file_atomically(file, status_params_text(*p)); !why.empty()) {
        s.tell("Файлът \"" + file.string() + "\" не може да бъде записан: " + why, kDialogTitle);
        return;
    }
    load_formt1t2(s);
    s.Dialogt1t2.visible = false;
    s.Dialogt1t2.hide_request = true;
}

void Dialogt1t2_CancelButton(Session& s) {
    s.Dialogt1t2.visible = false;
    s.Dialogt1t2.hide_request = true;
}

void add_status_commands(CommandTable& table) { table.push_back({"direct1t2", direct1t2, false}); }
