// The seven input boxes and the name field, as typed, and every reading of
// them: the check, the numbers, and the moment within the ephemeris.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "chart/moment.h"

struct Session;

// The seven input boxes and the name field, as typed.
struct Fields {
    std::string Text11;  // name
    std::string Text2;   // year
    std::string Text3;   // month
    std::string Text4;   // day
    std::string Text5;   // local time, hours.minutes
    std::string Text6;   // zone, whole hours, east negative
    std::string Text7;   // longitude, degrees.minutes, east negative
    std::string Text8;   // latitude, degrees.minutes, north positive
};

FieldData read_data(const Fields& f);

// A field's number as `leading_number` reads it (blanks skipped, optional
// sign, digits, one '.', decimals), with what a check needs to know.
struct FieldNumber {
    bool has_number = false;  // at least one digit
    bool finite = true;       // not too large for a Double
    bool rest_blank = true;   // nothing but blanks after the number
    double value = 0;
    std::string fraction;     // the digits after '.'
};
FieldNumber scan_field(std::string_view text);

// The fields checked before they are read: "" when every field holds a value
// the commands can use, else one message naming the field and what is wrong.
// Each field (the name aside) holds one number and nothing but blanks after
// it; a month 1..12 and a day the month has (5..14 October 1582 never were);
// minutes below 60 in the time and the place; an hour 0..23; latitude within
// +-90 but not at a pole, longitude within +-180, zone within +-14.
// `field_at_fault`, when given, gets the field the message names: 0..6 for
// year, month, day, hour, zone, longitude, latitude (Text2..Text8), -1 for none.
std::string check_fields(const Fields& f, int* field_at_fault = nullptr);

// Every command that reads the fields reads them here: the check above and
// then the chart moment within the ephemeris.  On a fault the session is
// told why and nothing is returned; the command then changes nothing.
std::optional<FieldData> read_checked_data(Session& s);

inline constexpr const char* kFieldErrorTitle = "Грешни данни";
inline constexpr const char* kMomentOutOfRangeMessage =
    "Моментът е извън обхвата на ефемеридата (от 3000 г. пр.н.е. до 3000 г.): нищо не е изчислено.";

