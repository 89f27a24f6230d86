#include "kernel/textforms.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace nocturo {

namespace {

bool isScanSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The "%lf" conversion itself, so that what a number swallows (white space,
// "1e", "0x", "nan", "inf") is exactly what the C library's scanf takes.
// Returns false (and leaves value alone) when nothing converts.
bool scanDouble(const char*& p, double& value) {
    double v = 0.0;
    int used = 0;
    if (std::sscanf(p, "%lf%n", &v, &used) != 1) return false;
    value = v;
    p += used;
    return true;
}

// The "%d" conversion, saturating instead of overflowing, clamped to 16 bits.
bool scanInt16(const char*& p, std::int16_t& value) {
    const char* q = p;
    while (isScanSpace(*q)) ++q;
    bool negative = false;
    if (*q == '+' || *q == '-') {
        negative = *q == '-';
        ++q;
    }
    if (*q < '0' || *q > '9') return false;
    std::int64_t v = 0;
    while (*q >= '0' && *q <= '9') {
        if (v < 1000000) v = v * 10 + (*q - '0');
        ++q;
    }
    value = clampToInt16(negative ? -v : v);
    p = q;
    return true;
}

bool matchLiteral(const char*& p, char c) {
    if (*p != c) return false;
    ++p;
    return true;
}

}  // namespace

char* formatDegreesMinutes(const Angle& angle, char* buffer, std::size_t size) {
    const std::int32_t v = angle.arcSeconds;
    const std::int32_t d = v / 3600;
    const double m = (v - d * 3600) / 60.0;
    std::snprintf(buffer, size, "%d%s %3.1f'", d, kDegreeSign, m);
    return buffer;
}

char* formatSignedDegreesMinutes(const Angle& angle, char* buffer, std::size_t size,
                                 const char* letters) {
    std::int32_t s = angle.signedArcSeconds();
    char letter;
    if (s < 0) {
        letter = letters[0];
        s = -s;
    } else {
        letter = letters[1];
    }
    const std::int32_t d = s / 3600;
    const double m = (s - d * 3600) / 60.0;
    std::snprintf(buffer, size, "%d%s %3.1f' %c", d, kDegreeSign, m, letter);
    return buffer;
}

char* formatTimeOfDay(const Angle& time, char* buffer, std::size_t size) {
    const std::int32_t total = (time.arcSeconds + 7) / 15;
    const std::int32_t h = total / 3600;
    const std::int32_t m = (total - h * 3600) / 60;
    const std::int32_t s = total - h * 3600 - m * 60;
    std::snprintf(buffer, size, "%d:%02d:%02d", h, m, s);
    return buffer;
}

char* formatDate(const DateTime& instant, char* buffer, std::size_t size) {
    const CivilDate d = toDate(instant);
    std::snprintf(buffer, size, "%d/%d/%d", d.year, d.month, d.day);
    return buffer;
}

std::string formatDegreesMinutes(const Angle& angle) {
    char b[kTextFormBufferSize];
    return formatDegreesMinutes(angle, b, sizeof b);
}

std::string formatSignedDegreesMinutes(const Angle& angle, const char* letters) {
    char b[kTextFormBufferSize];
    return formatSignedDegreesMinutes(angle, b, sizeof b, letters);
}

std::string formatTimeOfDay(const Angle& time) {
    char b[kTextFormBufferSize];
    return formatTimeOfDay(time, b, sizeof b);
}

std::string formatDate(const DateTime& instant) {
    char b[kTextFormBufferSize];
    return formatDate(instant, b, sizeof b);
}

void sanitizeText(char* text) {
    for (char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<signed char>(*p);
        if (c < 32 || c > 122) *p = ' ';
    }
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

bool endsWithNoCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (lowerAscii(tail[i]) != lowerAscii(ending[i])) return false;
    }
    return true;
}

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void sanitizeText(std::string& text) {
    for (char& ch : text) {
        const auto c = static_cast<signed char>(ch);
        // An embedded NUL ends the text a C reader would see; keep it so.
        if (c == 0) break;
        if (c < 32 || c > 122) ch = ' ';
    }
}

