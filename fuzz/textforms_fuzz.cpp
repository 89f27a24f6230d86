// The text forms typed into the dialogs and given on the command line: every
// parser takes any bytes, and every formatted value reads back as itself.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "kernel/calendar.h"
#include "kernel/textforms.h"

namespace {

using namespace nocturo;

[[noreturn]] void fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "textforms fault: %s: %s\n", what, detail.c_str());
    std::abort();
}

void expectOnCircle(const Angle& a, const char* what, const std::string& text) {
    if (a.arcSeconds < 0 || a.arcSeconds >= kFullTurn) {
        fault(what, "value " + std::to_string(a.arcSeconds) + " off the circle from \"" + text + "\"");
    }
}

std::int32_t circularDistance(std::int32_t a, std::int32_t b) {
    std::int32_t d = (a - b) % kFullTurn;
    if (d < 0) d += kFullTurn;
    return d > kHalfTurn ? kFullTurn - d : d;
}

// A formatted text written into a buffer of exactly `size` bytes must be the
// start of the full text, terminated, and must not run past the buffer.
template <typename Format>
void expectTruncatesSafely(const std::string& full, std::size_t size, Format format) {
    auto buffer = std::make_unique<char[]>(size);
    std::memset(buffer.get(), 'x', size);
    const char* out = format(buffer.get(), size);
    if (out != buffer.get()) fault("formatter", "did not return the caller's buffer");
    const std::size_t n = strnlen(buffer.get(), size);
    if (n == size) fault("formatter", "no terminator within " + std::to_string(size) + " bytes");
    if (full.compare(0, n, buffer.get(), n) != 0 || (n < full.size() && n != size - 1)) {
        fault("formatter", "\"" + std::string(buffer.get(), n) + "\" is not the start of \"" +
                               full + "\"");
    }
}

void parseAnything(const std::string& text) {
    Angle a;
    parseDegreesMinutes(a, text);
    expectOnCircle(a, "parseDegreesMinutes", text);
    Angle b;
    parseSignedDegreesMinutes(b, text, 'S');
    expectOnCircle(b, "parseSignedDegreesMinutes", text);
    Angle c;
    parseSignedDegreesMinutes(c, text, 'W');
    expectOnCircle(c, "parseSignedDegreesMinutes", text);
    Angle t;
    parseTimeOfDay(t, text);
    expectOnCircle(t, "parseTimeOfDay", text);
    // A hemisphere letter read is never lost, nor a leading minus.
    for (const char* letters : {"SN", "WE"}) {
        const SignedAngleText read = readSignedDegreesMinutes(text, letters);
        const double v = read.value();
        Angle parsed;
        parseSignedDegreesMinutes(parsed, text, letters[0]);
        if (!std::isfinite(v) || std::fabs(v) > 179.0) continue;
        const std::int32_t s = parsed.signedArcSeconds();
        const bool south = read.letter != 0 ? read.letterNegative : read.minus;
        if (read.letter != 0 || read.minus) {
            if ((south && s > 0) || (!south && read.letter != 0 && s < 0)) {
                fault("parseSignedDegreesMinutes",
                      std::string("\"") + text + "\" reads as " + std::to_string(s) + " arc-seconds");
            }
        }
    }
    double day = 0.0;
    parseDate(day, text);
    // Every part is held in 16 bits, so the day number is a plain finite date.
    if (!(day > -12000000.0 && day < 15000000.0) || std::fabs(std::fmod(day, 1.0)) != 0.5) {
        fault("parseDate", "day number " + std::to_string(day) + " from \"" + text + "\"");
    }
    // Whatever was read shows as a text that fits the dialogs' buffer.
    DateTime shown;
    shown.dayNumber = day;
    shown.timeOfDay = t;
    for (const std::string& s :
         {formatDegreesMinutes(a), formatSignedDegreesMinutes(b, "SN"),
          formatSignedDegreesMinutes(c, "WE"), formatTimeOfDay(t), formatDate(shown)}) {
        if (s.size() >= kTextFormBufferSize) fault("formatter", "text too long: " + s);
    }
}

