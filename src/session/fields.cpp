/*
 * Turns the typed fields into numbers and judges whether they can be used. `check_fields` first
 * scans the text of the seven boxes with `scan_field`, converts them together through `read_data`,
 * and then tests the ranges; the first fault found ends the check. `read_data` reports no fault
 * itself, so a command has to run the check before it relies on the numbers. Times and coordinates
 * are typed with minutes after the point and become decimal here.
 */
#include "session/fields.h"

#include <charconv>
#include <cmath>

#include "core/ephemeris.h"
#include "core/textnum.h"

namespace {
double signed_sexagesimal(double x) {
    // The sign is set aside so that the minutes add to the size on either side of zero: -23.30
    // gives 23 + 0.30 / 0.6 = 23.5, then -23.5.
    const double a = std::fabs(x);
    const double sign = x > 0 ? 1 : (x < 0 ? -1 : 0);
    return (Int(a) + (a - Int(a)) / 0.6) * sign;
}
}  // namespace

FieldData read_data(const Fields& f) {
    FieldData d;
    d.yy = to_integer16(leading_number(f.Text2));
    d.mm = to_integer16(leading_number(f.Text3));
    d.dd = to_integer16(leading_number(f.Text4));
    d.tgr = sexagesimal_to_decimal(leading_number(f.Text5));
    d.zone = to_integer16(leading_number(f.Text6));
    // Longitude is kept in hours, 15 degrees to the hour: 30.00 becomes 2.
    d.psi = signed_sexagesimal(leading_number(f.Text7)) / 15;
    d.fi = signed_sexagesimal(leading_number(f.Text8));
    return d;
}

FieldNumber scan_field(std::string_view text) {
    FieldNumber n;
    std::string s;
    bool seen_dot = false, seen_sign = false;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Blanks are skipped inside the number too, so "19 84" reads as 1984.
        if (c == ' ' || c == '\t') continue;
        if ((c == '-' || c == '+') && !seen_sign && !n.has_number && !seen_dot) {
            seen_sign = true;
            // A plus is taken but not copied, since `std::from_chars` accepts no leading plus.
            if (c == '-') s += c;
        } else if (c >= '0' && c <= '9') {
            n.has_number = true;
            s += c;
            if (seen_dot) n.fraction += c;
        } else if (c == '.' && !seen_dot) {
            seen_dot = true;
            s += c;
        } else {
            break;
        }
    }
    // True only if nothing stopped the loop: "12.30.5" stops at the second point and leaves this
    // false.
    n.rest_blank = i == text.size();
    if (n.has_number) {
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n.value);
        // A number too large for a double comes back as an error code, with `value` left at 0.
        n.finite = ec == std::errc() && std::isfinite(n.value);
    }
    return n;
}

namespace {

// Minutes of 60 or more after the point: ".6", ".60" .. ".99".
bool minutes_too_large(const std::string& fraction) {
    // Compared as text, so binary rounding cannot shift the limit: "6" becomes "60" and is too
    // large, "599" is cut to "59" and passes.
    std::string two = fraction.substr(0, 2);
    while (two.size() < 2) two += '0';
    return two >= "60";
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string check_fields(const Fields& f, int* field_at_fault) {
    // Which field a message names, for callers that show the fields otherwise.
    const auto at = [field_at_fault](int i, std::string why) {
        if (field_at_fault) *field_at_fault = i;
        return why;
    };
    if (field_at_fault) *field_at_fault = -1;
    struct Field {
        const std::string* text;
        const char* name;
    };
    const Field fields[] = {{&f.Text2, "Година"}, {&f.Text3, "Месец"},           {&f.Text4, "Ден"},
                            {&f.Text5, "Час"},    {&f.Text6, "Зона"},            {&f.Text7, "Географска дължина"},
                            {&f.Text8, "Географска ширина"}};
    FieldNumber n[7];
    for (int i = 0; i < 7; ++i) {
        const std::string field = std::string("Полето \"") + fields[i].name + "\"";
        n[i] = scan_field(*fields[i].text);
        if (!n[i].has_number) return at(i, field + " не съдържа число: " + quoted(*fields[i].text) + ".");
        if (!n[i].rest_blank)
            return at(i, field + ": след числото може да има само интервали: " + quoted(*fields[i].text) + ".");
        if (!n[i].finite) return at(i, field + ": числото е твърде голямо: " + quoted(*fields[i].text) + ".");
    }
    const FieldData d = read_data(f);
    // The month is settled first, because the day tests and their message rely on it.
    if (d.mm < 1 || d.mm > 12)
        return at(1, "Полето \"Месец\": месецът трябва да е от 1 до 12, а е " + std::to_string(d.mm) + ".");
    if (d.yy == 1582 && d.mm == 10 && d.dd >= 5 && d.dd <= 14)
        return at(2, "Полето \"Ден\": дните от 5 до 14 октомври 1582 г. не съществуват (след 4 октомври идва 15 "
                     "октомври).");
    if (!date_exists(d.dd, d.mm, d.yy))
        return at(2, "Полето \"Ден\": месец " + std::to_string(d.mm) + " на " + std::to_string(d.yy) + " г. има " +
                         std::to_string(days_in_month(d.mm, d.yy)) + " дни, няма ден " + std::to_string(d.dd) + ".");
    // The hour as typed, not the decimal one: 23.59 is compared as 23.59, and its minutes are
    // tested next.
    const double hour = n[3].value;
    if (hour < 0 || hour >= 24)
        return at(3, "Полето \"Час\": часът трябва да е от 00.00 до 23.59: " + quoted(f.Text5) + ".");
    for (int i : {3, 5, 6})
        if (minutes_too_large(n[i].fraction))
            return at(i, std::string("Полето \"") + fields[i].name + "\": минутите трябва да са под 60: " +
                             quoted(*fields[i].text) + ".");
    if (d.zone < -14 || d.zone > 14)
        return at(4, "Полето \"Зона\": зоната трябва да е от -14 до 14 часа: " + quoted(f.Text6) + ".");
    // Undoes the division by 15 in `read_data`, so that degrees are compared.
    if (std::fabs(d.psi * 15) > 180)
        return at(5, "Полето \"Географска дължина\": дължината трябва да е от -180 до 180 градуса: " +
                         quoted(f.Text7) + ".");
    if (std::fabs(d.fi) > 90)
        return at(6, "Полето \"Географска ширина\": ширината трябва да е от -90 до 90 градуса: " + quoted(f.Text8) +
                         ".");
    if (std::fabs(d.fi) == 90)
        return at(6, "Полето \"Географска ширина\": на полюса (ширина 90 градуса) домовете не са определени.");
    return "";
}
