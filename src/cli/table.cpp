#include "cli/table.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_state.h"
#include "chart/natal.h"
#include "session/fields.h"
#include "core/astro32.h"
#include "core/ephemeris_files.h"
#include "core/textnum.h"
#include "drawing/wheel.h"
#include "records/exchange.h"

namespace {

// The longest record read; past it a record is an error row.
constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 16;
constexpr double kJdOfMjdZero = 2415020.0;

// Bodies in the order of the columns, by their slot in the point arrays.
struct Body {
    const char* name;
    int slot;
};
constexpr Body kBodies[12] = {{"Sun", kSun},     {"Moon", kMoon},     {"Mercury", 1}, {"Venus", 2},
                              {"Mars", 3},       {"Jupiter", 4},      {"Saturn", 5},  {"Uranus", 6},
                              {"Neptune", 7},    {"Pluto", 8},        {"Asc", 11},    {"MC", 12}};

// The names of the wheel's aspect rows' angles (kAspectRowAngles), as the
// `--aspects` column writes them.
constexpr const char* kAspectNames[kAspectRowCount][4] = {
    {"opp"}, {"squ"}, {"tri"}, {"sex"}, {"ssq"}, {"sqq"}, {"ssx"},
    {"qcx", "ssx"}, {"bqi", "qui", "dec", "tdc"}, {"140", "nov", "bnv", "100"},
};

// Input read from a file descriptor a block at a time.
class FdSource {
public:
    explicit FdSource(int fd) : fd_(fd) {}
    // Appends the next block; false at the end.  A failed read sets `error`.
    bool more(std::string& buf) {
        if (done_) return false;
        char block[1 << 16];
        ssize_t n;
        do n = ::read(fd_, block, sizeof block);
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            if (n < 0) error = std::strerror(errno);
            done_ = true;
            return false;
        }
        buf.append(block, static_cast<std::size_t>(n));
        return true;
    }
    std::string error;

private:
    int fd_;
    bool done_ = false;
};

void append_fixed(std::string& out, double v, int decimals) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    out.append(buf, r.ptr);
}

std::string lower(std::string t) {
    for (char& c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return trim_blanks(t);
}

// The items of one line of a record file, as the record-file reader splits
// them: commas between items, blanks around them dropped, double quotes
// around an item that holds a comma.
void line_items(std::string_view t, std::vector<std::string>& items) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < n) {
        while (i < n && blank(t[i])) ++i;
        if (i >= n) break;
        std::string item;
        if (t[i] == '"') {
            const std::size_t b = ++i;
            while (i < n && t[i] != '"') ++i;
            item.assign(t.substr(b, i - b));
            if (i < n) ++i;
            const std::size_t tail = i;
            while (i < n && t[i] != ',') ++i;
            item += trim_blanks(t.substr(tail, i - tail));
        } else {
            const std::size_t b = i;
            while (i < n && t[i] != ',') ++i;
            item = trim_blanks(t.substr(b, i - b));
        }
        items.push_back(std::move(item));
        if (i < n && t[i] == ',') {
            ++i;
            std::size_t j = i;
            while (j < n && blank(t[j])) ++j;
            if (j >= n) i = j;
        }
    }
}

