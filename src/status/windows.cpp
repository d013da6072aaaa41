// The status dialog and the status window in the control table.
#include <sstream>

#include "drawing/display_json.h"
#include "session/session.h"
#include "session/windows.h"
#include "status/status.h"

namespace {

constexpr const char* kStatusWindowCaption = "Статус t1-t2";

Control dialog_text(const char* name, std::string Dialogt1t2State::*member) {
    return text_control(name, [member](Session& s) -> std::string& { return status_part(s).Dialogt1t2.*member; });
}

Control dialog_check(std::string name, std::string caption, std::function<bool&(Dialogt1t2State&)> member) {
    Control c = check_control(std::move(name), [member](Session& s) -> bool& { return member(status_part(s).Dialogt1t2); });
    c.caption = std::move(caption);
    return c;
}

// Option1..Option3: selecting one clears the others of the frame.
Control dialog_option(const char* name, const char* caption, bool Dialogt1t2State::*member) {
    Control c;
    c.name = name;
    c.kind = ControlKind::Option;
    c.caption = caption;
    c.read = [member](const Session& s) { return std::string(status_part(s).Dialogt1t2.*member ? "1" : "0"); };
    c.write = [member](Session& s, const std::string&) {
        Dialogt1t2State& d = status_part(s).Dialogt1t2;
        d.Option1 = d.Option2 = d.Option3 = false;
        d.*member = true;
        return std::string();
    };
    return c;
}

WindowDef dialog_window() {
    WindowDef w;
    w.name = "Dialogt1t2";
    w.caption = fixed_caption("Статус t1-t2: избор");
    w.exists = [](const Session& s) { return status_part(s).Dialogt1t2.created; };
    w.controls = {
        captioned("Frame1", ControlKind::Frame, "Начало"),
        captioned("Frame2", ControlKind::Frame, "Край"),
        captioned("Frame3", ControlKind::Frame, "Прецизност  Брой точки между двете дати"),
        captioned("Frame4", ControlKind::Frame, "Часова зона"),
        captioned("Frame5", ControlKind::Frame, "Движения"),
        captioned("Frame6", ControlKind::Frame, "Статус на кои планети"),
        dialog_text("Text1", &Dialogt1t2State::Text1),   dialog_text("Text2", &Dialogt1t2State::Text2),
        dialog_text("Text3", &Dialogt1t2State::Text3),   dialog_text("Text4", &Dialogt1t2State::Text4),
        dialog_text("Text5", &Dialogt1t2State::Text5),   dialog_text("Text6", &Dialogt1t2State::Text6),
        dialog_text("Text7", &Dialogt1t2State::Text7),   dialog_text("Text8", &Dialogt1t2State::Text8),
        dialog_text("Text9", &Dialogt1t2State::Text9),   dialog_text("Text10", &Dialogt1t2State::Text10),
        dialog_text("Text11", &Dialogt1t2State::Text11), dialog_text("Text12", &Dialogt1t2State::Text12),
        dialog_option("Option1", "Дирекции", &Dialogt1t2State::Option1),
        dialog_option("Option2", "Транзити", &Dialogt1t2State::Option2),
        dialog_option("Option3", "Дирекции+Транзит", &Dialogt1t2State::Option3),
        dialog_check("Check1", "Тегла на планетите", [](Dialogt1t2State& d) -> bool& { return d.Check1; }),
        dialog_check("Check2", "Сумарна Сила", [](Dialogt1t2State& d) -> bool& { return d.Check2; }),
    };
    const char* const points[] = {"",       "Меркурий", "Венера", "Марс", "Юпитер", "Сатурн", "Уран",
                                  "Нептун", "Плутон",  "Слънце", "Луна", "Асц",    "МС"};
    for (int p = 1; p <= 12; ++p)
        w.controls.push_back(dialog_check(status_point_check_name(p), points[p],
                                          [p](Dialogt1t2State& d) -> bool& { return d.point_checked[p]; }));
    w.controls.push_back(with_caption(button_control("Command1", Dialogt1t2_Command1), "Добре"));
    w.controls.push_back(with_caption(button_control("CancelButton", Dialogt1t2_CancelButton), "Отказ"));
    return w;
}

std::string chart_json(const Formt1t2State& w) {
    std::ostringstream o;
    o << "\"chart\": {\n    \"knum\": " << w.params.knum << ", \"tr_flag\": " << w.params.tr_flag
      << ",\n    \"labels\": [";
    for (std::size_t n = 0; n < w.chart.labels.size(); ++n) o << (n ? ", " : "") << json_string(w.chart.labels[n]);
    o << "],\n    \"axis_labels\": [";
    for (std::size_t n = 0; n < w.chart.axis_labels.size(); ++n)
        o << (n ? ", " : "") << json_string(w.chart.axis_labels[n]);
    o << "],\n    \"heading\": " << json_string(w.chart.heading);
    o << ",\n    \"column_labels\": [";
    for (int c = 1; c <= 12; ++c) o << (c > 1 ? ", " : "") << json_string(w.chart.column_labels[c]);
    o << "],\n    \"series\": [";
    for (std::size_t c = 0; c < w.chart.series.size(); ++c) {
        const auto& series = w.chart.series[c];
        // Row 0 holds no value: the chart's first row carries only a label.
        o << (c ? "," : "") << "\n      {\"name\": " << json_string(series.name) << ", \"point\": " << series.point
          << ", \"values\": [null";
        for (double v : series.values) o << ", " << json_number(v);
        o << "]}";
    }
    o << (w.chart.series.empty() ? "]" : "\n    ]") << "\n  }";
    return o.str();
}

WindowDef status_window() {
    WindowDef w;
    w.name = "formt1t2";
    w.caption = fixed_caption(kStatusWindowCaption);
    w.exists = [](const Session& s) { return status_part(s).formt1t2.created; };
    w.controls = {
        label_control("caption", [](const Session&) { return std::string(kStatusWindowCaption); }),
        captioned("Print", ControlKind::Menu, "&Печат и копиране"),
        captioned("Print_Graph", ControlKind::Menu, "&Печат на графиката"),
        captioned("CopyCLB", ControlKind::Menu, "&Копирай в клипборда"),
    };
    w.dump_extra = [](const Session& s) { return chart_json(status_part(s).formt1t2); };
    w.picture = [](const Session& s) -> std::optional<DisplayList> { return draw_status_chart(status_part(s).formt1t2.chart); };
    return w;
}

}  // namespace

void add_status_windows(WindowTable& table) {
    table.push_back(dialog_window());
    table.push_back(status_window());
}
