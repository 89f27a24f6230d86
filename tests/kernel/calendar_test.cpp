#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <limits>
#include <random>
#include <vector>

#include "kernel/calendar.h"

namespace nocturo {
namespace {

constexpr double kJan1st2000 = 2451544.5;

DateTime at(double dayNumber, std::int32_t arcSeconds) {
    DateTime t;
    t.dayNumber = dayNumber;
    t.timeOfDay.setArcSeconds(arcSeconds);
    return t;
}

CivilDate dateOf(double dayNumber) { return toDate(at(dayNumber, 0)); }

TEST(DayNumberFromDate, KnownDates) {
    struct Case {
        std::int16_t y, m, d;
        double dayNumber;
    };
    const Case cases[] = {
        {2000, 1, 1, 2451544.5},  {1582, 10, 15, 2299160.5}, {1582, 10, 4, 2299159.5},
        {1900, 3, 1, 2415079.5},  {1, 1, 1, 1721423.5},      {0, 1, 1, 1721057.5},
        {-999, 1, 1, 1356173.5},  {1992, 1, 0, 2448621.5},   {2000, 2, 29, 2451603.5},
        {1900, 2, 28, 2415078.5}, {-1, 12, 31, 1721056.5},   {1582, 12, 31, 2299237.5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dayNumberFromDate(c.y, c.m, c.d), c.dayNumber) << c.y << "/" << c.m << "/" << c.d;
    }
}

TEST(DayNumberFromDate, OutOfRangeMonthsAndDaysCarry) {
    EXPECT_EQ(dayNumberFromDate(1992, 4, 31), dayNumberFromDate(1992, 5, 1));
    EXPECT_EQ(dayNumberFromDate(1992, 2, 30), dayNumberFromDate(1992, 3, 1));
    EXPECT_EQ(dayNumberFromDate(1991, 13, 1), dayNumberFromDate(1992, 1, 1));
    EXPECT_EQ(dayNumberFromDate(1991, 14, 29), dayNumberFromDate(1992, 2, 29));
    EXPECT_EQ(dayNumberFromDate(1992, 0, 1), dayNumberFromDate(1991, 12, 1));
    EXPECT_EQ(dayNumberFromDate(1992, 3, 0), dayNumberFromDate(1992, 2, 29));
    EXPECT_EQ(dayNumberFromDate(-500, 1, 0), dayNumberFromDate(-501, 12, 31));
    // The extremes of the 16-bit fields stay finite.
    EXPECT_EQ(dayNumberFromDate(32767, 32767, 32767), 14724367.5);
    EXPECT_EQ(dayNumberFromDate(-32768, -32768, -32768), -11282958.5);
}

bool isLeap(int y) {
    if (y <= 1582) return y % 4 == 0;  // Julian, also for years before 1
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

int monthLength(int y, int m) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : lengths[m - 1];
}

// Walks every existing date from 1000 BC to AD 3000 one day at a time and checks
// both directions; the calendar reform drops 5 to 14 October 1582.
TEST(ToDate, InvertsDayNumberForEveryDateFromYearMinus999To3000) {
    int y = -999, m = 1, d = 1;
    double expected = 1356173.5;
    long mismatches = 0;
    long checked = 0;
    while (y <= 3000) {
        const double dn = dayNumberFromDate(static_cast<std::int16_t>(y),
                                            static_cast<std::int16_t>(m),
                                            static_cast<std::int16_t>(d));
        const CivilDate back = dateOf(expected);
        if (dn != expected || back.year != y || back.month != m || back.day != d) {
            if (++mismatches <= 10) {
                ADD_FAILURE() << y << "/" << m << "/" << d << ": day number " << dn << " (expected "
                              << expected << "), back " << back.year << "/" << back.month << "/"
                              << back.day;
            }
        }
        ++checked;
        expected += 1.0;
        if (y == 1582 && m == 10 && d == 4) {
            d = 15;
        } else if (++d > monthLength(y, m)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(expected, dayNumberFromDate(3001, 1, 1));
    EXPECT_GT(checked, 1460000);
}

// Every year a date can be typed with, back to -32768, reads back as typed:
// before 4713 BC the day numbers are negative.
TEST(ToDate, InvertsDayNumberForEverySixteenBitYear) {
    long mismatches = 0;
    for (int y = -32768; y <= 32767; ++y) {
        const int days[][2] = {{1, 1}, {2, 28}, {2, monthLength(y, 2)}, {3, 1}, {7, 15}, {12, 31}};
        for (const auto& md : days) {
            const double dn = dayNumberFromDate(static_cast<std::int16_t>(y),
                                                static_cast<std::int16_t>(md[0]),
                                                static_cast<std::int16_t>(md[1]));
            // Any time of that day belongs to it.
            for (const double hours : {0.0, 23.99}) {
                const CivilDate back = dateOf(dn + hours / 24.0);
                if ((back.year != y || back.month != md[0] || back.day != md[1]) && ++mismatches <= 10) {
                    ADD_FAILURE() << y << "/" << md[0] << "/" << md[1] << " (day number " << dn
                                  << ") reads back as " << back.year << "/" << back.month << "/"
                                  << back.day;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ToDate, NamedDays) {
    struct Case {
        double dayNumber;
        std::int16_t y, m, d;
    };
    const Case cases[] = {
        {2299159.5, 1582, 10, 4},  {2299160.5, 1582, 10, 15}, {2415079.5, 1900, 3, 1},
        {2451603.5, 2000, 2, 29},  {2451544.5, 2000, 1, 1},   {1356173.5, -999, 1, 1},
        {1721057.5, 0, 1, 1},      {1721056.5, -1, 12, 31},
        // A fraction of the day stays within the date; a date starts at .5.
        {2451545.0, 2000, 1, 1},   {2451545.4999, 2000, 1, 1}, {2451544.4999, 1999, 12, 31},
    };
    for (const Case& c : cases) {
        const CivilDate got = dateOf(c.dayNumber);
        EXPECT_EQ(got.year, c.y) << c.dayNumber;
        EXPECT_EQ(got.month, c.m) << c.dayNumber;
        EXPECT_EQ(got.day, c.d) << c.dayNumber;
    }
}

TEST(ToDate, ExtremeDayNumbersAreDefined) {
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {0.0,       -0.5,       -1e6,        1e9,        2147483646.5,
                             2147483647.0, 2147483648.0, 3e9,      -3e9,       1e300,
                             -1e300,    std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(), inf, -inf,
                             std::numeric_limits<double>::quiet_NaN()};
    for (double v : values) {
        const CivilDate got = dateOf(v);
        (void)got;
    }
    // Positive day numbers of the 32-bit range still give a real month and day.
    for (double v : {1e9, 2147483646.5, 2147483000.5, 3e9, 1e12}) {
        const CivilDate got = dateOf(v);
        EXPECT_GE(got.month, 1) << v;
        EXPECT_LE(got.month, 12) << v;
        EXPECT_GE(got.day, 1) << v;
        EXPECT_LE(got.day, 31) << v;
        EXPECT_EQ(got.year, 32767) << v;
    }
}

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { setClockReader({}); }
};

TEST_F(ClockTest, TodayAndTimeOfDayComeFromTheClock) {
    setClockReader([] {
        ClockReading c;
        c.year = 2000;
        c.month = 1;
        c.day = 1;
        c.hour = 12;
        c.minute = 34;
        c.second = 56;
        return c;
    });
    EXPECT_EQ(todayDayNumber(), kJan1st2000);
    Angle t;
    t.cacheFlags = 7;
    setClockTimeOfDay(t);
    EXPECT_EQ(t.arcSeconds, 12 * 54000 + 34 * 900 + 56 * 15);
    EXPECT_EQ(t.cacheFlags, 0);
}

TEST_F(ClockTest, RealClockGivesAPlausibleInstant) {
    setClockReader({});
    const double today = todayDayNumber();
    EXPECT_GT(today, 2451544.5);
    EXPECT_EQ(today - std::floor(today), 0.5);
    Angle t;
    setClockTimeOfDay(t);
    EXPECT_EQ(t.arcSeconds % 15, 0);
}

// The process's zone (TZ) for one test, restored afterwards.
class ZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    void TearDown() override {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        setClockReader({});
    }
    static void useZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    std::optional<std::string> saved_;
};

// 1 July 2026 and 15 January 2026, 12:00:00 Greenwich time.
constexpr std::int64_t kJuly = 1782907200;
constexpr std::int64_t kJanuary = 1768478400;

// The offsets as tzdata gives them (date -d @... +%z).
TEST_F(ZoneTest, ClockReadingsThroughTheProcessZone) {
    struct Case {
        const char* zone;
        std::int64_t at;
        int hour;
        int offset, standard;
        bool summer;
    };
    const Case cases[] = {
        {"Asia/Tokyo", kJuly, 21, 32400, 32400, false},
        {"Asia/Tokyo", kJanuary, 21, 32400, 32400, false},
        {"America/Toronto", kJuly, 8, -14400, -18000, true},
        {"America/Toronto", kJanuary, 7, -18000, -18000, false},
        {"Australia/Sydney", kJuly, 22, 36000, 36000, false},
        {"Australia/Sydney", kJanuary, 23, 39600, 36000, true},
        {"Asia/Kolkata", kJuly, 17, 19800, 19800, false},
        {"UTC", kJanuary, 12, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + (c.at == kJuly ? " July" : " January"));
        useZone(c.zone);
        const ClockReading r = clockReadingAt(c.at);
        EXPECT_EQ(2026, r.year);
        EXPECT_EQ(c.at == kJuly ? 7 : 1, r.month);
        EXPECT_EQ(c.at == kJuly ? 1 : 15, r.day);
        EXPECT_EQ(c.hour, r.hour);
        EXPECT_EQ(c.offset, r.utcOffsetSeconds);
        EXPECT_EQ(c.standard, r.standardOffsetSeconds);
        EXPECT_EQ(c.summer, r.summerTime);

        // Wherever the computer is, the clock's instant is the true one.
        setClockReader([at = c.at] { return clockReadingAt(at); });
        const DateTime g = clockGreenwichInstant();
        EXPECT_EQ(dayNumberFromDate(2026, c.at == kJuly ? 7 : 1, c.at == kJuly ? 1 : 15),
                  g.dayNumber);
        EXPECT_EQ(12 * 54000, g.timeOfDay.arcSeconds);

        // Summer time for a place exactly when it keeps the computer's own
        // standard zone and the computer is on summer time.
        const double standardHours = c.standard / 3600.0;
        EXPECT_EQ(c.summer ? 1 : 0, clockDaylightSavingFor(standardHours));
        EXPECT_EQ(0, clockDaylightSavingFor(standardHours + 1.0));
        EXPECT_EQ(0, clockDaylightSavingFor(standardHours - 0.5));
        EXPECT_EQ(0, clockDaylightSavingFor(std::numeric_limits<double>::quiet_NaN()));
    }
}

// Readings of the clock at instants around the summer-time changes, in zones
// with half- and three-quarter-hour offsets too, against Python's zoneinfo
// (tools/zone_offsets.py).
TEST_F(ZoneTest, ClockReadingsMatchTheReferenceTable) {
    std::ifstream in(std::string(NOCTURO_TEST_FIXTURES) + "/zone_offsets.csv");
    ASSERT_TRUE(in) << "zone_offsets.csv";
    std::string line;
    std::getline(in, line);  // header
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string zone;
        std::getline(fields, zone, ',');
        std::int64_t at = 0;
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        int offset = 0, summer = 0, standard = 0;
        char comma = 0;
        fields >> at >> comma >> year >> comma >> month >> comma >> day >> comma >> hour >> comma >>
            minute >> comma >> second >> comma >> offset >> comma >> summer >> comma >> standard;
        ASSERT_FALSE(fields.fail()) << line;
        SCOPED_TRACE(line);
        useZone(zone.c_str());
        const ClockReading r = clockReadingAt(at);
        EXPECT_EQ(year, r.year);
        EXPECT_EQ(month, r.month);
        EXPECT_EQ(day, r.day);
        EXPECT_EQ(hour, r.hour);
        EXPECT_EQ(minute, r.minute);
        EXPECT_EQ(second, r.second);
        EXPECT_EQ(offset, r.utcOffsetSeconds);
        EXPECT_EQ(summer != 0, r.summerTime);
        EXPECT_EQ(standard, r.standardOffsetSeconds);

        setClockReader([at] { return clockReadingAt(at); });
        const DateTime g = clockGreenwichInstant();
        const std::int64_t days = at / 86400;
        EXPECT_EQ(2440587.5 + static_cast<double>(days), g.dayNumber);  // 1970/1/1 is 2440587.5
        EXPECT_EQ((at - days * 86400) * 15, g.timeOfDay.arcSeconds);
        EXPECT_EQ(summer, clockDaylightSavingFor(standard / 3600.0));
        ++rows;
    }
    EXPECT_EQ(90, rows);
}

TEST_F(ClockTest, AReadingWithoutAZoneIsOnTheDefaultPlacesStandardTime) {
    setClockReader([] { return ClockReading{2024, 3, 10, 21, 15, 7}; });
    const DateTime g = clockGreenwichInstant();
    EXPECT_EQ(dayNumberFromDate(2024, 3, 11), g.dayNumber);
    EXPECT_EQ((2 * 3600 + 15 * 60 + 7) * 15, g.timeOfDay.arcSeconds);
    EXPECT_EQ(0, clockDaylightSavingFor(-5.0));
}

TEST(SetHours, MovesTheDayByWholeDays) {
    struct Case {
        double hours;
        double dayShift;
        std::int32_t arcSeconds;
    };
    const Case cases[] = {
        {-0.5, -1, 1269000},   {24.0, 1, 0},         {48.25, 2, 13500},   {0.0, 0, 0},
        {23.5, 0, 1269000},    {-24.0, -1, 0},       {-24.5, -2, 1269000}, {-48.0, -2, 0},
        {-0.0, 0, 0},          {1e-20, 0, 0},        {12.0, 0, 648000},    {100.0, 4, 216000},
        // Within half an arc-second of 24 the time rounds to 0:00:00 and the
        // day stays.
        {23.99999075, 0, 0},   {23.9999907, 0, 1295999},
        // A negative hour too small to survive adding 24 becomes exactly 24.
        {-1e-20, -1, 0},
    };
    for (const Case& c : cases) {
        DateTime t = at(kJan1st2000, 777);
        setHours(t, c.hours);
        EXPECT_EQ(t.dayNumber, kJan1st2000 + c.dayShift) << c.hours;
        EXPECT_EQ(t.timeOfDay.arcSeconds, c.arcSeconds) << c.hours;
    }
}

// The loops exactly as they stand, for comparison with far-off hours.
void stepwiseSetHours(DateTime& t, double h) {
    if (h < 0) {
        do {
            h += 24;
            t.dayNumber -= 1;
        } while (h < 0);
    } else {
        while (h >= 24) {
            h -= 24;
            t.dayNumber += 1;
        }
    }
    t.timeOfDay.setArcSeconds(h * 54000);
}

TEST(SetHours, FarHoursAgreeWithDayByDayStepping) {
    std::vector<double> hours = {2400000.0,
                                 std::nextafter(2400000.0, 0.0),
                                 2400024.0 - 1e-9,
                                 std::nextafter(2400024.0, 0.0),
                                 -2400000.0,
                                 std::nextafter(-2400000.0, -3e6),
                                 -2400000.0 - 1e-9,
                                 -2400024.0 + 1e-9,
                                 2400000.1,
                                 -2400000.1,
                                 2400023.99999999,
                                 -2400023.99999999,
                                 3e6 + 1.0 / 3.0,
                                 -3e6 - 1.0 / 3.0};
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> near(-1000.0, 1000.0);
    std::uniform_real_distribution<double> far(-3.5e6, 3.5e6);
    for (int i = 0; i < 200; ++i) hours.push_back(near(rng));
    for (int i = 0; i < 30; ++i) hours.push_back(far(rng));
    for (double h : hours) {
        DateTime got = at(kJan1st2000, 0);
        DateTime want = got;
        setHours(got, h);
        stepwiseSetHours(want, h);
        EXPECT_EQ(got.dayNumber, want.dayNumber) << std::hexfloat << h;
        EXPECT_EQ(got.timeOfDay.arcSeconds, want.timeOfDay.arcSeconds) << std::hexfloat << h;
    }
}

TEST(SetHours, HugeAndNonFiniteHoursTerminateInRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {1e300, -1e300, std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(), 1e20, -1e20, 1e15, -1e15,
                             inf, -inf, std::numeric_limits<double>::quiet_NaN()};
    for (double h : values) {
        DateTime t = at(kJan1st2000, 12345);
        setHours(t, h);
        EXPECT_GE(t.timeOfDay.arcSeconds, 0) << h;
        EXPECT_LT(t.timeOfDay.arcSeconds, kFullTurn) << h;
        EXPECT_FALSE(std::isnan(t.dayNumber)) << h;
    }
    DateTime t = at(kJan1st2000, 12345);
    setHours(t, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(t.dayNumber, kJan1st2000);
    EXPECT_EQ(t.timeOfDay.arcSeconds, 0);
}

TEST(ZoneTime, EightPmFiveHoursWestOfGreenwich) {
    const DateTime local = at(kJan1st2000, 20 * 54000);

    const DateTime g = toUniversal(local, 0, -5.0);
    EXPECT_EQ(g.dayNumber, kJan1st2000 + 1);
    EXPECT_EQ(g.timeOfDay.arcSeconds, 54000);
    const DateTime back = toLocal(g, 0, -5.0);
    EXPECT_EQ(back.dayNumber, kJan1st2000);
    EXPECT_EQ(back.timeOfDay.arcSeconds, 20 * 54000);

    const DateTime gs = toUniversal(local, 1, -5.0);
    EXPECT_EQ(gs.dayNumber, kJan1st2000 + 1);
    EXPECT_EQ(gs.timeOfDay.arcSeconds, 0);
    const DateTime backs = toLocal(gs, 1, -5.0);
    EXPECT_EQ(backs.dayNumber, kJan1st2000);
    EXPECT_EQ(backs.timeOfDay.arcSeconds, 20 * 54000);

    // Any non-zero flag counts as daylight saving.
    EXPECT_EQ(toUniversal(local, 2, -5.0).timeOfDay.arcSeconds, 0);
    // East of Greenwich the date goes back.
    const DateTime early = at(kJan1st2000, 2 * 54000);
    const DateTime ge = toUniversal(early, 1, 5.5);
    EXPECT_EQ(ge.dayNumber, kJan1st2000 - 1);
    EXPECT_EQ(ge.timeOfDay.arcSeconds, 19 * 54000 + 30 * 900);
}

TEST(ZoneTime, LocalAndUniversalAreInverses) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::int32_t> anyTime(0, kFullTurn - 1);
    for (int quarter = -48; quarter <= 56; ++quarter) {
        const double zone = quarter / 4.0;
        for (std::int16_t dst = 0; dst <= 1; ++dst) {
            for (int i = 0; i < 60; ++i) {
                const std::int32_t a = i < 48 ? i * 27000 : anyTime(rng);
                const DateTime local = at(kJan1st2000, a);
                const DateTime g = toUniversal(local, dst, zone);
                const DateTime back = toLocal(g, dst, zone);
                ASSERT_EQ(back.dayNumber, local.dayNumber) << zone << " " << dst << " " << a;
                ASSERT_EQ(back.timeOfDay.arcSeconds, a) << zone << " " << dst << " " << a;
                const double shift = (g.dayNumber - local.dayNumber) * 24.0 +
                                     (g.timeOfDay.arcSeconds - a) / 54000.0;
                ASSERT_NEAR(shift, -zone - dst, 1e-9) << zone << " " << dst << " " << a;
            }
        }
    }
}

TEST(ZoneTime, NonFiniteZonesStayInRange) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double z : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e300, -1e300}) {
        const DateTime l = at(kJan1st2000, 5000);
        const DateTime g = toUniversal(l, 1, z);
        const DateTime back = toLocal(l, 1, z);
        EXPECT_GE(g.timeOfDay.arcSeconds, 0);
        EXPECT_LT(g.timeOfDay.arcSeconds, kFullTurn);
        EXPECT_GE(back.timeOfDay.arcSeconds, 0);
        EXPECT_LT(back.timeOfDay.arcSeconds, kFullTurn);
    }
}

TEST(SiderealTime, MidnightOnTheFirstOfJanuaryIsTheSameEveryYear) {
    for (std::int16_t year : {-999, -1, 0, 1, 1582, 1583, 1900, 1992, 2000, 2024, 3000}) {
        const Angle st = siderealTime(at(dayNumberFromDate(year, 1, 1), 0));
        EXPECT_EQ(st.arcSeconds, 360521) << year;
    }
}

TEST(SiderealTime, KnownInstants) {
    struct Case {
        std::int16_t y, m, d;
        std::int32_t time;
        std::int32_t sidereal;
    };
    const Case cases[] = {
        {2000, 1, 1, 648000, 1010295},   {2000, 12, 31, 0, 359661},  {1582, 10, 4, 0, 43860},
        {1582, 10, 15, 0, 47408},        {1992, 7, 14, 740000, 498471},
        {-500, 3, 1, 1000000, 280158},   {2024, 6, 30, 1295999, 1006316},
        {3000, 2, 28, 54000, 620472},
    };
    for (const Case& c : cases) {
        const Angle st = siderealTime(at(dayNumberFromDate(c.y, c.m, c.d), c.time));
        EXPECT_EQ(st.arcSeconds, c.sidereal) << c.y << "/" << c.m << "/" << c.d;
        EXPECT_EQ(st.cacheFlags, 0);
    }
}

TEST(SiderealTime, ExtremeInstantsStayInRange) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double dn : {1e300, -1e300, inf, -inf, std::numeric_limits<double>::quiet_NaN(), 0.0,
                      -1e6, 3e9}) {
        const Angle st = siderealTime(at(dn, 1000));
        EXPECT_GE(st.arcSeconds, 0) << dn;
        EXPECT_LT(st.arcSeconds, kFullTurn) << dn;
    }
}

}  // namespace
}  // namespace nocturo