Angle& parseDegreesMinutes(Angle& angle, std::string text) {
    sanitizeText(text);
    double d = 0.0;
    double m = 0.0;
    const char* p = text.c_str();
    if (scanDouble(p, d)) scanDouble(p, m);
    angle.setArcSeconds((d + m / 60.0) * 3600.0);
    return angle;
}

namespace {

char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isHemisphereLetter(char c, const char* letters) {
    return c != '\0' && (upperCase(c) == letters[0] || upperCase(c) == letters[1]);
}

// A number as "%lf" reads it, except that an exponent mark with no exponent
// ("79E", which scanf swallows whole) is given back when it is a hemisphere
// letter, so that "79E" reads as 79 east.
bool scanNumberBeforeLetter(const char*& p, double& value, const char* letters) {
    const char* q = p;
    if (!scanDouble(q, value)) return false;
    if (q > p && (q[-1] == 'e' || q[-1] == 'E') && isHemisphereLetter(q[-1], letters)) --q;
    p = q;
    return true;
}

const char* skipScanSpace(const char* p) {
    while (isScanSpace(*p)) ++p;
    return p;
}

}  // namespace

double SignedAngleText::value() const {
    const double magnitude = minus ? std::fabs(degrees) + std::fabs(minutes) / 60.0
                                   : degrees + minutes / 60.0;
    if (letter == 0) return minus ? -magnitude : magnitude;
    // The letter decides the side, whatever signs the numbers carry.
    return letterNegative ? -std::fabs(magnitude) : std::fabs(magnitude);
}

SignedAngleText readSignedDegreesMinutes(const std::string& input, const char* letters) {
    SignedAngleText r;
    std::string text = input;
    sanitizeText(text);
    const char* const start = text.c_str();
    const char* p = start;
    const bool minus = *skipScanSpace(p) == '-';
    if (!scanNumberBeforeLetter(p, r.degrees, letters)) return r;
    r.hasDegrees = true;
    r.minus = minus;
    const auto takeLetter = [&](const char* q) {
        if (!isHemisphereLetter(*q, letters)) return false;
        r.letter = upperCase(*q);
        r.letterNegative = r.letter == letters[0];
        p = q + 1;
        return true;
    };
    // A letter right after the degrees: no minutes.
    if (!takeLetter(skipScanSpace(p))) {
        const char* q = p;
        if (scanNumberBeforeLetter(q, r.minutes, letters)) {
            r.hasMinutes = true;
            p = q;
            q = skipScanSpace(p);
            if (*q == '\'') p = q + 1;
            takeLetter(skipScanSpace(p));
        }
    }
    r.end = static_cast<std::size_t>(p - start);
    return r;
}

Angle& parseSignedDegreesMinutes(Angle& angle, std::string text, char negativeLetter) {
    const char positive = negativeLetter == 'S' ? 'N' : negativeLetter == 'W' ? 'E' : '\0';
    const char letters[3] = {negativeLetter, positive, '\0'};
    angle.setArcSeconds(readSignedDegreesMinutes(text, letters).value() * 3600.0);
    return angle;
}

Angle& parseTimeOfDay(Angle& time, const std::string& text) {
    double h = 0.0;
    double m = 0.0;
    double s = 0.0;
    const char* p = text.c_str();
    if (scanDouble(p, h) && matchLiteral(p, ':') && scanDouble(p, m) && matchLiteral(p, ':')) {
        scanDouble(p, s);
    }
    time.setArcSeconds(s * 15.0 + m * 900.0 + h * 54000.0);
    return time;
}

CivilDate scanDate(const std::string& text) {
    CivilDate date{1, 1, 1};
    const char* p = text.c_str();
    if (!scanInt16(p, date.year)) return date;
    // "Y/M/D", or the ISO order with hyphens, "Y-M-D"; a minus before the
    // year is still its sign ("-500-3-15" is 15 March of the year -500).
    const char separator = *p == '-' ? '-' : '/';
    if (matchLiteral(p, separator) && scanInt16(p, date.month) && matchLiteral(p, separator)) {
        scanInt16(p, date.day);
    }
    return date;
}

double& parseDate(double& dayNumber, const std::string& text) {
    const CivilDate d = scanDate(text);
    dayNumber = dayNumberFromDate(d.year, d.month, d.day);
    return dayNumber;
}

}  // namespace nocturo
