// Birth records in text files: the reader, the encodings, the list over the
// wheel and the append.
#include <iconv.h>

#include <cerrno>
#include <cmath>

#include "session/fields.h"
#include "core/atomic_file.h"
#include "core/ephemeris.h"
#include "core/textnum.h"
#include "core/user_file.h"
#include "records/records.h"
#include "session/session.h"

namespace {

constexpr const char* kTitle = "TXT файл";

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// Converts with iconv; nullopt when a character cannot be converted.
std::optional<std::string> convert(std::string_view in, const char* to, const char* from) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    char* dst = out.data();
    std::size_t dst_left = out.size();
    const std::size_t r = ::iconv(cd, &src, &src_left, &dst, &dst_left);
    const bool ok = r != static_cast<std::size_t>(-1) && r == 0 &&
                    ::iconv(cd, nullptr, nullptr, &dst, &dst_left) != static_cast<std::size_t>(-1);
    ::iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(out.size() - dst_left);
    return out;
}

// Items separated by commas or line ends, eight to a record; `take` gets
// each complete record.  Returns the items after the last one.
template <class Take>
int for_each_text_record(std::string_view t, Take&& take) {
    // Items go straight into their record: a file of many short records costs
    // its records and nothing besides.
    TextRecord record;
    int filled = 0;
    std::size_t i = 0;
    const std::size_t n = t.size();
    while (i < n) {
        // Blanks, and lines holding nothing, come between items.
        while (i < n && (is_blank(t[i]) || is_line_end(t[i]))) ++i;
        if (i >= n) break;
        std::string item;
        if (t[i] == '"') {
            // Up to the closing quote; a quote left open ends with its line.
            const std::size_t b = ++i;
            while (i < n && t[i] != '"' && !is_line_end(t[i])) ++i;
            item.assign(t.substr(b, i - b));
            if (i < n && t[i] == '"') ++i;
            // Anything between the closing quote and the separator stays with the item.
            const std::size_t tail = i;
            while (i < n && t[i] != ',' && !is_line_end(t[i])) ++i;
            item += trim_blanks(t.substr(tail, i - tail));
        } else {
            const std::size_t b = i;
            while (i < n && t[i] != ',' && !is_line_end(t[i])) ++i;
            item = trim_blanks(t.substr(b, i - b));
        }
        record[static_cast<std::size_t>(filled++)] = std::move(item);
        if (filled == 8) {
            take(std::move(record));
            for (std::string& x : record) x.clear();  // moved from: made empty
            filled = 0;
        }
        // A comma ends the item.  A comma that ends its line is the last one
        // of the line; two commas in a row hold an empty item between them.
        if (i < n && t[i] == ',') {
            ++i;
            std::size_t j = i;
            while (j < n && is_blank(t[j])) ++j;
            if (j >= n || is_line_end(t[j])) i = j;
        }
    }
    return filled;
}


// The file's bytes, or nullopt after `why` says why not.  Only a regular file
// is read: a FIFO would wait for ever, a device may never end.
std::optional<std::string> read_file_bytes(const std::filesystem::path& path, std::string& why,
                                           ReadFailure* failure = nullptr) {
    return read_user_file(path, kMaxRecordFileBytes, why, failure);
}

// Record numbers (from 1, in file order) of one kind of skipped record: the
// first few by number, the rest only counted.
struct SkippedRecords {
    static constexpr std::size_t kNamed = 10;
    std::vector<std::size_t> first;
    std::size_t count = 0;
    void add(std::size_t number) {
        if (first.size() < kNamed) first.push_back(number);
        ++count;
    }
    // "2, 3, 5 и още 12"
    std::string numbers() const {
        std::string text;
        for (std::size_t i = 0; i < first.size(); ++i) text += (i ? ", " : "") + std::to_string(first[i]);
        if (count > first.size()) text += " и още " + std::to_string(count - first.size());
        return text;
    }
};

// A record file as listed: at most kMaxListedRecords of its records, those
// holding a control character and those without a name or a date skipped
// (and counted), the rest past the limit only counted.  What a record costs
// is paid only for the records kept.
struct RecordFile {
    std::vector<TextRecord> records;
    int leftover_items = 0;
    SkippedRecords with_control;
    SkippedRecords without_name_or_date;
    std::size_t not_listed = 0;
};