class Table {
public:
    Table(const Session& s, const TableOptions& o, std::FILE* out) : s_(s), o_(o), out_(out) {
        row_.reserve(1024);
    }
    void header() {
        row_.clear();
        row_ += "name,ut,jd_tt";
        for (int b = 0; b < 10; ++b) {
            const std::string n = lower(kBodies[b].name);
            row_ += "," + n + "_lon," + n + "_lat," + n + "_r";
        }
        row_ += ",asc,mc";
        for (int c = 1; c <= 12; ++c) row_ += ",cusp" + std::to_string(c);
        if (o_.aspects) row_ += ",aspects";
        row_ += ",error\r\n";
        flush_row();
    }
    // One record: its eight items as the fields take them.
    void record(const Fields& f) {
        std::string why;
        if (has_control(f)) why = "Записът съдържа управляващ знак (NUL или друг).";
        if (why.empty()) why = check_fields(f);
        if (!why.empty()) return error_row(f.Text11, why);
        const FieldData d = read_data(f);
        ChartState st;
        st.house_system = s_.st.house_system;
        st.delta_t_kind = s_.st.delta_t_kind;
        const double mjd = chart_mjd(d, st.delta_t_kind);
        if (!ephemeris_covers(mjd) || !ephemeris_covers(mjd + 1)) return error_row(f.Text11, kMomentOutOfRangeMessage);
        // A row from a data file the ephemeris refused is an error row too.
        if (const std::string refused = cast_natal_chart(st, d); !refused.empty())
            return error_row(f.Text11, refused);
        row_.clear();
        row_ += csv_field(f.Text11);
        row_ += ',';
        append_ut(d);
        row_ += ',';
        append_fixed(row_, st.mjd_radix + kJdOfMjdZero, 6);
        for (int b = 0; b < 10; ++b) {
            const int i = kBodies[b].slot;
            row_ += ',';
            append_fixed(row_, st.lg_radix[i], 6);
            row_ += ',';
            append_fixed(row_, st.sb_chart[i], 6);
            row_ += st.speed_radix[i] < 0 ? ",R" : ",";
        }
        for (int i : {11, 12}) {
            row_ += ',';
            append_fixed(row_, st.lg_radix[i], 6);
        }
        // The cusps are kept from the tenth on: MC, 11, 12, Ascendant, 2, ...
        for (int c = 1; c <= 12; ++c) {
            row_ += ',';
            append_fixed(row_, st.house_radix[(c + 2) % 12], 6);
        }
        if (o_.aspects) {
            row_ += ',';
            append_aspects(st.lg_radix);
        }
        row_ += ",\r\n";
        flush_row();
    }
    void error_row(const std::string& name, const std::string& why) {
        failed = true;
        row_.clear();
        row_ += csv_field(name);
        const int empty = 2 + 30 + 2 + 12 + (o_.aspects ? 1 : 0);
        row_.append(static_cast<std::size_t>(empty), ',');
        row_ += ',' + csv_field(why) + "\r\n";
        flush_row();
    }
    bool failed = false;
    bool write_failed = false;

private:
    static bool has_control(const Fields& f) {
        for (const std::string* t : {&f.Text11, &f.Text2, &f.Text3, &f.Text4, &f.Text5, &f.Text6, &f.Text7, &f.Text8})
            if (has_control_text(*t)) return true;
        return false;
    }
    // The moment in Universal Time, ISO 8601 to the minute.
    void append_ut(const FieldData& d) {
        double mjd = date_mjd(d.dd, d.mm, d.yy, d.tgr + d.zone);
        mjd = std::round(mjd * 1440) / 1440;
        int day = 0, month = 0, year = 0;
        double hour = 0;
        mjd_date(mjd + 0.1 / 86400, day, month, year, hour);
        const int minutes = static_cast<int>(std::floor(hour * 60 + 1e-6)) % 1440;
        char buf[48];
        std::snprintf(buf, sizeof buf, year < 0 ? "-%04d-%02d-%02dT%02d:%02dZ" : "%04d-%02d-%02dT%02d:%02dZ",
                      std::abs(year), month, day, minutes / 60, minutes % 60);
        row_ += buf;
    }
    void append_aspects(const PointArray& lg) {
        bool first = true;
        for (int a = 0; a < 12; ++a)
            for (int b = a + 1; b < 12; ++b) {
                const AspectMatch m = first_aspect(lg[kBodies[a].slot], lg[kBodies[b].slot], s_.orbs);
                if (m.row < 0) continue;
                if (!first) row_ += "; ";
                first = false;
                row_ += kBodies[a].name;
                row_ += ' ';
                row_ += kAspectNames[m.row][m.angle];
                row_ += ' ';
                row_ += kBodies[b].name;
                row_ += ' ';
                append_fixed(row_, m.orb_deg, 2);
            }
    }
    void flush_row() {
        if (std::fwrite(row_.data(), 1, row_.size(), out_) != row_.size()) write_failed = true;
    }
    const Session& s_;
    const TableOptions& o_;
    std::FILE* out_;
    std::string row_;
};

// The items a CSV header names, by the script's field names or the fields'
// Bulgarian ones; a separate minute column (as the person store's CSV has)
// is joined to the hour.
int item_of_header(const std::string& h) {
    static const char* const kNames[8][3] = {
        {"name", "Име", "IMENA"},       {"year", "Година", "Godina"},  {"month", "Месец", "Mesec"},
        {"day", "Ден", "Den"},          {"time", "Час", "Chas"},       {"zone", "Зона", "Zona"},
        {"longitude", "Дължина", "shirina"}, {"latitude", "Ширина", "daljina"}};
    const std::string l = lower(h);
    for (int i = 0; i < 8; ++i)
        for (const char* n : kNames[i])
            if (l == lower(n) || trim_blanks(h) == n) return i;
    if (l == "minute" || trim_blanks(h) == "Минута" || l == "minuta") return 8;
    return -1;
}

}  // namespace

