// Import into and export from the person store: the files read and checked,
// the rows stored in one transaction, the messages, the batch commands and
// the record window's menu.
#include <algorithm>
#include <cmath>

#include "session/fields.h"
#include "core/atomic_file.h"
#include "core/textnum.h"
#include "core/user_file.h"
#include "records/exchange.h"
#include "session/session.h"
#include "records/records.h"

namespace {

constexpr std::size_t kNamesShown = 3;

bool blank(const std::string& t) { return t.find_first_not_of(" \t") == std::string::npos; }

std::filesystem::path store_path(const Session& s) { return s.workdir / kPersonStoreName; }

std::filesystem::path user_path(const Session& s, const std::string& file) {
    std::filesystem::path p(file);
    return p.is_relative() ? s.workdir / p : p;
}

// The file's text as UTF-8: UTF-8 when it is, else Windows-1252; nullopt
// after `why` when it cannot be read.
std::optional<std::string> read_text(const std::filesystem::path& file, bool west_european, std::string& why) {
    std::optional<std::string> bytes = read_user_file(file, kMaxRecordFileBytes, why);
    if (!bytes) return std::nullopt;
    if (is_valid_utf8(*bytes)) return decode_text(*bytes, TextEncoding::Utf8);
    return west_european ? cp1252_to_utf8(*bytes) : decode_text(*bytes, TextEncoding::Cp1251);
}

void skip(ImportReport& report, const std::string& why, const std::string& name) {
    for (auto& [reason, names] : report.skipped)
        if (reason == why) {
            names.push_back(name);
            return;
        }
    report.skipped.push_back({why, {name}});
}

std::string name_list(const std::vector<std::string>& names) {
    std::string t;
    for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i)
        t += (i ? ", " : "") + std::string("\"") + (names[i].empty() ? "без име" : names[i]) + "\"";
    if (names.size() > kNamesShown) t += " и още " + std::to_string(names.size() - kNamesShown);
    return t;
}

std::string store_rows(const std::filesystem::path& store, std::vector<PersonRow>& rows) {
    if (std::string why = ready_person_store(store); !why.empty()) return why;
    if (rows.empty()) return {};
    return write_person_changes(store, rows, {});
}

}  // namespace

int ImportReport::skipped_count() const {
    int n = 0;
    for (const auto& s : skipped) n += static_cast<int>(s.second.size());
    return n;
}

std::string ImportReport::message(const std::string& file) const {
    std::string t = "От \"" + file + "\" " + (stored == 1 ? "е внесен 1 запис" : "са внесени " + std::to_string(stored) + " записа") + ".";
    if (const int n = skipped_count(); n > 0) {
        t += n == 1 ? " Пропуснат е 1 запис:" : " Пропуснати са " + std::to_string(n) + " записа:";
        for (std::size_t i = 0; i < skipped.size(); ++i)
            t += std::string(i ? ";" : "") + " " + std::to_string(skipped[i].second.size()) + " " + skipped[i].first +
                 " (" + name_list(skipped[i].second) + ")";
        t += ".";
    }
    if (!notes.empty())
        t += " Записани в световно време (зона 0), защото зоната им не е цял брой часове: " + name_list(notes) + ".";
    return t;
}

std::string ready_person_store(const std::filesystem::path& store) {
    std::error_code ec;
    if (!std::filesystem::exists(store, ec)) return create_person_store_file(store);
    if (std::string why = check_person_store(store); !why.empty()) return why;
    if (person_store_read_only(store)) return "\"" + store.filename().string() + "\" е само за четене.";
    return create_person_store(store);
}

std::string import_aaf_file(const std::filesystem::path& file, const std::filesystem::path& store,
                            ImportReport& report) {
    report = {};
    std::string why;
    std::optional<std::string> text = read_text(file, true, why);
    if (!text) return why;
    const std::vector<AafRecord> records = parse_aaf(*text);
    text.reset();
    if (records.empty()) return "Във файла \"" + file.filename().string() + "\" няма записи AAF (#A93).";
    const std::string group = file.stem().string();
    std::vector<PersonRow> rows;
    for (const AafRecord& a : records) {
        std::string note;
        const std::string last = a.a93.empty() ? std::string() : a.a93[0];
        const std::string first = a.a93.size() > 1 && a.a93[1] != "*" ? a.a93[1] : std::string();
        const std::string name = first.empty() ? last : first + " " + last;
        std::optional<PersonRow> r = aaf_record_row(a, group, why, note);
        if (r && (has_control_text(r->cells[0]) || has_control_text(r->cells[1]))) {
            r.reset();
            why = "с управляващ знак в името";
        }
        if (!r) {
            skip(report, why, name);
            continue;
        }
        if (!note.empty()) report.notes.push_back(r->cells[1]);
        rows.push_back(std::move(*r));
    }
    if (std::string failed = store_rows(store, rows); !failed.empty()) return failed;
    report.stored = static_cast<int>(rows.size());
    return {};
}