// Blanks, then a sign or none, then a digit (or the point and a digit).
bool starts_with_number(std::string_view item) {
    std::size_t i = 0;
    while (i < item.size() && is_blank(item[i])) ++i;
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) ++i;
    if (i < item.size() && item[i] == '.') ++i;
    return i < item.size() && item[i] >= '0' && item[i] <= '9';
}

bool has_name_and_date(const TextRecord& r) {
    return !trim_blanks(r[0]).empty() && starts_with_number(r[1]) && starts_with_number(r[2]) && starts_with_number(r[3]);
}

std::optional<RecordFile> read_record_file(const std::filesystem::path& path, std::string& why) {
    std::optional<std::string> bytes = read_file_bytes(path, why);
    if (!bytes) return std::nullopt;
    RecordFile file;
    std::size_t number = 0;
    auto take = [&file, &number](TextRecord&& r) {
        ++number;
        if (has_control_character(r))
            file.with_control.add(number);
        else if (!has_name_and_date(r))
            file.without_name_or_date.add(number);
        else if (file.records.size() < kMaxListedRecords)
            file.records.push_back(std::move(r));
        else
            ++file.not_listed;
    };
    if (detect_text_encoding(*bytes) == TextEncoding::Utf8) {
        // Read in place: no copy of the text beside the bytes.
        std::string_view text = *bytes;
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        file.leftover_items = for_each_text_record(text, take);
    } else {
        const std::string text = decode_text(*bytes, TextEncoding::Cp1251);
        bytes.reset();  // the bytes and their text are not held at once with the records
        file.leftover_items = for_each_text_record(text, take);
    }
    return file;
}

std::string control_message(const SkippedRecords& skipped) {
    if (skipped.count == 1)
        return "Записът " + skipped.numbers() + " съдържа управляващ знак (NUL или друг) и е пропуснат.";
    return "Записите " + skipped.numbers() + " съдържат управляващи знаци (NUL или други) и са пропуснати.";
}

std::string no_name_or_date_message(const SkippedRecords& skipped) {
    if (skipped.count == 1) return "Записът " + skipped.numbers() + " няма име или дата и е пропуснат.";
    return "Записите " + skipped.numbers() + " нямат име или дата и са пропуснати.";
}

std::string not_listed_message(std::size_t not_listed) {
    return "Списъкът показва първите " + std::to_string(kMaxListedRecords) + " записа от файла; още " +
           std::to_string(not_listed) + (not_listed == 1 ? " запис не е показан." : " записа не са показани.");
}

// What was left out of the list, each kind in its own message.
void tell_skipped(Session& s, const RecordFile& file) {
    if (file.with_control.count > 0) s.tell(control_message(file.with_control), kTitle);
    if (file.without_name_or_date.count > 0) s.tell(no_name_or_date_message(file.without_name_or_date), kTitle);
}

void fill_fields(Fields& f, const std::array<std::string, 8>& r) {
    f.Text11 = r[0];
    f.Text2 = r[1];
    f.Text3 = r[2];
    f.Text4 = r[3];
    f.Text5 = r[4];
    f.Text6 = r[5];
    f.Text7 = r[6];
    f.Text8 = r[7];
}

// Where the file dialogs start: the text file chosen last, else the working folder.
std::string last_file_or_folder(const Session& s) {
    const std::string& last = records_part(s).CommonDialog1;
    return last.empty() ? s.workdir.string() : last;
}

std::string leftover_message(int items) {
    return "Последният запис във файла е непълен (" + std::to_string(items) +
           (items == 1 ? " елемент от 8" : " елемента от 8") + ") и не е въведен.";
}

}  // namespace

TextRecords parse_text_records(std::string_view t) {
    TextRecords out;
    out.leftover_items = for_each_text_record(t, [&out](TextRecord&& r) { out.records.push_back(std::move(r)); });
    return out;
}