int run_table(int fd, const Session& s, const TableOptions& options, std::FILE* out, std::ostream& err) {
    FdSource source(fd);
    Table table(s, options, out);
    if (options.header) table.header();
    // The first line decides the form: a header naming the eight items is CSV.
    std::string buf;
    std::size_t line_end;
    while ((line_end = buf.find('\n')) == std::string::npos && buf.size() <= kMaxRecordBytes && source.more(buf)) {
    }
    if (!source.error.empty()) {
        err << "zodikon-cli: cannot read the table's records: " << source.error << "\n";
        return 2;
    }
    std::string first_line = buf.substr(0, line_end == std::string::npos ? std::min(buf.size(), kMaxRecordBytes) : line_end);
    if (first_line.rfind("\xEF\xBB\xBF", 0) == 0) first_line.erase(0, 3);
    std::string csv_error;
    std::vector<int> columns;
    {
        const auto h = parse_csv(first_line, csv_error);
        if (h && h->size() == 1) {
            bool seen[9] = {};
            for (const std::string& name : h->front()) {
                const int i = item_of_header(name);
                columns.push_back(i);
                if (i >= 0) seen[i] = true;
            }
            bool all = true;
            for (int i = 0; i < 8; ++i) all = all && seen[i];
            if (!all) columns.clear();
        }
    }
    auto fields_of = [](const std::vector<std::string>& items, const std::vector<int>& where, Fields& f) {
        std::string* slots[8] = {&f.Text11, &f.Text2, &f.Text3, &f.Text4, &f.Text5, &f.Text6, &f.Text7, &f.Text8};
        std::string minute;
        bool has_minute = false;
        for (std::size_t k = 0; k < items.size() && k < where.size(); ++k) {
            const int i = where[k];
            if (i == 8) {
                minute = trim_blanks(items[k]);
                has_minute = true;
            } else if (i >= 0) {
                *slots[i] = i == 0 ? items[k] : trim_blanks(items[k]);
            }
        }
        if (has_minute) f.Text5 += "." + (minute.size() == 1 ? "0" + minute : minute);
    };
    if (!columns.empty()) {
        bool header_done = false;
        CsvReader reader(
            [&](std::string& into) {
                if (!buf.empty()) {
                    into += buf;
                    buf.clear();
                    buf.shrink_to_fit();
                    return true;
                }
                return source.more(into);
            },
            kMaxRecordBytes);
        std::string why;
        while (auto r = reader.next(why)) {
            if (!header_done) {
                header_done = true;
                continue;
            }
            if (r->size() == 1 && trim_blanks(r->front()).empty()) continue;
            Fields f;
            fields_of(*r, columns, f);
            if (!why.empty()) table.error_row(f.Text11, why);
            else table.record(f);
        }
    } else {
        // The record-file form: eight items to a record, over as many lines
        // as they take.
        const std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7};
        std::vector<std::string> items;
        std::size_t at = 0;
        bool end = false;
        while (!end) {
            std::size_t e = buf.find('\n', at);
            while (e == std::string::npos && buf.size() - at <= kMaxRecordBytes) {
                buf.erase(0, at);
                at = 0;
                if (!source.more(buf)) break;
                e = buf.find('\n');
            }
            std::string_view line;
            if (e == std::string::npos) {
                if (buf.size() - at > kMaxRecordBytes) {
                    // A line past the limit: skipped to its end, an error row.
                    table.error_row("", "Ред, по-дълъг от " + std::to_string(kMaxRecordBytes) + " байта.");
                    items.clear();
                    buf.clear();
                    at = 0;
                    while (source.more(buf) && (e = buf.find('\n')) == std::string::npos) buf.clear();
                    if (e == std::string::npos) break;
                    at = e + 1;
                    continue;
                }
                line = std::string_view(buf).substr(at);
                end = true;
            } else {
                line = std::string_view(buf).substr(at, e - at);
                at = e + 1;
            }
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
            line_items(line, items);
            while (items.size() >= 8) {
                Fields f;
                fields_of(std::vector<std::string>(items.begin(), items.begin() + 8), order, f);
                items.erase(items.begin(), items.begin() + 8);
                table.record(f);
            }
        }
        if (!items.empty())
            table.error_row(items.front(), "Последният запис е непълен (" + std::to_string(items.size()) +
                                               " от 8 елемента).");
    }
    // What the ephemeris had to say (data files that did not serve, a delta T
    // table refused), as a script's messages say it.
    for (const std::string& notice : take_ephemeris_notices()) err << "[Zodikon] " << notice << "\n";
    if (!source.error.empty()) {
        err << "zodikon-cli: cannot read the table's records: " << source.error << "\n";
        return 2;
    }
    if (std::fflush(out) != 0 || table.write_failed) {
        err << "zodikon-cli: cannot write the table: " << std::strerror(errno) << "\n";
        return 2;
    }
    return table.failed ? 1 : 0;
}
