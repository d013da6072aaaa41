#include "cli/script.h"

#include <cstdio>
#include <deque>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/astro32.h"
#include "core/glyphs.h"
#include "drawing/display_json.h"
#include "report/report.h"
#include "cli/wheel_export.h"
#include "records/exchange.h"
#include "session/commands.h"
#include "session/settings.h"
#include "session/windows.h"
#include "session/panes.h"
#include "tables/tables.h"
#include "session/kept_place.h"

namespace {

// The longest line a script may hold, and how much of a line, of a word of it
// and of a whole message an error message quotes.
constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;
constexpr std::size_t kQuotedLineChars = 200;
constexpr std::size_t kQuotedWordChars = 80;
constexpr std::size_t kMaxMessageChars = 400;

// A line that cannot run: the message names what is wrong.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Answers a command's input boxes from the words after its name.
class ScriptDialogs : public Dialogs {
public:
    explicit ScriptDialogs(std::ostream& err) : err_(err) {}
    void set_answers(std::deque<std::string> answers) { answers_ = std::move(answers); }
    std::size_t unused_answers() const { return answers_.size(); }

    std::optional<std::string> input_box(const InputRequest& request) override {
        if (answers_.empty()) throw ScriptError("no answer for the input box \"" + request.title + "\"");
        std::string a = answers_.front();
        answers_.pop_front();
        if (a == "--cancel") return std::nullopt;
        return a;
    }
    void message(const std::string& text, const std::string& title) override {
        err_ << "[" << title << "] " << text << "\n";
    }
    bool confirm(const std::string& text, const std::string& title) override {
        err_ << "[" << title << "] " << text << " -> OK\n";
        return true;
    }

private:
    std::ostream& err_;
    std::deque<std::string> answers_;
};

std::string* field_by_name(Fields& f, const std::string& name) {
    if (name == "name") return &f.Text11;
    if (name == "year") return &f.Text2;
    if (name == "month") return &f.Text3;
    if (name == "day") return &f.Text4;
    if (name == "time") return &f.Text5;
    if (name == "zone") return &f.Text6;
    if (name == "longitude") return &f.Text7;
    if (name == "latitude") return &f.Text8;
    return nullptr;
}

// The word of `line` from `at` on, between white space as the C locale knows
// it (blank, tab, line and page ends); `at` is left after it.  Empty at the end.
std::string next_blank_separated_word(const std::string& line, std::size_t& at) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (at < line.size() && blank(line[at])) ++at;
    const std::size_t from = at;
    while (at < line.size() && !blank(line[at])) ++at;
    return line.substr(from, at - from);
}

// The rest of the line after the first `n` words, verbatim.
std::string rest_after_words(const std::string& line, int n) {
    std::size_t i = 0;
    for (int w = 0; w < n; ++w) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    if (i < line.size()) ++i;  // the one separating blank
    return line.substr(i);
}

// A pane's text and its font; the first `caption_bytes` of it are never glyphs.
std::string pane_text(Session& s, const std::string& pane, std::string& font, std::size_t& caption_bytes) {
    font = "Horary";
    if (pane == "natal") return s.Text1;
    if (pane == "current") return s.Text9;
    if (pane == "aspects") return s.Text10;
    if (pane == "heading") {
        font = "Arial";
        return s.Label4;
    }
    if (pane == "fields") {
        font = "Arial";
        const Fields& f = s.fields;
        std::string t;
        for (const std::string* v : {&f.Text11, &f.Text2, &f.Text3, &f.Text4, &f.Text5, &f.Text6, &f.Text7, &f.Text8})
            t += *v + "\r\n";
        return t;
    }
    if (pane == "table") {
        const TableWindow& w = tables_part(s).Form11;
        font = w.font;
        caption_bytes = w.caption.size() + 2;  // the caption is plain text whatever the font
        return w.caption + "\r\n" + w.text;
    }
    throw ScriptError("unknown pane \"" + pane + "\"");
}

void check(const std::string& why) {
    if (!why.empty()) throw ScriptError(why);
}

