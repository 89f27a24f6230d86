// Instants as civil day numbers plus a time of day; calendar dates (Julian up to
// 4 October 1582, Gregorian from 15 October 1582), local and Greenwich time, and
// sidereal time.
#pragma once

#include <cstdint>
#include <functional>

#include "kernel/angle.h"

namespace nocturo {

struct DateTime {
    double dayNumber = 0.0;  // Julian Day number of the civil date at 0 h (ends in .5)
    Angle timeOfDay;         // 15 arc-seconds per second of time
};

struct CivilDate {
    std::int16_t year = 0;   // astronomical: year 0 is 1 BC
    std::int16_t month = 0;
    std::int16_t day = 0;
};

// The computer's clock: its local date and time, and the zone it reads them
// in. A reading that names no zone is from a computer on the default place's
// standard time (UTC-5, no summer time).
struct ClockReading {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int utcOffsetSeconds = -18000;       // local minus Greenwich, summer time included
    int standardOffsetSeconds = -18000;  // the zone's standard offset
    bool summerTime = false;             // the computer is on summer time now
};

// The system clock's reading. Tests replace the reader.
using ClockReader = std::function<ClockReading()>;
void setClockReader(ClockReader reader);  // an empty reader restores the real clock
ClockReading readClock();

// The reading of the instant `secondsSinceEpoch` (Unix time) through the
// process's time zone (TZ), as the real clock reads it.
ClockReading clockReadingAt(std::int64_t secondsSinceEpoch);

// The true instant of the clock's reading: its local time less its offset.
DateTime clockGreenwichInstant();

// Whether local civil time in a zone of zoneHours is now on summer time, as
// far as the computer knows: 1 exactly when that zone is the computer's own
// standard zone and the computer is on summer time, else 0.
std::int16_t clockDaylightSavingFor(double zoneHours);

double dayNumberFromDate(std::int16_t year, std::int16_t month, std::int16_t day);
CivilDate toDate(const DateTime& instant);
double todayDayNumber();
void setClockTimeOfDay(Angle& timeOfDay);
void setHours(DateTime& instant, double hours);
DateTime toUniversal(const DateTime& local, std::int16_t daylightSaving, double zoneHours);
DateTime toLocal(const DateTime& greenwich, std::int16_t daylightSaving, double zoneHours);
Angle siderealTime(const DateTime& greenwich);

// 1/54000: hours per arc-second of time.
inline constexpr double kHoursPerArcSecond = 1.8518518518518518e-05;

}  // namespace nocturo
