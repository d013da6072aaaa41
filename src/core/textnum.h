// Numbers to text and text to numbers, as the listings and fields use them.
// None of them depends on the process locale: '.' is the decimal point even
// where the desktop's language writes a comma.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// Format(value, mask): "0" a digit always shown, "#" a digit shown when
// significant, "." the decimal point, any other character copied.  The last
// digit is rounded half away from zero on the exact binary value; integer
// digits beyond the mask are all shown.
std::string format_mask(double value, std::string_view mask);

// Appends what format_mask(value, "00..0") with `min_digits` (1 or more)
// zeros gives, without building strings: the listings format hundreds of
// cells a chart.
void append_whole(std::string& out, double value, int min_digits);
// "17-03-1963": the tables' date, through append_whole.
void append_date(std::string& out, int day, int month, int year);

// The leading decimal number of a text: blanks skipped, optional sign, digits,
// '.' and decimals; 0 when the text starts with no number.
double leading_number(std::string_view text);

// Round half to even into a 16-bit Integer (saturating at its limits).
int to_integer16(double x);

// Plain decimal text of a Double with a leading blank in place of a plus sign
// (15 significant digits, no trailing zeros).
std::string plain_number(double x);

// An input-box answer as a number: the whole text (surrounding blanks aside)
// must be one finite decimal number, '.' or ',' as decimal point, with an
// optional exponent ("5.7e-05").  nullopt for anything else, the empty answer
// of Cancel included.
std::optional<double> parse_answer(std::string_view text);

// The toolkit's default number-to-text form (up to 15 significant digits, no
// leading blank), used for default answers.
std::string default_number_text(double x);

// printf's "%.<digits>g" as it writes in the C locale.
std::string general_number(double x, int digits);

// The text without the blanks and tabs around it.
std::string trim_blanks(std::string_view text);

// CR LF, the line end of every pane and table.
inline constexpr const char* kCrLf = "\r\n";

// Length of the well-formed UTF-8 sequence at `i` of `s`, 0 when there is
// none: a stray continuation byte, a sequence cut short, an overlong form, a
// surrogate or a code point past U+10FFFF.
std::size_t utf8_sequence_length(std::string_view s, std::size_t i);
