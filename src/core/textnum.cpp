#include "core/textnum.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// A checked decimal number (optional sign, digits, '.', optional exponent)
// as a finite Double; nullopt when it is out of range.
std::optional<double> decimal_value(std::string_view s) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Exact decimal digits of |value| rounded half away from zero to `decimals`
// places: returns the integer-part digits and the fraction digits.
void rounded_digits(double value, int decimals, std::string& int_part, std::string& frac_part) {
    // The exact binary value in decimal; 60 places are more than any mask needs
    // and keep the rounding decision exact for the magnitudes we print.
    const double a = std::isfinite(value) ? std::fabs(value) : 0.0;
    std::vector<char> buf(400);  // 309 integer digits at most, the point, 60 places
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, 60).ptr;
    std::string s(buf.data(), end);
    const auto dot = s.find('.');
    std::string ip = s.substr(0, dot);
    std::string fp = s.substr(dot + 1);
    std::string digits = ip + fp.substr(0, decimals);
    const bool round_up = fp[decimals] >= '5';
    if (round_up) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0) {
            if (digits[i] == '9') {
                digits[i] = '0';
                --i;
            } else {
                ++digits[i];
                break;
            }
        }
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    int_part = digits.substr(0, digits.size() - decimals);
    frac_part = digits.substr(digits.size() - decimals);
    // strip leading zeros of the integer part (keep none; the mask pads)
    std::size_t nz = 0;
    while (nz < int_part.size() && int_part[nz] == '0') ++nz;
    int_part.erase(0, nz);
}

}  // namespace

std::string format_mask(double value, std::string_view mask) {
    if (!std::isfinite(value)) value = 0;
    // Locate the placeholder run: from the first '0'/'#' to the last, with an
    // optional '.' inside it.
    const auto is_ph = [](char c) { return c == '0' || c == '#'; };
    std::size_t first = std::string_view::npos, last = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (is_ph(mask[i])) {
            if (first == std::string_view::npos) first = i;
            last = i;
        }
    }
    if (first == std::string_view::npos) return std::string(mask);
    std::string_view run = mask.substr(first, last - first + 1);
    const auto dot = run.find('.');
    std::string_view int_mask = dot == std::string_view::npos ? run : run.substr(0, dot);
    std::string_view frac_mask = dot == std::string_view::npos ? std::string_view{} : run.substr(dot + 1);
    int min_int = 0;
    for (char c : int_mask)
        if (c == '0') ++min_int;
    const int decimals = static_cast<int>(frac_mask.size());
    int min_frac = 0;
    for (char c : frac_mask)
        if (c == '0') ++min_frac;  // '0's come before '#'s in our masks

    std::string ip, fp;
    rounded_digits(value, decimals, ip, fp);
    while (static_cast<int>(fp.size()) > min_frac && fp.back() == '0') fp.pop_back();
    while (static_cast<int>(ip.size()) < min_int) ip.insert(ip.begin(), '0');
    const bool negative = value < 0 && (ip.find_first_not_of('0') != std::string::npos ||
                                        fp.find_first_not_of('0') != std::string::npos);
    std::string number = (negative ? "-" : "") + ip;
    if (dot != std::string_view::npos) number += "." + fp;

    std::string out(mask.substr(0, first));
    out += number;
    out += mask.substr(last + 1);
    return out;
}

void append_whole(std::string& out, double value, int min_digits) {
    // std::round rounds half away from zero on the exact binary value, as the
    // mask does; what is not a modest finite number takes the general path.
    if (!(std::fabs(value) < 1e15)) {
        out += format_mask(value, std::string(static_cast<std::size_t>(std::max(min_digits, 1)), '0'));
        return;
    }
    long long n = static_cast<long long>(std::round(value));
    if (n < 0) {
        out += '-';
        n = -n;
    }
    char digits[20];
    int len = 0;
    do {
        digits[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (int i = len; i < min_digits; ++i) out += '0';
    while (len > 0) out += digits[--len];
}

double leading_number(std::string_view text) {
    std::string s;
    bool seen_digit = false, seen_dot = false, seen_sign = false;
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        if ((c == '-' || c == '+') && !seen_sign && !seen_digit && !seen_dot) {
            seen_sign = true;
            s += c;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            seen_digit = true;
            s += c;
        } else if (c == '.' && !seen_dot) {
            seen_dot = true;
            s += c;
        } else {
            break;
        }
    }
    if (!seen_digit) return 0;
    const std::optional<double> v = decimal_value(s);
    return v ? *v : 0;
}

int to_integer16(double x) {
    if (!std::isfinite(x)) return 0;
    const double r = std::nearbyint(x);  // round half to even
    if (r > 32767) return 32767;
    if (r < -32768) return -32768;
    return static_cast<int>(r);
}

std::string plain_number(double x) {
    if (!std::isfinite(x)) x = 0;
    std::string s = general_number(x, 15);
    if (s == "-0") s = "0";
    return s[0] == '-' ? s : " " + s;
}

std::optional<double> parse_answer(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    std::string s(text.substr(b, e - b));
    if (s.empty()) return std::nullopt;
    bool digit = false;
    int dots = 0;
    std::size_t i = 0;
    if (s[0] == '-' || s[0] == '+') ++i;
    for (; i < s.size(); ++i) {
        char& c = s[i];
        if (c == ',') c = '.';
        if (c == '.') {
            if (++dots > 1) return std::nullopt;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            digit = true;
        } else {
            break;
        }
    }
    // An exponent, as the default answers themselves show very small or very
    // large numbers ("5.7e-05").
    if (digit && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        const std::size_t first = j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        if (j == first) return std::nullopt;
        i = j;
    }
    if (i != s.size()) return std::nullopt;
    if (!digit) return std::nullopt;
    return decimal_value(s);
}

std::string default_number_text(double x) {
    std::string s = plain_number(x);
    if (!s.empty() && s[0] == ' ') s.erase(0, 1);
    return s;
}

std::string general_number(double x, int digits) {
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, digits).ptr;
    return std::string(buf, end);
}

std::string trim_blanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t extra;
    unsigned cp, min;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) extra = 1, min = 0x80, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) extra = 2, min = 0x800, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) extra = 3, min = 0x10000, cp = c & 0x07;
    else return 0;
    if (i + extra >= s.size()) return 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return extra + 1;
}

void append_date(std::string& out, int day, int month, int year) {
    append_whole(out, day, 2);
    out += '-';
    append_whole(out, month, 2);
    out += '-';
    append_whole(out, year, 4);
}