const WindowDef& existing_window(const Session& s, const std::string& name) {
    const WindowDef* w = find_window(name);
    if (!w) throw ScriptError("unknown window \"" + name + "\"");
    if (w->exists && !w->exists(s)) throw ScriptError("the window \"" + name + "\" has not been opened yet");
    return *w;
}

std::string control_text(const Session& s, const std::string& window_dot_control, std::string& font) {
    ControlRef r;
    check(resolve_control(s, window_dot_control, r));
    if (!r.control->read) throw ScriptError("\"" + window_dot_control + "\" has no text");
    font = control_font(s, *r.control);
    return r.control->read(s);
}

// A list line or grid row: digits only, from 0.
int line_number(const std::string& word) {
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        throw ScriptError("a line number is a whole number from 0, not \"" + word + "\"");
    return std::stoi(word);
}

// A picture side in pixels: digits only, 1 to 20000.
int picture_size(const std::string& word) {
    if (word.empty() || word.size() > 5 || word.find_first_not_of("0123456789") != std::string::npos)
        throw ScriptError("picture size must be a whole number of pixels, not \"" + word + "\"");
    const int size = std::stoi(word);
    if (size < 1 || size > 20000) throw ScriptError("picture size must be 1 to 20000 pixels, not " + word);
    return size;
}

void run_line(const std::string& line, Session& s, ScriptDialogs& dialogs, std::ostream& out) {
    // `set` takes the rest of its line verbatim, double quotes included.
    std::size_t at = 0;
    const std::string first = next_blank_separated_word(line, at);
    if (first == "set") {
        const std::string name = next_blank_separated_word(line, at);
        if (name.empty()) throw ScriptError("set needs a field name");
        if (name.find('.') != std::string::npos) {
            check(set_control(s, name, rest_after_words(line, 2)));
            return;
        }
        std::string* field = field_by_name(s.fields, name);
        if (!field) throw ScriptError("unknown field \"" + name + "\"");
        *field = rest_after_words(line, 2);
        field_typed(s, field);
        return;
    }
    const std::vector<std::string> w = split_words(line);
    const std::string& verb = w[0];
    if (verb == "print") {
        bool symbols = w.size() > 1 && w[1] == "--symbols";
        const std::size_t at = symbols ? 2 : 1;
        if (w.size() != at + 1) throw ScriptError("print needs one pane name");
        std::string font;
        std::size_t caption = 0;
        const std::string text = w[at].find('.') != std::string::npos ? control_text(s, w[at], font)
                                                                       : pane_text(s, w[at], font, caption);
        out << (symbols ? text.substr(0, caption) + glyphs_to_unicode(text.substr(caption), font) : text);
        return;
    }
    if ((verb == "export" || verb == "import") && w.size() >= 3 && (w[1] == "aaf" || w[1] == "csv")) {
        if (verb == "import" && w.size() != 3) throw ScriptError("usage: import aaf|csv FILE");
        if (w.size() > 4) throw ScriptError("usage: export aaf|csv FILE [GROUP]");
        check(verb == "import" ? batch_import(s, w[1], w[2])
                               : batch_export(s, w[1], w[2], w.size() == 4 ? &w[3] : nullptr));
        return;
    }
    if (verb == "export" && w.size() >= 2 && w[1] == "report") {
        if (w.size() != 3) throw ScriptError("usage: export report FILE.pdf|FILE.svg");
        check(export_report_file(s, w[2]));
        return;
    }
    if (verb == "export") {
        if (w.size() < 3 || w.size() > 4)
            throw ScriptError("usage: export wheel FILE [SIZE], export report FILE, or export WINDOW FILE [SIZE]");
        const int size = w.size() == 4 ? picture_size(w[3]) : 800;
        // A picture carries the person's name and birth data.
        if (w[1] == "wheel") {
            check(export_wheel_file(captioned_picture(wheel_picture(s), s), w[2], size));
            return;
        }
        const WindowDef& window = existing_window(s, w[1]);
        const std::optional<DisplayList> picture = window.picture ? window.picture(s) : std::nullopt;
        if (!picture) throw ScriptError("the window \"" + w[1] + "\" has no picture to export");
        check(export_wheel_file(captioned_picture(*picture, s), w[2], size));
        return;
    }
    if (verb == "dump" && w.size() == 2 && w[1] == "wheel") {
        out << display_list_json(wheel_picture(s)) << "\n";
        return;
    }
    if (verb == "dump") {
        if (w.size() == 2) {
            if (!find_window(w[1])) throw ScriptError("unknown dump \"" + w[1] + "\": no window of that name");
            out << window_json(s, existing_window(s, w[1])) << "\n";
            return;
        }
        if (w.size() != 1) throw ScriptError("usage: dump [wheel|WINDOW]");
        out << dump_json(s) << "\n";
        return;
    }
    if (verb == "setting") {
        if (w.size() != 3)
            throw ScriptError("usage: setting houses NAME, setting deltat KIND or setting orb.ROW DEGREES");
        check(apply_setting(s, w[1], w[2]));
        return;
    }
    if (verb == "click") {
        if (w.size() < 2) throw ScriptError("usage: click WINDOW.CONTROL [ANSWER]...");
        // A click may open input boxes or file dialogs: the words after the
        // control answer them, as for a menu command.
        dialogs.set_answers(std::deque<std::string>(w.begin() + 2, w.end()));
        check(click_control(s, w[1]));
        if (dialogs.unused_answers() > 0) throw ScriptError("\"" + w[1] + "\" did not ask for every answer given");
        return;
    }
    if (verb == "select") {
        if (w.size() < 3 || w.size() > 4 || (w.size() == 4 && w[3] != "double"))
            throw ScriptError("usage: select WINDOW.CONTROL N [double]");
        check(select_control(s, w[1], line_number(w[2]), w.size() == 4));
        return;
    }
    const Command* c = find_command(verb);
    if (!c) throw ScriptError("unknown command \"" + verb + "\"");
    if (c->needs_window || !c->run)
        throw ScriptError("\"" + verb + "\" needs the program's window; it cannot run in batch mode");
    dialogs.set_answers(std::deque<std::string>(w.begin() + 1, w.end()));
    run_command(s, verb);
    if (dialogs.unused_answers() > 0) throw ScriptError("\"" + verb + "\" did not ask for every answer given");
}

