#include "kernel/textforms.h"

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

Angle& parseSignedDegreesMinutes(Angle& angle, std::string text, char negativeLetter) {
    char rest[4] = {' ', ' ', ' ', '\0'};
    sanitizeText(text);
    double d = 0.0;
    double m = 0.0;
    const char* p = text.c_str();
    if (scanDouble(p, d) && scanDouble(p, m) && *p != '\0') {
        // Everything after the minutes, of which only the first three count.
        std::size_t n = 0;
        for (; n < 3 && p[n] != '\0'; ++n) rest[n] = p[n];
        if (n < 3) rest[n] = '\0';
    }
    const bool negative = negativeLetter == rest[0] || negativeLetter == rest[1] ||
                          negativeLetter == rest[2];
    double value = d + m / 60.0;
    if (negative) value = -value;
    angle.setArcSeconds(value * 3600.0);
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
    if (scanInt16(p, date.year) && matchLiteral(p, '/') && scanInt16(p, date.month) &&
        matchLiteral(p, '/')) {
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