std::string import_csv_file(const std::filesystem::path& file, const std::filesystem::path& store,
                            ImportReport& report) {
    report = {};
    std::string why;
    std::optional<std::string> text = read_text(file, false, why);
    if (!text) return why;
    std::optional<std::vector<std::vector<std::string>>> records = parse_csv(*text, why);
    text.reset();
    const std::string quoted = "\"" + file.filename().string() + "\"";
    if (!records) return quoted + " не е файл CSV: " + why + ".";
    if (records->empty()) return quoted + " е празен.";
    // The header names the columns, by the grid's headers or by the stored
    // names; columns it does not name are left out.
    std::array<int, 10> source;
    source.fill(-1);
    const std::vector<std::string>& header = records->front();
    for (std::size_t k = 0; k < header.size(); ++k) {
        const std::string h = trim_blanks(header[k]);
        int c = person_column(h);
        for (int i = 0; i < 10 && c < 0; ++i)
            if (h == kPersonHeaders[i]) c = i;
        if (c >= 0 && source[c] < 0) source[c] = static_cast<int>(k);
    }
    std::string missing;
    for (int c = 0; c < 10; ++c)
        if (source[c] < 0) missing += std::string(missing.empty() ? "" : ", ") + kPersonHeaders[c];
    if (!missing.empty())
        return "Първият ред на " + quoted + " трябва да назовава колоните (" + kPersonHeaders[0] + ", " +
               kPersonHeaders[1] + ", ... или OTBORI, IMENA, ...); липсват: " + missing + ".";
    std::vector<PersonRow> rows;
    const std::string refused_reason = "с данни, които полетата не приемат";
    std::string first_refusal;
    for (std::size_t i = 1; i < records->size(); ++i) {
        const std::vector<std::string>& in = (*records)[i];
        if (in.size() == 1 && blank(in[0])) continue;  // an empty line
        PersonRow r;
        r.changed = true;
        for (int c = 0; c < 10; ++c) {
            const auto k = static_cast<std::size_t>(source[c]);
            r.cells[c] = k < in.size() ? (c < kTextColumns ? in[k] : trim_blanks(in[k])) : std::string();
        }
        Fields f;
        std::string refused = person_row_fields(r, f);
        if (refused.empty() && (has_control_text(r.cells[0]) || has_control_text(r.cells[1]))) refused = "управляващ знак в името";
        if (!refused.empty()) {
            if (first_refusal.empty()) first_refusal = "първият на ред " + std::to_string(i + 1) + ": " + refused;
            skip(report, refused_reason, r.cells[1]);
            continue;
        }
        rows.push_back(std::move(r));
    }
    if (!report.skipped.empty()) report.skipped.front().first += " [" + first_refusal + "]";
    if (std::string failed = store_rows(store, rows); !failed.empty()) return failed;
    report.stored = static_cast<int>(rows.size());
    return {};
}

std::string export_aaf_file(const std::filesystem::path& file, const std::vector<const PersonRow*>& rows,
                            int& written, std::vector<std::string>& skipped) {
    written = 0;
    skipped.clear();
    std::string text = "#: Zodikon" + std::string(kCrLf);
    for (const PersonRow* r : rows) {
        std::string why;
        if (const std::optional<std::string> rec = format_aaf_record(*r, why)) {
            text += *rec;
            ++written;
        } else {
            skipped.push_back(r->cells[1]);
        }
    }
    if (std::string why = write_file_atomically(file, text); !why.empty())
        return "Файлът \"" + file.string() + "\" не може да бъде записан: " + why;
    return {};
}

std::string export_csv_file(const std::filesystem::path& file, const std::vector<const PersonRow*>& rows) {
    if (std::string why = write_file_atomically(file, person_rows_csv(rows)); !why.empty())
        return "Файлът \"" + file.string() + "\" не може да бъде записан: " + why;
    return {};
}

