// CSV as RFC 4180 has it: fields separated by commas, records by CR LF (LF
// and CR taken too), a field in double quotes holding commas, line ends and
// doubled quotes.
#include "records/exchange.h"

std::string csv_field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string csv_line(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        out += csv_field(fields[i]);
    }
    return out + "\r\n";
}

bool CsvReader::fill() {
    if (end_) return false;
    if (at_ > 0) {
        buf_.erase(0, at_);
        at_ = 0;
    }
    const std::size_t before = buf_.size();
    if (!more_(buf_)) end_ = true;
    return buf_.size() > before || !end_;
}

std::optional<std::vector<std::string>> CsvReader::next(std::string& error) {
    error.clear();
    // A byte-order mark before the first record.
    if (records_ == 0 && at_ == 0) {
        while (buf_.size() < 3 && fill()) {
        }
        if (buf_.compare(0, 3, "\xEF\xBB\xBF") == 0) at_ = 3;
    }
    std::vector<std::string> fields(1);
    std::size_t bytes = 0;
    bool quoted = false, any = false, too_long = false;
    for (;;) {
        if (at_ >= buf_.size() && !fill()) {
            if (!any) return std::nullopt;
            ++records_;
            if (quoted) error = "кавичката в запис " + std::to_string(records_) + " не е затворена";
            if (too_long) error = "запис " + std::to_string(records_) + " е по-дълъг от " + std::to_string(max_bytes_) + " байта";
            return fields;
        }
        if (at_ >= buf_.size()) continue;
        const char c = buf_[at_++];
        any = true;
        if (++bytes > max_bytes_ && !too_long) {
            too_long = true;
            fields.assign(1, std::string());
        }
        if (quoted) {
            if (c == '"') {
                if (at_ >= buf_.size()) fill();
                if (at_ < buf_.size() && buf_[at_] == '"') {
                    ++at_;
                    if (!too_long) fields.back() += '"';
                } else {
                    quoted = false;
                }
            } else if (!too_long) {
                fields.back() += c;
            }
            continue;
        }
        if (c == '"' && fields.back().empty()) {
            quoted = true;
        } else if (c == ',') {
            if (!too_long) fields.emplace_back();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r') {
                if (at_ >= buf_.size()) fill();
                if (at_ < buf_.size() && buf_[at_] == '\n') ++at_;
            }
            ++records_;
            if (too_long) error = "запис " + std::to_string(records_) + " е по-дълъг от " + std::to_string(max_bytes_) + " байта";
            return fields;
        } else if (!too_long) {
            fields.back() += c;
        }
    }
}

std::optional<std::vector<std::vector<std::string>>> parse_csv(std::string_view text, std::string& why) {
    bool given = false;
    CsvReader reader(
        [&](std::string& buf) {
            if (given) return false;
            given = true;
            buf.append(text);
            return true;
        },
        text.size() + 1);
    std::vector<std::vector<std::string>> out;
    while (auto r = reader.next(why)) {
        if (!why.empty()) return std::nullopt;
        out.push_back(std::move(*r));
    }
    return out;
}

std::string person_rows_csv(const std::vector<const PersonRow*>& rows) {
    std::string out = "\xEF\xBB\xBF";
    out += csv_line(std::vector<std::string>(kPersonHeaders.begin(), kPersonHeaders.end()));
    for (const PersonRow* r : rows) out += csv_line(std::vector<std::string>(r->cells.begin(), r->cells.end()));
    return out;
}
