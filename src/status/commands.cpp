// The status dialog's buttons and the status window's computation.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/atomic_file.h"
#include "core/astro32.h"
#include "core/ephemeris.h"
#include "core/textnum.h"
#include "chart/natal.h"
#include "session/fields.h"
#include "session/commands.h"
#include "session/session.h"
#include "status/status.h"

StatusPart& status_part(Session& s) { return s.parts.get<StatusPart>(); }
const StatusPart& status_part(const Session& s) { return s.parts.get<StatusPart>(); }

namespace {

constexpr const char* kDialogTitle = "Статус t1-t2: избор";

// What is wrong with a dialog field's number, in the order the main fields
// are checked; empty when it holds one.
std::string number_fault(const FieldNumber& n) {
    if (!n.has_number) return "не съдържа число";
    if (!n.rest_blank) return "след числото може да има само интервали";
    if (!n.finite) return "числото е твърде голямо";
    return "";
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
    {&Dialogt1t2State::Text11, "Брой точки между двете дати"}, {&Dialogt1t2State::Text12, "Часова зона"},
};

std::string field_message(int field, const std::string& what) {
    return "Полето \"" + std::string(kFields[field].name) + "\" " + what;
}

// Start (first = 0) or end (first = 5): a date the calendar has and a time
// of day; "" when they are, else the message.
std::string moment_fault(const int v[12], int first) {
    const int year = v[first], month = v[first + 1], day = v[first + 2];
    if (month < 1 || month > 12)
        return field_message(first + 1, "трябва да е от 1 до 12, а е " + std::to_string(month) + ".");
    if (!date_exists(day, month, year)) {
        if (year == 1582 && month == 10 && day >= 5 && day <= 14)
            return field_message(first + 2, "дните от 5 до 14 октомври 1582 г. не съществуват.");
        return field_message(first + 2, "месец " + std::to_string(month) + " на " + std::to_string(year) +
                                            " г. има " + std::to_string(days_in_month(month, year)) +
                                            " дни, няма ден " + std::to_string(day) + ".");
    }
    if (v[first + 3] < 0 || v[first + 3] > 23)
        return field_message(first + 3, "трябва да е от 0 до 23, а е " + std::to_string(v[first + 3]) + ".");
    if (v[first + 4] < 0 || v[first + 4] > 59)
        return field_message(first + 4, "трябва да е от 0 до 59, а е " + std::to_string(v[first + 4]) + ".");
    return "";
}

// The dialog's fields as numbers, each checked as the main fields are; "" or
// the message naming the first field at fault.
std::string read_dialog_fields(const Dialogt1t2State& d, int v[12]) {
    for (int i = 0; i < 12; ++i) {
        const std::string& text = d.*kFields[i].member;
        const FieldNumber n = scan_field(text);
        if (const std::string fault = number_fault(n); !fault.empty())
            return field_message(i, fault + ": \"" + text + "\"" +
                                        (i == 10 ? "; въведете цяло число от 1 до " + std::to_string(kMaxStatusSteps)
                                                 : std::string()) +
                                        ".");
        v[i] = to_integer16(n.value);
    }
    if (v[10] < 1 || v[10] > kMaxStatusSteps)
        return field_message(10, "трябва да е цяло число от 1 до " + std::to_string(kMaxStatusSteps) + ".");
    for (int first : {0, 5})
        if (std::string why = moment_fault(v, first); !why.empty()) return why;
    if (v[11] < -14 || v[11] > 14)
        return field_message(11, "трябва да е от -14 до 14 часа, а е " + std::to_string(v[11]) + ".");
    return "";
}

// The dialog's values as "status_d$.txt" holds them; nullopt after telling
// the user what is wrong.
std::optional<StatusParams> dialog_params(Session& s) {
    const Dialogt1t2State& d = status_part(s).Dialogt1t2;
    int v[12];
    if (const std::string why = read_dialog_fields(d, v); !why.empty()) {
        s.tell(why, kDialogTitle);
        return std::nullopt;
    }
    StatusParams p;
    p.knum = v[10];
    const int zone = v[11];
    p.mjdt2 = dynamical_mjd(s.st.delta_t_kind, v[7], v[6], v[5], v[8] + v[9] / 60.0 + zone);
    p.mjdt1 = dynamical_mjd(s.st.delta_t_kind, v[2], v[1], v[0], v[3] + v[4] / 60.0 + zone);
    if (p.mjdt1 == p.mjdt2) {
        s.tell("Краят (Край) съвпада с началото (Начало): изберете две различни дати.", kDialogTitle);
        return std::nullopt;
    }
    // Every step lies between the two ends, and the ephemeris covers one
    // unbroken span: both ends inside it means every step is.
    if (!ephemeris_covers(p.mjdt1) || !ephemeris_covers(p.mjdt2)) {
        s.tell(std::string(ephemeris_covers(p.mjdt1) ? "Краят" : "Началото") +
                   " на интервала е извън обхвата на ефемеридата (от 3000 г. пр.н.е. до 3000 г.): нищо не е "
                   "изчислено.",
               kDialogTitle);
        return std::nullopt;
    }
    p.tr_flag = d.Option1 ? kStatusDirections : d.Option3 ? kStatusBoth : kStatusTransits;
    p.teglo_flag = d.Check1 ? 1 : 0;
    p.sila_flag = d.Check2 ? 1 : 0;
    for (int i = 1; i <= 12; ++i) p.izbor[i] = d.point_checked[i] ? 1 : 0;
    return p;
}

void tell_no_natal_chart(const Session& s) {
    s.tell(no_natal_chart_message("статусът се смята спрямо нея."), kDialogTitle);
}

// The status window's load: the table of the Session's own natal chart for
// the dialog's choices, "status_d.txt" and the chart.  The hand-off files are
// written for other programs but not read back: another window, a batch run
// or another user in the same folder may have written them meanwhile.
void load_formt1t2(Session& s, const StatusParams& params, int zone) {
    Formt1t2State& w = status_part(s).formt1t2;
    w.params = params;
    statust1t2(s.st.lg_radix, w.sstatus, params.tr_flag, params.teglo_flag, params.sila_flag, s.st.mjd_radix,
               params.mjdt1, params.mjdt2, params.knum, s.st.fi_radix, s.st.psi_radix, s.st.delta_t_kind);
    // A status from a data file the ephemeris refused is neither shown nor
    // written.
    if (const std::string why = ephemeris_failure_message(); !why.empty()) {
        s.tell(why, "Статус t1-t2");
        clear_ephemeris_failure();
        return;
    }
    const std::filesystem::path file = s.workdir / kStatusFileName;
    const std::string why = write_file_atomically(
        file, zapis_file(params.mjdt1, params.mjdt2, w.sstatus, params.knum), FileKind::Regenerated);
    w.chart = graph_stat(w.sstatus, params.izbor, params.mjdt1, params.mjdt2, params.knum);
    set_status_local_time(w.chart, params, zone, trim_blanks(s.fields.Text11), s.st.delta_t_kind);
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
    Dialogt1t2State& d = status_part(s).Dialogt1t2;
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
        // The zone the main window's fields are in, as the status is usually
        // asked for the same place.
        d.Text12 = std::to_string(read_data(s.fields).zone);
        d.created = true;
    }
    d.visible = true;
    d.hide_request = false;
    // Said as the dialog opens, not only when OK finds nothing to compute.
    if (!has_natal_chart(s.st)) tell_no_natal_chart(s);
}