void roundTrips(FuzzedDataProvider& in) {
    // Angles as the program holds them.
    const Angle a = angleFromArcSeconds(in.ConsumeIntegralInRange<std::int32_t>(0, kFullTurn - 1));

    // Degrees and minutes to a tenth of a minute: within 3 arc-seconds, plus the
    // rounding to whole arc-seconds.
    const std::string dm = formatDegreesMinutes(a);
    Angle back;
    parseDegreesMinutes(back, dm);
    if (circularDistance(back.arcSeconds, a.arcSeconds) > 4) {
        fault("degrees round trip", std::to_string(a.arcSeconds) + " -> \"" + dm + "\" -> " +
                                        std::to_string(back.arcSeconds));
    }
    const char* const letters[] = {"SN", "WE"};
    for (const char* l : letters) {
        const std::string signedText = formatSignedDegreesMinutes(a, l);
        Angle signedBack;
        parseSignedDegreesMinutes(signedBack, signedText, l[0]);
        if (circularDistance(signedBack.arcSeconds, a.arcSeconds) > 4) {
            fault("signed round trip", std::to_string(a.arcSeconds) + " -> \"" + signedText +
                                           "\" -> " + std::to_string(signedBack.arcSeconds));
        }
    }

    // Times to the nearest second (a 15 arc-second step).
    const std::string tod = formatTimeOfDay(a);
    Angle time;
    parseTimeOfDay(time, tod);
    if (circularDistance(time.arcSeconds, a.arcSeconds) > 8) {
        fault("time round trip", std::to_string(a.arcSeconds) + " -> \"" + tod + "\" -> " +
                                     std::to_string(time.arcSeconds));
    }

    // Dates: every day of the 16-bit years (all that can be typed) reads back
    // as the same day.
    const double first = dayNumberFromDate(-32768, 1, 1);
    const double last = dayNumberFromDate(32767, 12, 31);
    DateTime instant;
    instant.dayNumber = first + static_cast<double>(in.ConsumeIntegralInRange<std::int64_t>(
                                    0, static_cast<std::int64_t>(last - first)));
    const CivilDate date = toDate(instant);
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) {
        fault("toDate", "day number " + std::to_string(instant.dayNumber) + " gives " +
                            std::to_string(date.year) + "/" + std::to_string(date.month) + "/" +
                            std::to_string(date.day));
    }
    const std::string dateText = formatDate(instant);
    double dayBack = 0.0;
    parseDate(dayBack, dateText);
    if (dayBack != instant.dayNumber) {
        fault("date round trip", std::to_string(instant.dayNumber) + " -> \"" + dateText +
                                     "\" -> " + std::to_string(dayBack));
    }
    // The same date written with hyphens is the same day.
    const std::string iso = std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
                            std::to_string(date.day);
    double isoDay = 0.0;
    parseDate(isoDay, iso);
    if (isoDay != instant.dayNumber) {
        fault("Y-M-D", "\"" + iso + "\" -> " + std::to_string(isoDay) + ", not " +
                           std::to_string(instant.dayNumber));
    }

    // Any buffer size from 1 byte up is safe.
    const std::size_t size = in.ConsumeIntegralInRange<std::size_t>(1, kTextFormBufferSize);
    expectTruncatesSafely(dm, size, [&](char* b, std::size_t n) {
        return formatDegreesMinutes(a, b, n);
    });
    expectTruncatesSafely(formatSignedDegreesMinutes(a, "WE"), size, [&](char* b, std::size_t n) {
        return formatSignedDegreesMinutes(a, b, n, "WE");
    });
    expectTruncatesSafely(tod, size, [&](char* b, std::size_t n) {
        return formatTimeOfDay(a, b, n);
    });
    expectTruncatesSafely(dateText, size, [&](char* b, std::size_t n) {
        return formatDate(instant, b, n);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The whole input as typed text (embedded NULs included), then the same
    // bytes as values for the round trips.
    parseAnything(std::string(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider in(data, size);
    roundTrips(in);
    return 0;
}