bool is_valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8_sequence_length(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

TextEncoding detect_text_encoding(std::string_view bytes) {
    return is_valid_utf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp1251;
}

std::string decode_text(std::string_view bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) {
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
        return std::string(bytes);
    }
    // A single-byte encoding: each byte converted once, and the text made at
    // its exact size (the file's bytes and its text are all a reading holds).
    static const std::array<std::string, 256> kUtf8 = [] {
        std::array<std::string, 256> table;
        for (int i = 0; i < 256; ++i) {
            const char c = static_cast<char>(i);
            // Every byte has a meaning in Windows-1251 but one (0x98); that
            // one becomes U+FFFD instead of stopping the reading.
            const std::optional<std::string> u = convert(std::string_view(&c, 1), "UTF-8", "CP1251");
            table[static_cast<std::size_t>(i)] = u ? *u : "\xEF\xBF\xBD";
        }
        return table;
    }();
    std::size_t size = 0;
    for (const char c : bytes) size += kUtf8[static_cast<unsigned char>(c)].size();
    std::string out;
    out.reserve(size);
    for (const char c : bytes) out += kUtf8[static_cast<unsigned char>(c)];
    return out;
}

bool has_control_text(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return true;
    }
    return false;
}

bool has_control_character(const TextRecord& record) {
    for (const std::string& item : record)
        if (has_control_text(item)) return true;
    return false;
}

std::optional<std::string> to_cp1251(std::string_view utf8) { return convert(utf8, "CP1251", "UTF-8"); }

std::optional<std::string> format_text_record(const Fields& f, std::string& why) {
    const std::string name = trim_blanks(f.Text11);
    if (name.find('"') != std::string::npos) {
        why = "Името съдържа кавички (\") и не може да бъде записано във файла.";
        return std::nullopt;
    }
    if (name.find_first_of("\r\n") != std::string::npos) {
        why = "Името съдържа нов ред и не може да бъде записано във файла.";
        return std::nullopt;
    }
    // Raw bytes would turn a UTF-8 file into one read as Windows-1251, every
    // name in it garbled.
    if (!is_valid_utf8(name)) {
        why = "Името не е текст в UTF-8 и не може да бъде записано във файла.";
        return std::nullopt;
    }
    if (has_control_text(name)) {
        why = "Името съдържа управляващ знак и не може да бъде записано във файла.";
        return std::nullopt;
    }
    const RecordMoment m = record_moment(f);
    std::string r = "\"" + name + "\"";
    for (int v : {m.yy, m.mm, m.dd}) r += "," + std::to_string(v);
    r += "," + std::to_string(m.hour) + "." + (m.minute < 10 ? "0" : "") + std::to_string(m.minute);
    for (const std::string* v : {&f.Text6, &f.Text7, &f.Text8}) r += "," + default_number_text(leading_number(*v));
    return r + kCrLf;
}

RecordMoment record_moment(const Fields& f) {
    const FieldData d = read_data(f);
    RecordMoment m{d.yy, d.mm, d.dd, 0, 0};
    // From the digits as typed, so that no binary fraction tips the rounding:
    // 05.07 is 5 h 7 min, 05.595 is 5 h 59.5 min and 05.599 5 h 59.9 min,
    // both 6 h 0 min.
    const FieldNumber x = scan_field(f.Text5);
    m.hour = static_cast<int>(std::floor(x.value));
    const std::string digits = (x.fraction + "000").substr(0, 3);
    m.minute = (digits[0] - '0') * 10 + (digits[1] - '0') + (digits[2] >= '5' ? 1 : 0);
    if (m.minute >= 60) {
        m.minute -= 60;
        ++m.hour;
    }
    if (m.hour >= 24) {
        m.hour -= 24;
        if (++m.dd > days_in_month(m.mm, m.yy)) {
            m.dd = 1;
            if (++m.mm > 12) {
                m.mm = 1;
                ++m.yy;
            }
        }
        if (m.yy == 1582 && m.mm == 10 && m.dd == 5) m.dd = 15;  // the reform's gap
    }
    return m;
}