void Dialogt1t2_Command1(Session& s) {
    const std::optional<StatusParams> p = dialog_params(s);
    if (!p) return;
    if (!has_natal_chart(s.st)) {
        tell_no_natal_chart(s);
        return;
    }
    if (std::count(p->izbor.begin(), p->izbor.end(), 1) == 0) {
        s.tell("Не е отбелязана нито една точка в \"Статус на кои планети\": няма какво да се начертае.",
               kDialogTitle);
        return;
    }
    const std::filesystem::path file = s.workdir / kStatusParamsFileName;
    const std::string why = write_file_atomically(file, status_params_text(*p), FileKind::Regenerated);
    if (!why.empty()) {
        s.tell("Файлът \"" + file.string() + "\" не може да бъде записан: " + why, kDialogTitle);
        return;
    }
    load_formt1t2(s, *p, to_integer16(leading_number(status_part(s).Dialogt1t2.Text12)));
    status_part(s).Dialogt1t2.visible = false;
    status_part(s).Dialogt1t2.hide_request = true;
}

void Dialogt1t2_CancelButton(Session& s) {
    status_part(s).Dialogt1t2.visible = false;
    status_part(s).Dialogt1t2.hide_request = true;
}

void add_status_commands(CommandTable& table) { table.push_back({"direct1t2", direct1t2, false}); }
