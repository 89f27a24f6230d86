// Text forms of angles, times and dates, as shown and typed in the dialogs and
// panels. Formatters write a terminated string into the caller's buffer
// (truncated to its size) and return it. Parsers never fail: what does not
// convert keeps its default.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kernel/angle.h"
#include "kernel/calendar.h"

namespace nocturo {

// Ample for every text form (the longest is 13 bytes with the degree sign).
inline constexpr std::size_t kTextFormBufferSize = 40;

// The degree sign as this platform writes it (UTF-8).
inline constexpr const char* kDegreeSign = "\xC2\xB0";

char* formatDegreesMinutes(const Angle& angle, char* buffer, std::size_t size);
char* formatSignedDegreesMinutes(const Angle& angle, char* buffer, std::size_t size,
                                 const char* letters);
char* formatTimeOfDay(const Angle& time, char* buffer, std::size_t size);
char* formatDate(const DateTime& instant, char* buffer, std::size_t size);

std::string formatDegreesMinutes(const Angle& angle);
std::string formatSignedDegreesMinutes(const Angle& angle, const char* letters);
std::string formatTimeOfDay(const Angle& time);
std::string formatDate(const DateTime& instant);

// Every byte outside 32..122 becomes a blank.
void sanitizeText(std::string& text);
void sanitizeText(char* text);

// ASCII letters in lower case, every other byte as it is, whatever the
// locale: city names, file endings and fixed flag values compare this way.
inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string lowerAscii(std::string_view text);
// Whether text ends with ending, without regard to ASCII case.
bool endsWithNoCase(std::string_view text, std::string_view ending);

// A field of a CSV row: as it is, or in double quotes (inner quotes doubled)
// when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text);

Angle& parseDegreesMinutes(Angle& angle, std::string text);
Angle& parseSignedDegreesMinutes(Angle& angle, std::string text, char negativeLetter);

// What a typed latitude or longitude says. Read after cleaning (so the degree
// sign, in any encoding, is a blank): degrees; then either a hemisphere
// letter, or minutes with an optional minute mark "'" and then an optional
// letter. A letter counts in either case, glued to the number or after
// blanks. A leading minus makes the whole angle negative ("-33 52" is
// 33 deg 52' south); where a letter is given as well, the letter decides.
struct SignedAngleText {
    bool hasDegrees = false;
    bool hasMinutes = false;
    bool minus = false;   // the degrees were written with a minus sign
    char letter = 0;      // the hemisphere letter read, upper case, or 0
    bool letterNegative = false;  // it is the south or west letter
    double degrees = 0.0;  // as written, sign included
    double minutes = 0.0;
    std::size_t end = 0;  // offset of the first character not read
    // Signed degrees, north and east positive.
    double value() const;
};

// letters: the negative and the positive letter, "SN" or "WE".
SignedAngleText readSignedDegreesMinutes(const std::string& text, const char* letters);
Angle& parseTimeOfDay(Angle& time, const std::string& text);
double& parseDate(double& dayNumber, const std::string& text);

// The date parser's reading of "%d/%d/%d" or "%d-%d-%d" (the second
// separator as the first; a leading minus is the year's sign), each part
// clamped to 16 bits; parts that do not convert keep 1.
CivilDate scanDate(const std::string& text);

}  // namespace nocturo