void in_txtfile(Session& s) {
    FileRequest q;
    q.title = "Въведи от TXT файл";
    q.filter = "TXT файл (*.txt)";
    q.default_name = last_file_or_folder(s);
    const std::optional<std::string> chosen = s.ask_file(q);
    if (!chosen || chosen->empty()) return;  // Cancel: nothing changes
    std::filesystem::path path(*chosen);
    if (path.is_relative()) path = s.workdir / path;
    std::string why;
    std::optional<RecordFile> file = read_record_file(path, why);
    if (!file) {
        s.tell(why, kTitle);
        return;
    }
    std::vector<TextRecord>& records = file->records;
    if (records.empty()) {
        tell_skipped(s, *file);
        s.tell("Във файла \"" + path.filename().string() + "\" няма нито един пълен запис (8 елемента).", kTitle);
        return;
    }
    // Everything that takes memory comes first: when it runs short the list
    // and the fields stay as they were.
    std::vector<std::string> names;
    names.reserve(records.size());
    for (const TextRecord& r : records) names.push_back(r[0]);
    std::string chosen_name = path.string();
    Fields fields = s.fields;
    fill_fields(fields, records[0]);
    records_part(s).CommonDialog1.swap(chosen_name);
    s.List1_items.swap(names);
    records_part(s).List1_records.swap(records);
    std::swap(s.fields, fields);
    s.List1_visible = true;
    tell_skipped(s, *file);
    if (file->not_listed > 0) s.tell(not_listed_message(file->not_listed), kTitle);
    if (file->leftover_items > 0) s.tell(leftover_message(file->leftover_items), kTitle);
}

std::string select_text_record(Session& s, int n, bool twice) {
    if (n < 0 || n >= static_cast<int>(s.List1_items.size()))
        return "the list has " + std::to_string(s.List1_items.size()) + " lines; there is no line " +
               std::to_string(n);
    const auto at = static_cast<std::size_t>(n);
    const std::vector<TextRecord>& records = records_part(s).List1_records;
    if (at < records.size()) fill_fields(s.fields, records[at]);
    if (twice) s.List1_visible = false;
    return {};
}

namespace {

// The line end a file already uses, so that an added record matches it; a
// file without one gets CR LF.
std::string line_end_of(std::string_view text) {
    const std::size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos) return kCrLf;
    if (text[at] == '\n') return "\n";
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

}  // namespace

void save_txtfile(Session& s) {
    // Only what a chart command would take is stored.
    if (!read_checked_data(s)) return;
    FileRequest q;
    q.title = "Добави към TXT файл";
    q.filter = "TXT файл (*.txt)";
    q.default_name = last_file_or_folder(s);
    q.save = true;
    q.append = true;
    const std::optional<std::string> chosen = s.ask_file(q);
    if (!chosen || chosen->empty()) return;
    std::filesystem::path path(*chosen);
    if (path.is_relative()) path = s.workdir / path;
    std::string why;
    std::optional<std::string> record = format_text_record(s.fields, why);
    if (!record) {
        s.tell(why, kTitle);
        return;
    }
    if (trim_blanks(s.fields.Text11).empty()) {
        s.tell("Името е празно: запис без име не се добавя във файла.", kTitle);
        return;
    }
    // The record is fitted to the file as it is under the lock: its
    // encoding, its line ends, a last line without one.  Other programs
    // adding to the same file meanwhile wait, and what they add stays.
    std::string refused;
    why = append_file_locked(path, kMaxRecordFileBytes, [&](std::string_view old) -> std::optional<std::string> {
        std::string more = *record;
        if (detect_text_encoding(old) == TextEncoding::Cp1251) {
            std::optional<std::string> converted = to_cp1251(more);
            if (!converted) {
                refused = "Името съдържа букви, които кодировката на файла (Windows-1251) няма; записът не е добавен.";
                return std::nullopt;
            }
            more = std::move(*converted);
        }
        const std::string line_end = line_end_of(old);
        more.replace(more.size() - 2, 2, line_end);  // it was made with CR LF
        if (!old.empty() && !is_line_end(old.back())) more.insert(0, line_end);
        return more;
    });
    if (!refused.empty())
        s.tell(refused, kTitle);
    else if (!why.empty())
        s.tell("Файлът \"" + path.string() + "\" не може да бъде записан: " + why, kTitle);
}
