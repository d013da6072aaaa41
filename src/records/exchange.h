// Birth data in and out of the person store in the formats other programs
// use: AAF (the astrological exchange format) and CSV (RFC 4180).  No Qt here:
// the window and zodikon-cli share all of it.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/records.h"

struct Session;
struct Fields;

// ---- Text encodings ----------------------------------------------------------

// Windows-1252 to UTF-8; its five unassigned bytes become U+FFFD.
std::string cp1252_to_utf8(std::string_view bytes);

// ---- AAF ------------------------------------------------------------------------

// One record of an AAF file: the fields of its #A93 and #B93 chunks as
// written (blanks around them removed), "*" where the file says unknown.
struct AafRecord {
    std::vector<std::string> a93;  // name, first name, sex, date, time, place, country
    std::vector<std::string> b93;  // Julian day (UT), latitude, longitude, zone, summer time
    std::string group;             // #ZKGRP, this program's own chunk
    bool has_group = false;
    bool has_b93 = false;
    int line = 0;  // where its #A93 starts, from 1
};
// The records of an AAF text (UTF-8): chunks start with '#' at the start of a
// line and run on over the lines that do not; "#:" and every chunk but #A93,
// #B93 and #ZKGRP are skipped.
std::vector<AafRecord> parse_aaf(std::string_view text);

// A record as a new row of the store, or why it cannot be one.  `note` gets
// a remark the user should read (a zone that is not whole hours, stored as
// Universal Time).
std::optional<PersonRow> aaf_record_row(const AafRecord& a, const std::string& default_group, std::string& why,
                                        std::string& note);
// A row as an AAF record (#A93, #B93, #ZKGRP when it has a group), CR LF line
// ends; nullopt and why when the row's cells are not a chart the fields take.
std::optional<std::string> format_aaf_record(const PersonRow& r, std::string& why);

// ---- CSV (RFC 4180) -------------------------------------------------------------

// One field as RFC 4180 writes it: quoted, quotes doubled, when it holds a
// comma, a quote or a line end.
std::string csv_field(std::string_view text);
// Fields to one line ending in CR LF.
std::string csv_line(const std::vector<std::string>& fields);

// Reads CSV records one at a time from `more` (which appends the next bytes
// to its argument and returns false at the end).  A record may span lines
// inside quotes; CR LF, LF and CR end a record.  A record longer than
// `max_bytes` is an error.
class CsvReader {
public:
    using Source = std::function<bool(std::string&)>;
    CsvReader(Source more, std::size_t max_bytes) : more_(std::move(more)), max_bytes_(max_bytes) {}
    // The next record; nullopt at the end.  `error` is set (and the rest of
    // that record skipped) for a record past the limit or a quote left open
    // at the end.
    std::optional<std::vector<std::string>> next(std::string& error);

private:
    bool fill();
    Source more_;
    std::size_t max_bytes_;
    std::string buf_;
    std::size_t at_ = 0;
    bool end_ = false;
    int records_ = 0;
};
// Every record of a CSV text (a byte-order mark skipped); nullopt and why
// when it is not CSV.
std::optional<std::vector<std::vector<std::string>>> parse_csv(std::string_view text, std::string& why);

// The store's rows as CSV: a byte-order mark (so that spreadsheets take the
// text as UTF-8), the header row of the grid's Bulgarian headers, the cells.
std::string person_rows_csv(const std::vector<const PersonRow*>& rows);

// ---- Import and export ---------------------------------------------------------------

// What an import did, for the message after it.
struct ImportReport {
    int stored = 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> skipped;  // why, and the names
    std::vector<std::string> notes;                                          // names stored as UT
    int skipped_count() const;
    std::string message(const std::string& file) const;
};

// Reads `file` (UTF-8, else Windows-1252, within the record files' limits)
// and stores every usable record as a new row of `store` in one transaction.
// Empty on success (`report` says what was stored and skipped), else why
// nothing was stored.
std::string import_aaf_file(const std::filesystem::path& file, const std::filesystem::path& store,
                            ImportReport& report);
// The same for a CSV file with a header row of the grid's headers or of the
// stored column names.
std::string import_csv_file(const std::filesystem::path& file, const std::filesystem::path& store,
                            ImportReport& report);

// Writes `rows` to `file` with the atomic writer; `written` and `skipped`
// count them (rows the fields would refuse have no Julian day and are not
// written to AAF).
std::string export_aaf_file(const std::filesystem::path& file, const std::vector<const PersonRow*>& rows,
                            int& written, std::vector<std::string>& skipped);
std::string export_csv_file(const std::filesystem::path& file, const std::vector<const PersonRow*>& rows);

// The store ready for new rows: made when missing, its table set up.
std::string ready_person_store(const std::filesystem::path& store);

// ---- Commands ----------------------------------------------------------------------

// Batch: `import aaf FILE`, `import csv FILE`, `export aaf FILE [GROUP]`,
// `export csv FILE [GROUP]`.  FILE relative to the working folder.  Empty on
// success (the message goes to the user), else why it failed.
std::string batch_import(Session& s, const std::string& format, const std::string& file);
std::string batch_export(Session& s, const std::string& format, const std::string& file, const std::string* group);

// The record window's menu: the file asked for, the rows shown exported or
// the file's rows stored and the grid read again.
void person_import_aaf(Session& s);
void person_export_aaf(Session& s);
void person_import_csv(Session& s);
void person_export_csv(Session& s);
