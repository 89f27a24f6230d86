#include "kernel/calendar.h"

#include <cmath>
#include <ctime>

namespace nocturo {

namespace {

ClockReader& clockReader() {
    static ClockReader reader;
    return reader;
}

// The zone's standard offset at t: t's own when it is not on summer time,
// else that of a day about half a year away that is not (summer time covers
// less than half a year everywhere); one hour less when none is found.
long standardOffsetAt(std::time_t t, const std::tm& at) {
    if (at.tm_isdst <= 0) return at.tm_gmtoff;
    constexpr std::time_t kDay = 86400;
    for (const std::time_t days : {182, -182, 150, -150, 210, -210, 120, -120, 240, -240}) {
        const std::time_t probe = t + days * kDay;
        std::tm other{};
        if (localtime_r(&probe, &other) != nullptr && other.tm_isdst == 0) return other.tm_gmtoff;
    }
    return at.tm_gmtoff - 3600;
}

ClockReading systemClock() { return clockReadingAt(static_cast<std::int64_t>(std::time(nullptr))); }

}  // namespace

void setClockReader(ClockReader reader) { clockReader() = std::move(reader); }

ClockReading readClock() {
    const ClockReader& r = clockReader();
    return r ? r() : systemClock();
}

ClockReading clockReadingAt(std::int64_t secondsSinceEpoch) {
    // The zone may have been changed since the last reading (TZ).
    tzset();
    const auto t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    ClockReading c;
    if (localtime_r(&t, &local) == nullptr) return c;
    c.year = local.tm_year + 1900;
    c.month = local.tm_mon + 1;
    c.day = local.tm_mday;
    c.hour = local.tm_hour;
    c.minute = local.tm_min;
    c.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second reads as :59
    c.utcOffsetSeconds = static_cast<int>(local.tm_gmtoff);
    c.summerTime = local.tm_isdst > 0;
    c.standardOffsetSeconds = static_cast<int>(standardOffsetAt(t, local));
    return c;
}

DateTime clockGreenwichInstant() {
    const ClockReading c = readClock();
    DateTime local;
    local.dayNumber =
        dayNumberFromDate(clampToInt16(c.year), clampToInt16(c.month), clampToInt16(c.day));
    local.timeOfDay.setArcSeconds(c.second * 15.0 + c.minute * 900.0 + c.hour * 54000.0);
    return toUniversal(local, 0, c.utcOffsetSeconds / 3600.0);
}

std::int16_t clockDaylightSavingFor(double zoneHours) {
    if (!std::isfinite(zoneHours) || std::fabs(zoneHours) > 48.0) return 0;
    const ClockReading c = readClock();
    // Zones compared to the minute: a zone of 5.5 hours is 330 minutes.
    const long zoneMinutes = std::lround(zoneHours * 60.0);
    return c.summerTime && zoneMinutes * 60 == c.standardOffsetSeconds ? 1 : 0;
}

double dayNumberFromDate(std::int16_t year, std::int16_t month, std::int16_t day) {
    std::int32_t y = year;
    std::int32_t m = month;
    const std::int32_t d = day;
    if (m < 3) {
        y -= 1;
        m += 12;
    }
    const auto a = static_cast<std::int32_t>(std::floor(365.25 * y));
    std::int32_t j = a + static_cast<std::int32_t>(std::floor(30.6001 * (m + 1))) + d;
    if (y > 1582 || (y == 1582 && (m > 10 || (m == 10 && d >= 15)))) {
        const std::int32_t c = y / 100;
        j = j + 2 - c + c / 4;
    }
    return j + 1720994.5;
}

namespace {
// The whole part of a day-number quantity, rounded down, in 64 bits and
// bounded to +-2^53, so that no later step overflows whatever the day number.
// For the positive day numbers from 4713 BC on this is plain truncation; rounding
// down keeps the dates before then (which a dialog accepts) the inverse of
// dayNumberFromDate, whose floors round down too.
std::int64_t wholePart(double v) {
    constexpr double kBound = 9007199254740992.0;
    if (std::isnan(v)) return 0;
    if (v >= kBound) return static_cast<std::int64_t>(kBound);
    if (v <= -kBound) return -static_cast<std::int64_t>(kBound);
    return static_cast<std::int64_t>(std::floor(v));
}
}  // namespace

CivilDate toDate(const DateTime& instant) {
    const double t = instant.dayNumber + 0.5;
    const std::int64_t z = wholePart(t);
    const double f = t - static_cast<double>(z);
    std::int64_t a = z;
    if (z > 2299160) {
        const std::int64_t alpha = wholePart((static_cast<double>(z) - 1867216.25) / 36524.25);
        a = z + 1 + alpha - alpha / 4;
    }
    const std::int64_t b = a + 1524;
    const std::int64_t c = wholePart((static_cast<double>(b) - 122.1) / 365.25);
    const std::int64_t dd = wholePart(365.25 * static_cast<double>(c));
    const std::int64_t e = wholePart(static_cast<double>(b - dd) / 30.6001);
    const std::int64_t de = wholePart(30.6001 * static_cast<double>(e));
    const std::int64_t day = wholePart(static_cast<double>(b - dd) + f - static_cast<double>(de));
    const std::int64_t month = e <= 13 ? e - 1 : e - 13;
    const std::int64_t year = month >= 3 ? c - 4716 : c - 4715;
    CivilDate date;
    date.year = clampToInt16(year);
    date.month = clampToInt16(month);
    date.day = clampToInt16(day);
    return date;
}

double todayDayNumber() {
    const ClockReading c = readClock();
    return dayNumberFromDate(clampToInt16(c.year), clampToInt16(c.month), clampToInt16(c.day));
}

void setClockTimeOfDay(Angle& timeOfDay) {
    const ClockReading c = readClock();
    timeOfDay.setArcSeconds(c.second * 15.0 + c.minute * 900.0 + c.hour * 54000.0);
}

void setHours(DateTime& instant, double h) {
    if (!std::isfinite(h)) h = 0.0;
    // Far-off hours (only from nonsense input) skip ahead by whole days at once,
    // so that no input can make this loop run for ages.
    constexpr double kLoopLimit = 24.0 * 100000.0;
    if (h < -kLoopLimit || h >= kLoopLimit) {
        const double days = std::floor(h / 24.0);
        h -= days * 24.0;
        instant.dayNumber += days;
        if (h < 0.0) h = 0.0;
        if (h >= 24.0) h = 0.0;
    }
    if (h < 0.0) {
        do {
            h += 24.0;
            instant.dayNumber -= 1.0;
        } while (h < 0.0);
    } else {
        while (h >= 24.0) {
            h -= 24.0;
            instant.dayNumber += 1.0;
        }
    }
    instant.timeOfDay.setArcSeconds(h * 54000.0);
}

DateTime toUniversal(const DateTime& local, std::int16_t daylightSaving, double zoneHours) {
    DateTime g = local;
    double h = local.timeOfDay.arcSeconds * kHoursPerArcSecond;
    if (daylightSaving != 0) h = h - 1.0;
    h = h - zoneHours;
    setHours(g, h);
    return g;
}

DateTime toLocal(const DateTime& greenwich, std::int16_t daylightSaving, double zoneHours) {
    DateTime l = greenwich;
    double h = greenwich.timeOfDay.arcSeconds * kHoursPerArcSecond + zoneHours;
    if (daylightSaving != 0) h = h + 1.0;
    setHours(l, h);
    return l;
}

Angle siderealTime(const DateTime& greenwich) {
    const double h = greenwich.timeOfDay.arcSeconds * kHoursPerArcSecond;
    const CivilDate date = toDate(greenwich);
    const double j0 = dayNumberFromDate(date.year, 1, 0);
    const std::int16_t n = clampToInt16(truncToInt32(greenwich.dayNumber - j0));
    const double s = 1.0027379092558308 * h + (0.06570982213993892 * n - 17.389402);
    Angle st;
    st.setArcSeconds(s * 54000.0);
    return st;
}

}  // namespace nocturo