namespace {

std::string exported_message(const std::string& file, const char* format, int written,
                             const std::vector<std::string>& skipped) {
    std::string t = std::string("В \"") + file + "\" (" + format + ") " +
                    (written == 1 ? "е записан 1 запис" : "са записани " + std::to_string(written) + " записа") + ".";
    if (!skipped.empty())
        t += " Пропуснати (данни, които полетата не приемат): " + std::to_string(skipped.size()) + " (" +
             name_list(skipped) + ").";
    return t;
}

// Export of `rows` in `format` ("aaf" or "csv"); the message to the user, or
// the failure.
std::string export_rows(Session& s, const std::string& format, const std::filesystem::path& file,
                        const std::vector<const PersonRow*>& rows) {
    int written = static_cast<int>(rows.size());
    std::vector<std::string> skipped;
    const std::string why = format == "aaf" ? export_aaf_file(file, rows, written, skipped) : export_csv_file(file, rows);
    if (!why.empty()) return why;
    s.tell(exported_message(file.filename().string(), format == "aaf" ? "AAF" : "CSV", written, skipped), kPersonWindowTitle);
    return {};
}

std::string import_file(Session& s, const std::string& format, const std::filesystem::path& file) {
    ImportReport report;
    const std::string why = format == "aaf" ? import_aaf_file(file, store_path(s), report)
                                            : import_csv_file(file, store_path(s), report);
    if (!why.empty()) return why;
    s.tell(report.message(file.filename().string()), kPersonWindowTitle);
    return {};
}

}  // namespace

std::string batch_import(Session& s, const std::string& format, const std::string& file) {
    if (format != "aaf" && format != "csv") return "import takes aaf or csv, not \"" + format + "\"";
    return import_file(s, format, user_path(s, file));
}

std::string batch_export(Session& s, const std::string& format, const std::string& file, const std::string* group) {
    if (format != "aaf" && format != "csv") return "export takes aaf or csv, not \"" + format + "\"";
    std::vector<PersonRow> rows;
    std::error_code ec;
    if (!std::filesystem::exists(store_path(s), ec))
        return std::string("there is no person store (") + kPersonStoreName + ") in the working folder";
    if (std::string why = read_person_rows(store_path(s), rows); !why.empty()) return why;
    std::vector<const PersonRow*> chosen;
    for (const PersonRow& r : rows)
        if (!group || r.cell("OTBORI") == *group) chosen.push_back(&r);
    return export_rows(s, format, user_path(s, file), chosen);
}

namespace {

FileRequest request(const Session& s, const char* title, const char* filter, bool save) {
    FileRequest q;
    q.title = title;
    q.filter = filter;
    q.default_name = s.workdir.string();
    q.save = save;
    return q;
}

void window_import(Session& s, const std::string& format) {
    PersonGrid& g = records_part(s).frmigrachi;
    if (!g.open) return;
    if (g.read_only) {
        s.tell(std::string("Нищо не е внесено: ") + kPersonStoreName + " е само за четене.", kPersonWindowTitle);
        return;
    }
    // Changes waiting in the grid are settled first (stored, dropped, or the
    // import called off).
    if (g.pending()) {
        person_refresh(s);
        if (g.pending()) return;
    }
    const std::optional<std::string> chosen =
        s.ask_file(format == "aaf" ? request(s, "Внос от AAF", "AAF файл (*.aaf *.AAF)", false)
                                   : request(s, "Внос от CSV", "CSV файл (*.csv *.CSV)", false));
    if (!chosen || chosen->empty()) return;
    if (std::string why = import_file(s, format, user_path(s, *chosen)); !why.empty()) s.tell(why, kPersonWindowTitle);
    person_refresh(s);
}

void window_export(Session& s, const std::string& format) {
    const PersonGrid& g = records_part(s).frmigrachi;
    if (!g.open) return;
    std::vector<const PersonRow*> rows;
    for (int n = 0; n < static_cast<int>(g.shown.size()); ++n)
        if (const PersonRow* r = g.shown_row(n); r && !(r->id == 0 && std::all_of(r->cells.begin(), r->cells.end(), blank)))
            rows.push_back(r);
    const std::optional<std::string> chosen =
        s.ask_file(format == "aaf" ? request(s, "Износ в AAF", "AAF файл (*.aaf *.AAF)", true)
                                   : request(s, "Износ в CSV", "CSV файл (*.csv *.CSV)", true));
    if (!chosen || chosen->empty()) return;
    if (std::string why = export_rows(s, format, user_path(s, *chosen), rows); !why.empty()) s.tell(why, kPersonWindowTitle);
}

}  // namespace

void person_import_aaf(Session& s) { window_import(s, "aaf"); }
void person_export_aaf(Session& s) { window_export(s, "aaf"); }
void person_import_csv(Session& s) { window_import(s, "csv"); }
void person_export_csv(Session& s) { window_export(s, "csv"); }