void json_array(std::ostringstream& o, const char* name, const double* v, int n, bool& first) {
    o << (first ? "" : ",") << "\n  \"" << name << "\": [";
    first = false;
    for (int i = 0; i < n; ++i) {
        o << (i ? ", " : "") << json_number(v[i]);
    }
    o << "]";
}

void json_scalar(std::ostringstream& o, const char* name, double v, bool& first) {
    o << (first ? "" : ",") << "\n  \"" << name << "\": " << json_number(v);
    first = false;
}

// How a line was read.
enum class LineRead { Line, End, TooLong };

// The next line of `in` without its LF.  A line longer than kMaxLineBytes is
// not read to its end: the first kMaxLineBytes bytes are kept for the message
// and the script stops there.  A failed read throws std::system_error (the
// stream buffer's own error, as std::ifstream raises it).
LineRead read_line(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* buf = in.rdbuf();
    if (!buf) return LineRead::End;
    bool any = false;
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return any ? LineRead::Line : LineRead::End;
        }
        any = true;
        if (c == '\n') return LineRead::Line;
        if (line.size() == kMaxLineBytes) return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
}

// At most the first `max_chars` characters of `text` (UTF-8), with control
// characters shown as '?' and "..." where it was cut.
std::string clip(const std::string& text, std::size_t max_chars) {
    std::string o;
    std::size_t chars = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool continues = (c & 0xC0) == 0x80;
        if (!continues && chars++ == max_chars) return o + "...";
        o += (c < 0x20 && c != '\t') || c == 0x7F ? '?' : ch;
    }
    return o;
}

// The line as a message quotes it.
std::string excerpt(const std::string& line) { return clip(line, kQuotedLineChars); }

