// The graph window `Form1` in the control table.
#include <sstream>

#include "drawing/display_json.h"
#include "graphs/transit_graphs.h"
#include "session/session.h"
#include "session/windows.h"


namespace {

const char* kind_name(GraphKind k) {
    switch (k) {
    case GraphKind::Day: return "day";
    case GraphKind::Month: return "month";
    case GraphKind::Year: return "year";
    }
    return "day";
}

std::string rgb(const Rgb& c) {
    return "[" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + "]";
}

// Indents every line after the first, so a nested object reads as part of
// the window's dump.
std::string indented(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\n') out += "  ";
    }
    return out;
}

std::string graph_json(const GraphWindow& w) {
    std::ostringstream o;
    o << "\"graph\": " << json_string(kind_name(w.kind)) << ",\n  \"heading\": " << json_string(w.heading)
      << ",\n  \"legend\": [";
    const auto& aspects = graph_aspects();
    for (int row = 0; row < kGraphAspectCount; ++row)
        o << (row ? ", " : "") << "{\"angle\": " << aspects[row].angle << ", \"color\": " << rgb(aspects[row].color)
          << "}";
    // One line per bar: where it stands, its colour and what it means.
    o << "],\n  \"bars\": [";
    for (std::size_t k = 0; k < w.bars.size(); ++k) {
        const GraphBar& b = w.bars[k];
        o << (k ? ",\n    " : "\n    ") << "{\"x\": " << json_number(b.x) << ", \"y1\": " << json_number(b.y1)
          << ", \"y2\": " << json_number(b.y2) << ", \"color\": " << rgb(aspects[b.aspect].color)
          << ", \"natal\": " << b.natal << ", \"body\": " << b.body << ", \"aspect\": " << aspects[b.aspect].angle
          << ", \"sample\": " << b.sample << ", \"label\": " << json_string(b.label) << "}";
    }
    o << (w.bars.empty() ? "]" : "\n  ]");
    o << ",\n  \"picture\": " << indented(display_list_json(w.picture));
    return o.str();
}

WindowDef graph_window() {
    WindowDef w;
    w.name = "Form1";
    w.caption = [](const Session& s) { return graphs_part(s).Form1.caption; };
    w.exists = [](const Session& s) { return graphs_part(s).Form1.created; };
    // Print prints the window as it is on the screen; a batch run writes the
    // same picture with `export Form1 FILE`.
    w.controls = {
        label_control("caption", [](const Session& s) { return graphs_part(s).Form1.caption; }),
        captioned("Print", ControlKind::Menu, "&Печат"),
    };
    w.dump_extra = [](const Session& s) { return graph_json(graphs_part(s).Form1); };
    w.picture = [](const Session& s) -> std::optional<DisplayList> { return graph_picture(graphs_part(s).Form1); };
    return w;
}

}  // namespace

void add_graph_windows(WindowTable& table) { table.push_back(graph_window()); }

