#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kernel/textforms.h"

namespace nocturo {
namespace {

constexpr std::int32_t kDeg = 3600;

Angle arc(std::int32_t arcSeconds) { return angleFromArcSeconds(arcSeconds); }

// "°" as this platform writes it.
std::string deg(const std::string& before, const std::string& after) {
    return before + kDegreeSign + after;
}

std::int32_t circularDiff(std::int32_t a, std::int32_t b) {
    std::int32_t d = (a - b) % kFullTurn;
    if (d >= kHalfTurn) d -= kFullTurn;
    if (d < -kHalfTurn) d += kFullTurn;
    return d;
}

// Case is folded for ASCII letters only, whatever the locale: bytes of UTF-8
// text and every other character stay as they are.
TEST(AsciiCase, LowerLettersOnlyAndEndingsWithoutRegardToCase) {
    EXPECT_EQ(lowerAscii("Rio de JANEIRO, A4 Letter-@[`{"), "rio de janeiro, a4 letter-@[`{");
    EXPECT_EQ(lowerAscii("\xC3\x89TOILE \xC2\xB0"), "\xC3\x89toile \xC2\xB0");
    struct Case {
        const char* text;
        const char* ending;
        bool ends;
    };
    const Case cases[] = {
        {"sky.PNG", ".png", true},  {"Sky.Pdf", ".PDF", true}, {"sky.png.gif", ".png", false},
        {"png", ".png", false},     {".gif", ".gif", true},    {"", "", true},
        {"sky.pn", ".png", false},  {"a.png", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(endsWithNoCase(c.text, c.ending), c.ends) << c.text;
}

// A CSV field is quoted only when it must be, and a quote inside is doubled.
TEST(CsvField, QuotedOnlyWhenItHoldsASeparatorAQuoteOrALineBreak) {
    const std::pair<const char*, const char*> cases[] = {
        {"Sirius", "Sirius"},         {"", ""},
        {"alf CMa", "alf CMa"},       {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
    };
    for (const auto& [text, field] : cases) EXPECT_EQ(csvField(text), field) << text;
}

TEST(FormatDegreesMinutes, Examples) {
    const std::pair<std::int32_t, std::string> cases[] = {
        {162000, deg("45", " 0.0'")},   {1295964, deg("359", " 59.4'")},
        {0, deg("0", " 0.0'")},          {30, deg("0", " 0.5'")},
        {3599, deg("0", " 60.0'")},      // minutes are printed, not carried
        {1295999, deg("359", " 60.0'")}, {648000, deg("180", " 0.0'")},
        {10 * kDeg + 750, deg("10", " 12.5'")},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(formatDegreesMinutes(arc(v)), text) << v;
}

TEST(FormatSignedDegreesMinutes, Examples) {
    EXPECT_EQ(formatSignedDegreesMinutes(arc(kFullTurn - 120600), "SN"), deg("33", " 30.0' S"));
    EXPECT_EQ(formatSignedDegreesMinutes(Angle0, "SN"), deg("0", " 0.0' N"));
    EXPECT_EQ(formatSignedDegreesMinutes(Angle180, "WE"), deg("180", " 0.0' W"));
    EXPECT_EQ(formatSignedDegreesMinutes(arc(647999), "WE"), deg("179", " 60.0' E"));
    EXPECT_EQ(formatSignedDegreesMinutes(arc(1295999), "SN"), deg("0", " 0.0' S"));
    EXPECT_EQ(formatSignedDegreesMinutes(Angle90, "SN"), deg("90", " 0.0' N"));
    EXPECT_EQ(formatSignedDegreesMinutes(AngleMinus90, "SN"), deg("90", " 0.0' S"));
    EXPECT_EQ(formatSignedDegreesMinutes(arc(51 * kDeg + 1740), "SN"), deg("51", " 29.0' N"));
}

TEST(FormatTimeOfDay, RoundsToTheNearestSecondBeforeSplitting) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0:00:00"},       {1295985, "23:59:59"}, {899, "0:01:00"},  {1295995, "24:00:00"},
        {1295992, "23:59:59"}, {1295993, "24:00:00"}, {7, "0:00:00"},   {8, "0:00:01"},
        {648000, "12:00:00"}, {54000 * 9 + 900 * 5 + 15 * 7, "9:05:07"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(formatTimeOfDay(arc(v)), text) << v;
}

TEST(FormatDate, Examples) {
    const std::pair<double, const char*> cases[] = {
        {2451544.5, "2000/1/1"},   {1356173.5, "-999/1/1"},  {2299160.5, "1582/10/15"},
        {2299159.5, "1582/10/4"},  {1721057.5, "0/1/1"},     {2448621.5, "1991/12/31"},
    };
    for (const auto& [dn, text] : cases) {
        DateTime t;
        t.dayNumber = dn;
        EXPECT_EQ(formatDate(t), text) << dn;
    }
}

TEST(Formatters, WriteIntoTheCallersBufferAndTruncateSafely) {
    char buffer[kTextFormBufferSize];
    EXPECT_EQ(formatTimeOfDay(arc(648000), buffer, sizeof buffer), buffer);
    EXPECT_STREQ(buffer, "12:00:00");
    EXPECT_EQ(formatDegreesMinutes(Angle45, buffer, sizeof buffer), buffer);
    EXPECT_EQ(std::string(buffer), deg("45", " 0.0'"));
    EXPECT_EQ(formatSignedDegreesMinutes(Angle45, buffer, sizeof buffer, "SN"), buffer);
    EXPECT_EQ(std::string(buffer), deg("45", " 0.0' N"));
    DateTime t;
    t.dayNumber = 2451544.5;
    EXPECT_EQ(formatDate(t, buffer, sizeof buffer), buffer);
    EXPECT_STREQ(buffer, "2000/1/1");

    char small[6];
    std::memset(small, 'x', sizeof small);
    formatTimeOfDay(arc(648000), small, 4);
    EXPECT_STREQ(small, "12:");
    EXPECT_EQ(small[5], 'x');
    formatDate(t, small, 5);
    EXPECT_STREQ(small, "2000");

    // The widest texts of the supported ranges fit the buffer.
    EXPECT_LE(formatSignedDegreesMinutes(arc(kHalfTurn + 1), "WE").size(), 13u);
    EXPECT_LE(formatDegreesMinutes(arc(1295999)).size(), 13u);
    t.dayNumber = -1e300;
    EXPECT_LT(formatDate(t).size(), kTextFormBufferSize);
    t.dayNumber = 1e300;
    EXPECT_LT(formatDate(t).size(), kTextFormBufferSize);
    t.dayNumber = std::numeric_limits<double>::quiet_NaN();
    EXPECT_LT(formatDate(t).size(), kTextFormBufferSize);
}

TEST(SanitizeText, KeepsOnlyBlankToLowercaseZ) {
    for (int b = 1; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const char want = b >= 32 && b <= 122 ? c : ' ';
        std::string s(1, c);
        sanitizeText(s);
        EXPECT_EQ(s[0], want) << b;
        char raw[2] = {c, '\0'};
        sanitizeText(raw);
        EXPECT_EQ(raw[0], want) << b;
    }
    std::string text = deg("45", " 30.0' S");
    sanitizeText(text);
    EXPECT_EQ(text, "45   30.0' S");
    text = "{|}~\x7f\t\n";
    sanitizeText(text);
    EXPECT_EQ(text, "       ");
}

TEST(ParseDegreesMinutes, Examples) {
    const std::pair<std::string, std::int32_t> cases[] = {
        {"45", 162000},
        {"370 0", 36000},
        {"abc", 0},
        {"-10 30", 1261800},  // minutes added whatever the sign: -9.5 degrees
        {"45 30", 163800},
        {deg("45", " 30.0'"), 163800},
        {"45\xb0 30", 163800},  // the Windows degree sign
        {"45{30", 163800},
        {"45\x01\x7f" "30", 163800},
        {"   45   ", 162000},
        {"", 0},
        {" ", 0},
        {"-0", 0},
        {"1e308", 0},  // beyond any double once in arc-seconds
        {"1e5", 1008000},
        {"nan", 0},
        {"inf", 0},
        {"-inf 5", 0},
        {kDegreeSign, 0},
        {"0x10", 16 * kDeg},
        {"12e 30", 45000},  // scanf takes "12e" as the number 12
        {"45 x 30", 162000},
        {"12.25", 44100},
    };
    for (const auto& [text, v] : cases) {
        Angle a;
        a.arcSeconds = 999;
        EXPECT_EQ(&parseDegreesMinutes(a, text), &a);
        EXPECT_EQ(a.arcSeconds, v) << text;
        EXPECT_EQ(a.cacheFlags, 0);
    }
}

TEST(ParseSignedDegreesMinutes, ExamplesWithSouthAsNegative) {
    const std::int32_t minus45_30 = kFullTurn - 163800;
    const std::pair<std::string, std::int32_t> cases[] = {
        {deg("45", " 30.0' S"), minus45_30},
        {"45 30 S", minus45_30},
        // A hemisphere letter counts in either case, also right after the
        // degrees and after any blanks (these read as north once: the letter
        // was lost).
        {"45 30 s", minus45_30},
        {"45 S", kFullTurn - 162000},
        {"45 30 N", 163800},
        {"45 30S", minus45_30},
        {"45 30  S", minus45_30},
        {"45 30   S", minus45_30},
        {"45 30", 163800},
        {"45 30 W", 163800},  // not a latitude's letter: not read
        // A minus and a letter: the letter decides (once -44.5, then negated).
        {"-45 30 S", minus45_30},
        {"90 0 S", 972000},
        {deg("0", " 0.0' S"), 0},
        {"S", 0},
        {"", 0},
        {kDegreeSign, 0},
        {"45 0x S", 162000},  // "0x" is no number, so nothing after it is read
        {"45 1e S", kFullTurn - 162060},
        {std::string("45 30\0 S", 8), 163800},
        {"nan 0 S", 0},
        {"1e308 0 S", 0},
    };
    for (const auto& [text, v] : cases) {
        Angle a;
        a.arcSeconds = 999;
        EXPECT_EQ(&parseSignedDegreesMinutes(a, text, 'S'), &a);
        EXPECT_EQ(a.arcSeconds, v) << text;
    }
    Angle a;
    parseSignedDegreesMinutes(a, deg("122", " 25.0' W"), 'W');
    EXPECT_EQ(a.arcSeconds, kFullTurn - (122 * kDeg + 1500));
    parseSignedDegreesMinutes(a, "122 25 E", 'W');
    EXPECT_EQ(a.arcSeconds, 122 * kDeg + 1500);
}

// Places as people type them: every accepted form, with the value it means.
TEST(ParseSignedDegreesMinutes, TypedPlaces) {
    struct Case {
        std::string text;
        char negative;
        double degrees;  // signed: north and east positive
    };
    const Case cases[] = {
        // The shown form and today's typed forms read as before.
        {deg("33", " 30.0' S"), 'S', -33.5},
        {deg("33", " 30.0' N"), 'S', 33.5},
        {deg("122", " 25.0' W"), 'W', -(122 + 25 / 60.0)},
        {deg("0", " 0.0' E"), 'W', 0},
        {"33 30 S", 'S', -33.5},
        {"33 30 N", 'S', 33.5},
        {"33 30", 'S', 33.5},
        {"33", 'S', 33},
        {"33.5", 'S', 33.5},
        {"75 0 W", 'W', -75},
        {"75 0 E", 'W', 75},
        {"45 -30", 'S', 44.5},  // minutes added whatever their sign
        // A letter after the degrees, glued, in either case.
        {"33 S", 'S', -33},
        {"33S", 'S', -33},
        {"33 s", 'S', -33},
        {"33.5S", 'S', -33.5},
        {"33.5 S", 'S', -33.5},  // 33 deg 30' S
        {"33 N", 'S', 33},
        {"33 n", 'S', 33},
        {"79 W", 'W', -79},
        {"79W", 'W', -79},
        {"79 w", 'W', -79},
        {"79 E", 'W', 79},
        {"79E", 'W', 79},  // not an exponent
        {"79e", 'W', 79},
        {"79 30E", 'W', 79.5},
        {"79 30e", 'W', 79.5},
        {"33 52S", 'S', -(33 + 52 / 60.0)},
        {"33 52 s", 'S', -(33 + 52 / 60.0)},
        {"33 52    S", 'S', -(33 + 52 / 60.0)},
        // The degree sign (UTF-8 and the single byte) and the minute mark.
        {deg("79", " W"), 'W', -79},
        {deg("79", "W"), 'W', -79},
        {"79\xb0 W", 'W', -79},
        {deg("33", "52' S"), 'S', -(33 + 52 / 60.0)},
        {deg("33", "52'S"), 'S', -(33 + 52 / 60.0)},
        {deg("33", " 52 ' S"), 'S', -(33 + 52 / 60.0)},
        {"33\xb0" "52'", 'S', 33 + 52 / 60.0},
        {deg("33", "52.5'"), 'S', 33 + 52.5 / 60.0},
        // A leading minus takes the whole angle.
        {"-33 52", 'S', -(33 + 52 / 60.0)},
        {"-0 30", 'S', -0.5},
        {"-33", 'S', -33},
        {"-33.5", 'S', -33.5},
        {"  -33 52", 'S', -(33 + 52 / 60.0)},
        {"-75 30", 'W', -75.5},
        {deg("-33", " 52'"), 'S', -(33 + 52 / 60.0)},
        {"-33 -52", 'S', -(33 + 52 / 60.0)},
        // A minus with a letter: the letter decides (the dialog shows it).
        {"-33 52 S", 'S', -(33 + 52 / 60.0)},
        {"-33 52 N", 'S', 33 + 52 / 60.0},
        {"-33 N", 'S', 33},
        {"-79W", 'W', -79},
        {"-79E", 'W', 79},
        {"0 -30 S", 'S', -0.5},  // negative minutes do not turn the letter round
        {"45 -30 S", 'S', -44.5},
        // A letter of the other pair is not read.
        {"33 W", 'S', 33},
        {"33 30 E", 'S', 33.5},
        {"79 S", 'W', 79},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Angle a;
        parseSignedDegreesMinutes(a, c.text, c.negative);
        EXPECT_EQ(a.signedArcSeconds(), static_cast<std::int32_t>(std::lround(c.degrees * 3600)));
    }
}

TEST(ReadSignedDegreesMinutes, SaysWhatItReadAndWhereItStopped) {
    struct Case {
        std::string text;
        bool minutes;
        bool minus;
        char letter;
        std::size_t end;
    };
    const Case cases[] = {
        {"33 S", false, false, 'S', 4},
        {"33 52 s ", true, false, 'S', 7},
        {"-33 52", true, true, 0, 6},
        {"-33 52 S", true, true, 'S', 8},
        {deg("33", " 30.0' N"), true, false, 'N', 12},
        {"33 52 W", true, false, 0, 5},
        {"33 x", false, false, 0, 2},
        {"33 52 10 S", true, false, 0, 5},
        {"33 S 52", false, false, 'S', 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SignedAngleText r = readSignedDegreesMinutes(c.text, "SN");
        EXPECT_TRUE(r.hasDegrees);
        EXPECT_EQ(c.minutes, r.hasMinutes);
        EXPECT_EQ(c.minus, r.minus);
        EXPECT_EQ(c.letter, r.letter);
        EXPECT_EQ(c.end, r.end);
    }
    const SignedAngleText none = readSignedDegreesMinutes("  S 33", "SN");
    EXPECT_FALSE(none.hasDegrees);
    EXPECT_EQ(0u, none.end);
    EXPECT_EQ(0.0, none.value());
}

TEST(ParseTimeOfDay, Examples) {
    const std::pair<std::string, std::int32_t> cases[] = {
        {"12", 648000},
        {"12:30", 675000},
        {"12.5", 675000},
        {"25:00:00", 54000},
        {"-1:00:00", 1242000},
        {"12:30:15.5", 675233},  // 675232.5 rounds up
        {"23:59:59", 1295985},
        {"24:00:00", 0},
        {"0:0:1", 15},
        {"0:0:-1", 1295985},
        {"12:30:", 675000},
        {"12 : 30", 648000},  // the colon must follow at once
        {"12: 30", 675000},
        {":30", 0},
        {"", 0},
        {"abc", 0},
        {"-0", 0},
        {"1e308", 0},
        {"1e308:1e308", 0},
        {"nan", 0},
        {"inf", 0},
        {kDegreeSign, 0},
        {"12e:30", 675000},  // scanf takes "12e" as the number 12
        {"\xff" "12", 0},
        {" 7:15", 7 * 54000 + 15 * 900},
    };
    for (const auto& [text, v] : cases) {
        Angle a;
        a.arcSeconds = 999;
        EXPECT_EQ(&parseTimeOfDay(a, text), &a);
        EXPECT_EQ(a.arcSeconds, v) << text;
    }
}

TEST(ParseDate, Examples) {
    const std::pair<std::string, double> cases[] = {
        {"1992", dayNumberFromDate(1992, 1, 1)},
        {"1992/2/30", dayNumberFromDate(1992, 3, 1)},
        {"-999/1/1", 1356173.5},
        {"", 1721423.5},
        {"abc", 1721423.5},
        {kDegreeSign, 1721423.5},
        {"-0", 1721057.5},
        {"1582/10/4", 2299159.5},
        {"1582/10/15", 2299160.5},
        {"2000/13/1", dayNumberFromDate(2001, 1, 1)},
        {"2000/ 3/ 4", dayNumberFromDate(2000, 3, 4)},
        {"+2000/+3/+4", dayNumberFromDate(2000, 3, 4)},
        {"2000 /3/4", dayNumberFromDate(2000, 1, 1)},
        {"2000/3", dayNumberFromDate(2000, 3, 1)},
        {"2000/x/5", dayNumberFromDate(2000, 1, 1)},
        {"2000.5/3/4", dayNumberFromDate(2000, 1, 1)},
        {"99999/99/99", dayNumberFromDate(32767, 99, 99)},
        {"-99999/-99/-99", dayNumberFromDate(-32768, -99, -99)},
        // The ISO order with hyphens reads as with slashes (once 2026/1/1).
        {"2026-12-24", dayNumberFromDate(2026, 12, 24)},
        {"2026-2-30", dayNumberFromDate(2026, 3, 2)},
        {"2026-12", dayNumberFromDate(2026, 12, 1)},
        {"-500-3-15", dayNumberFromDate(-500, 3, 15)},
        {"-999-1-1", 1356173.5},
        {"0-1-1", 1721057.5},
        {"1582-10-15", 2299160.5},
        {"2000- 3- 4", dayNumberFromDate(2000, 3, 4)},
        {"2000--3-4", dayNumberFromDate(2000, -3, 4)},
        {"2000-3/4", dayNumberFromDate(2000, 3, 1)},  // one separator throughout
        {"2000/3-4", dayNumberFromDate(2000, 3, 1)},
        {"2000 -3-4", dayNumberFromDate(2000, 1, 1)},
    };
    for (const auto& [text, dn] : cases) {
        double value = 0;
        EXPECT_EQ(&parseDate(value, text), &value);
        EXPECT_EQ(value, dn) << text;
    }
}

TEST(ParseDate, PartsBeyondSixteenBitsAreClamped) {
    struct Case {
        const char* text;
        std::int16_t y, m, d;
    };
    const Case cases[] = {
        {"99999/99/99", 32767, 99, 99},
        {"99999/99999/99999", 32767, 32767, 32767},
        {"-99999/-99999/-99999", -32768, -32768, -32768},
        {"32767/32768/-32769", 32767, 32767, -32768},
        {"99999999999999999999999/1/2", 32767, 1, 2},
        {"12/x", 12, 1, 1},
    };
    for (const Case& c : cases) {
        const CivilDate d = scanDate(c.text);
        EXPECT_EQ(d.year, c.y) << c.text;
        EXPECT_EQ(d.month, c.m) << c.text;
        EXPECT_EQ(d.day, c.d) << c.text;
    }
}

TEST(TextForms, FormattedTextsReadBackAsTheirValues) {
    for (std::int32_t s = -324000; s <= 324000; s += 97) {
        Angle a;
        parseSignedDegreesMinutes(a, formatSignedDegreesMinutes(arc(s), "SN"), 'S');
        ASSERT_LE(std::abs(circularDiff(a.arcSeconds, arc(s).arcSeconds)), 3) << s;
    }
    for (std::int32_t s = -648000; s < 648000; s += 211) {
        Angle a;
        parseSignedDegreesMinutes(a, formatSignedDegreesMinutes(arc(s), "WE"), 'W');
        ASSERT_LE(std::abs(circularDiff(a.arcSeconds, arc(s).arcSeconds)), 3) << s;
    }
    for (std::int32_t v = 0; v < kFullTurn; v += 97) {
        Angle a;
        parseDegreesMinutes(a, formatDegreesMinutes(arc(v)));
        ASSERT_LE(std::abs(circularDiff(a.arcSeconds, v)), 3) << v;
    }
    for (std::int32_t v = 0; v < kFullTurn; v += 13) {
        Angle a;
        parseTimeOfDay(a, formatTimeOfDay(arc(v)));
        ASSERT_LE(std::abs(circularDiff(a.arcSeconds, v)), 7) << v;
    }
    for (double dn = 1356173.5; dn < 2817152.5; dn += 37) {
        DateTime t;
        t.dayNumber = dn;
        double back = 0;
        parseDate(back, formatDate(t));
        ASSERT_EQ(back, dn);
    }
}

std::vector<std::string> hostileTexts() {
    std::vector<std::string> texts = {
        std::string(100000, '9'),
        std::string(100000, 'x'),
        std::string(100000, ' '),
        std::string(100000, '/'),
        std::string(100000, ':'),
        "1" + std::string(99999, '0'),
        "0." + std::string(99998, '0'),
        "-" + std::string(99999, '9') + "/" + std::string(50000, '9'),
        std::string("\xC2\xB0"),
        std::string("-0"),
        std::string("1e308"),
        std::string("-1e308 -1e308 S"),
        std::string("1e308:1e308:1e308"),
        std::string("nan"),
        std::string("inf"),
        std::string("\x01\x02\x1b[31m\r\n\t45\x7f 30 S"),
        std::string("45\0 30 S", 8),
        std::string(1, '\0'),
        std::string(),
    };
    std::string degrees;
    for (int i = 0; i < 50000; ++i) degrees += kDegreeSign;
    texts.push_back(degrees);
    std::string controls;
    for (int i = 0; i < 100000; ++i) controls += static_cast<char>(1 + i % 31);
    texts.push_back(controls);
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> highByte(128, 255);
    std::string noise(100000, ' ');
    for (char& c : noise) c = static_cast<char>(anyByte(rng));
    texts.push_back(noise);
    std::string high(100000, ' ');
    for (char& c : high) c = static_cast<char>(highByte(rng));
    texts.push_back(high);
    const char alphabet[] = "0123456789+-.eE:/ SNWx\xC2\xB0";
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2);
    for (int n = 0; n < 3000; ++n) {
        std::string s(static_cast<std::size_t>(n % 24), ' ');
        for (char& c : s) c = alphabet[pick(rng)];
        texts.push_back(s);
    }
    return texts;
}

TEST(TextForms, ParsersTakeAnyBytesOfAnyLength) {
    for (const std::string& text : hostileTexts()) {
        Angle a;
        parseDegreesMinutes(a, text);
        ASSERT_GE(a.arcSeconds, 0);
        ASSERT_LT(a.arcSeconds, kFullTurn);
        parseSignedDegreesMinutes(a, text, 'S');
        ASSERT_GE(a.arcSeconds, 0);
        ASSERT_LT(a.arcSeconds, kFullTurn);
        parseTimeOfDay(a, text);
        ASSERT_GE(a.arcSeconds, 0);
        ASSERT_LT(a.arcSeconds, kFullTurn);
        double dn = 0;
        parseDate(dn, text);
        ASSERT_TRUE(std::isfinite(dn));
        const CivilDate d = scanDate(text);
        ASSERT_EQ(dn, dayNumberFromDate(d.year, d.month, d.day));
    }
}

}  // namespace
}  // namespace nocturo