// A message about a line quotes words of it in double quotes; the line itself
// follows the message, so each quoted word is cut short.
std::string shorten_message(const std::string& what) {
    std::string o;
    std::size_t i = 0;
    while (i < what.size()) {
        const std::size_t open = what.find('"', i);
        const std::size_t close = open == std::string::npos ? open : what.find('"', open + 1);
        if (close == std::string::npos) {
            o += what.substr(i);
            break;
        }
        o += what.substr(i, open + 1 - i) + clip(what.substr(open + 1, close - open - 1), kQuotedWordChars) + '"';
        i = close + 1;
    }
    return clip(o, kMaxMessageChars);
}

}  // namespace

std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') word += line[i++];
            if (i >= line.size()) throw ScriptError("unclosed double quote");
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

std::string dump_json(const Session& s) {
    const ChartState& st = s.st;
    std::ostringstream o;
    bool first = true;
    o << "{";
#define ZK_ARRAY(a) json_array(o, #a, st.a.data(), static_cast<int>(st.a.size()), first)
    ZK_ARRAY(lg_radix);
    ZK_ARRAY(lg_current);
    ZK_ARRAY(sb_chart);
    ZK_ARRAY(lg_radix_next);
    ZK_ARRAY(lg_current_next);
    ZK_ARRAY(speed_radix);
    ZK_ARRAY(speed_current);
    ZK_ARRAY(ra_radix);
    ZK_ARRAY(decl_radix);
    ZK_ARRAY(house_radix);
    ZK_ARRAY(house_current);
    ZK_ARRAY(ra_house);
    ZK_ARRAY(decl_house);
    ZK_ARRAY(egr_sin_lg);
    ZK_ARRAY(egr_cos_lg);
    ZK_ARRAY(egr_sin_house);
    ZK_ARRAY(egr_cos_house);
    ZK_ARRAY(egr_count);
#undef ZK_ARRAY
#define ZK_SCALAR(v) json_scalar(o, #v, st.v, first)
    ZK_SCALAR(mjd_radix);
    ZK_SCALAR(yy_radix);
    ZK_SCALAR(mm_radix);
    ZK_SCALAR(dd_radix);
    ZK_SCALAR(zone_radix);
    ZK_SCALAR(tgr_radix);
    ZK_SCALAR(fi_radix);
    ZK_SCALAR(psi_radix);
    ZK_SCALAR(tgr_current);
    ZK_SCALAR(koor_flag);
#undef ZK_SCALAR
    // Said only when the data files did not serve: positions of 1800-2400
    // then came from the library's analytical ephemeris.
    if (ephemeris_fell_back())
        o << ",\n  \"ephemeris\": "
          << json_string("analytical: the data files in " + ephemeris_data_path() + " did not serve");
    o << "\n}";
    return o.str();
}

int run_script(std::istream& in, Session& s, std::ostream& out, std::ostream& err) {
    ScriptDialogs dialogs(err);
    Dialogs* previous = s.dialogs;
    s.dialogs = &dialogs;
    std::string line;
    int number = 0;
    int status = 0;
    for (;;) {
        LineRead got;
        try {
            got = read_line(in, line);
        } catch (const std::system_error& e) {
            err << "cannot read the script";
            if (number > 0) err << " after line " << number;
            err << ": " << (e.code().value() != 0 ? e.code().message() : std::string(e.what())) << "\n";
            in.setstate(std::ios::badbit);
            status = 2;
            break;
        }
        if (got == LineRead::End) break;
        ++number;
        if (got == LineRead::TooLong) {
            err << "line " << number << ": longer than " << kMaxLineBytes << " bytes, the most a script line may hold: "
                << excerpt(line) << "\n";
            status = 2;
            break;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A script saved by a Windows editor may start with a byte-order mark.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        std::size_t b = line.find_first_not_of(" \t");
        if (b == std::string::npos || line[b] == '#') continue;
        try {
            // Text has no NUL; one would cut a file name or a field short.
            if (line.find('\0') != std::string::npos) throw ScriptError("the line holds a NUL byte");
            run_line(line.substr(b), s, dialogs, out);
        } catch (const ScriptError& e) {
            err << "line " << number << ": " << shorten_message(e.what()) << ": " << excerpt(line) << "\n";
            status = 2;
            break;
        }
    }
    out.flush();
    s.dialogs = previous;
    return status;
}
