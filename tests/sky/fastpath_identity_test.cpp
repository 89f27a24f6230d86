// Pins every stored result of the staged computation on the real catalogues
// for a fixed run of settings, so that work on the hot paths can be checked
// to leave every stage, angle and screen position bit for bit as it was.
// The digests were taken from the straightforward implementation.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/planets.h"
#include "catalog/stars.h"
#include "sky/animation.h"
#include "sky/driver.h"
#include "sky_test_support.h"

namespace {

using namespace nocturo;

// FNV-1a over the bytes of each field (never over padding).
struct Digest {
    std::uint64_t h = 14695981039346656037ULL;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ULL;
        }
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
};

void addRecord(Digest& d, const StarRecord& r) {
    d.add(r.rightAscension);
    d.add(r.declination);
    d.add(r.magnitude);
    d.add(r.constellation);
    d.add(r.stage);
    d.add(r.raOfDate);
    d.add(r.decOfDate);
    d.add(r.altitude);
    d.add(r.azimuth);
    d.add(r.screenX);
    d.add(r.screenY);
}

// Everything the computation stores: every star record (drawn or not, so that
// values kept from earlier settings count too), the bodies, the labels, and
// the driver's own bookkeeping and layout.
std::uint64_t stateDigest(const AppState& app) {
    Digest d;
    for (const StarRecord& r : app.starBlock) addRecord(d, r);
    for (const PlanetRecord& p : app.planets) addRecord(d, p);
    for (const ConstellationEntry& e : app.constellations) {
        d.add(e.labelX);
        d.add(e.labelY);
        d.add(e.labelCount);
    }
    d.add(app.visibleStarCount);
    d.add(app.recomputeLevel);
    for (std::int16_t c : app.stageCursor) d.add(c);
    d.add(app.skyCentreX);
    d.add(app.skyCentreY);
    d.add(app.skyRadius);
    d.add(app.zoom);
    d.add(app.earthFrameTarget);
    return d.h;
}

std::string dataFile(const char* name) {
    return std::string(NOCTURO_SOURCE_DATADIR) + "/" + name;
}

// One change of settings, as the dialogs, menus, resizes and animation make them.
struct Step {
    const char* what;
    double latitude;   // degrees, north +
    double longitude;  // degrees, east +
    double zone;
    int year, month, day;
    double hours;      // local time of day
    double azimuth;    // degrees
    int horizon;
    double magnitude;
    int names;         // 0 none, 1 names, 2 codes
    int planets;
    int width, height;
    int animate;       // take one animation step of this mode after applying (0: none)
    long sliceLimit;   // > 0: stop after this many slices (the next step interrupts)
};

// Toronto, then direction, projection, place, instant and option changes,
// the poles, years -999..3000, and steps interrupted part way.
const Step kSteps[] = {
    {"toronto", 43.65, -79.38, -5, 2026, 12, 12, 21.0, 0, 1, 5.0, 1, 1, 1280, 800, 0, 0},
    {"look east", 43.65, -79.38, -5, 2026, 12, 12, 21.0, 90, 1, 5.0, 1, 1, 1280, 800, 0, 0},
    {"odd azimuth", 43.65, -79.38, -5, 2026, 12, 12, 21.0, 225.5041, 1, 5.0, 1, 1, 1280, 800, 0, 0},
    {"zenith", 43.65, -79.38, -5, 2026, 12, 12, 21.0, 225.5041, 0, 5.0, 1, 1, 1280, 800, 0, 0},
    {"an hour on", 43.65, -79.38, -5, 2026, 12, 12, 22.0, 225.5041, 0, 5.0, 2, 1, 1280, 800, 0, 0},
    {"hour step", 43.65, -79.38, -5, 2026, 12, 12, 22.0, 225.5041, 0, 5.0, 2, 1, 1280, 800, 801, 0},
    {"sidereal step", 43.65, -79.38, -5, 2026, 12, 12, 22.0, 0, 1, 5.0, 2, 1, 1280, 800, 802, 0},
    {"civil step", 43.65, -79.38, -5, 2026, 12, 12, 22.0, 0, 1, 5.0, 1, 1, 1280, 800, 803, 0},
    {"north pole", 90, 0, 0, 2000, 1, 1, 12.0, 0, 1, 5.0, 1, 1, 1280, 800, 0, 0},
    {"north pole zenith", 90, 0, 0, 2000, 1, 1, 12.0, 180, 0, 5.0, 1, 1, 1280, 800, 0, 0},
    {"south pole", -90, 45, 3, 2000, 6, 21, 0.0, 180, 1, 5.0, 1, 1, 1280, 800, 0, 0},
    {"year -999", 0, 0, 0, -999, 3, 21, 18.0, 270, 1, 5.0, 1, 1, 1280, 800, 0, 0},
    {"year 3000 sydney", -33.87, 151.21, 10, 3000, 7, 4, 23.5, 180, 0, 5.0, 1, 1, 1280, 800, 0, 0},
    {"julian end", 51.48, 0.0, 0, 1582, 10, 4, 20.0, 45, 1, 4.0, 2, 1, 1280, 800, 0, 0},
    {"gregorian start", 51.48, 0.0, 0, 1582, 10, 15, 20.0, 45, 1, 4.0, 2, 1, 1280, 800, 0, 0},
    {"fainter limit", 51.48, 0.0, 0, 1582, 10, 15, 20.0, 45, 1, 5.0, 2, 1, 1280, 800, 0, 0},
    {"brighter limit", 51.48, 0.0, 0, 1582, 10, 15, 20.0, 45, 1, 2.0, 0, 1, 1280, 800, 0, 0},
    {"planets off", 51.48, 0.0, 0, 1582, 10, 15, 20.0, 45, 1, 2.0, 0, 0, 1280, 800, 0, 0},
    {"planets on, resize", 51.48, 0.0, 0, 1582, 10, 15, 20.0, 45, 1, 5.0, 1, 1, 640, 480, 0, 0},
    {"near pole, cut short", 89.999, -120.0, -8, 2100, 2, 28, 3.25, 359.99, 1, 5.0, 1, 1, 800, 600, 0, 3},
    {"longitude only", 89.999, 60.0, -8, 2100, 2, 28, 3.25, 359.99, 1, 5.0, 1, 1, 800, 600, 0, 2},
    {"near south pole", -89.99, 60.0, 4, 2100, 2, 28, 3.25, 10, 0, 5.0, 1, 1, 800, 600, 0, 0},
    {"latitude only, cut short", 12.5, 60.0, 4, 2100, 2, 28, 3.25, 10, 0, 5.0, 1, 1, 800, 600, 0, 1},
    {"year only", 12.5, 60.0, 4, 1999, 2, 28, 3.25, 10, 1, 5.0, 1, 1, 1280, 800, 0, 0},
};

constexpr std::size_t kStepCount = sizeof kSteps / sizeof kSteps[0];

void apply(const Step& step, ViewSettings& s) {
    s.location.first.setArcSeconds(step.latitude * 3600.0);
    s.location.second.setArcSeconds(step.longitude * 3600.0);
    s.location.foldOverPole();
    s.timeZone = step.zone;
    deriveDeclinationCutoff(s);
    s.gmtPrimary = 0;
    s.localInstant.dayNumber =
        dayNumberFromDate(static_cast<std::int16_t>(step.year), static_cast<std::int16_t>(step.month),
                          static_cast<std::int16_t>(step.day));
    s.localInstant.timeOfDay.setArcSeconds(step.hours * 54000.0);
    deriveFromLocalInstant(s);
    s.viewAzimuth.setArcSeconds(step.azimuth * 3600.0);
    s.horizonProjection = static_cast<std::int16_t>(step.horizon);
    s.limitingMagnitude = step.magnitude;
    s.showConstellationNames = step.names == 1 ? 1 : 0;
    s.showConstellationCodes = step.names == 2 ? 1 : 0;
    s.showPlanets = static_cast<std::int16_t>(step.planets);
    s.clientWidth = static_cast<std::int16_t>(step.width);
    s.clientHeight = static_cast<std::int16_t>(step.height);
}

class FastPathIdentity : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::ifstream(dataFile("stars2.dat")).good() ||
            !std::ifstream(dataFile("planets.dat")).good()) {
            GTEST_SKIP() << "data files not present";
        }
        ASSERT_TRUE(loadStarCatalogue(dataFile("stars2.dat"), app.starBlock).ok);
        ASSERT_TRUE(loadPlanetCatalogue(dataFile("planets.dat"), app.planets).ok);
        skytest::FixedClock clock(skytest::clockAt(2026, 12, 12, 21, 0, 0));
        initialiseAppState(app);
    }

    // Runs the steps in order on one state and returns the digest after each.
    std::vector<std::uint64_t> run() {
        std::vector<std::uint64_t> digests;
        for (const Step& step : kSteps) {
            apply(step, app.currentSettings);
            if (step.sliceLimit > 0) {
                runUntilIdle(app, step.sliceLimit);
            } else {
                runUntilIdle(app);
            }
            if (step.animate != 0) {
                constexpr AnimationMode kModes[] = {kAnimateByHour, kAnimateBySiderealDay,
                                                    kAnimateByCivilDay};
                app.currentSettings.animationMode = kModes[step.animate - 801];
                stepAnimation(app.currentSettings);
                app.currentSettings.animationMode = kAnimateStopped;
                runUntilIdle(app);
            }
            digests.push_back(stateDigest(app));
        }
        return digests;
    }

    AppState app;
};

// After each step: every stored result with the coprocessor's slices, and
// with slices of 25 stars (the two differ only from the first step cut short
// part way through a level).
struct PinnedDigests {
    std::uint64_t whole;
    std::uint64_t sliced;
};
const PinnedDigests kPinned[kStepCount] = {
    {0x81d0c7b900e3e7a5ULL, 0x81d0c7b900e3e7a5ULL},  // toronto
    {0x7925079571c995f7ULL, 0x7925079571c995f7ULL},  // look east
    {0x3bcb0066c0c95a93ULL, 0x3bcb0066c0c95a93ULL},  // odd azimuth
    {0x8e8916d4ba4a25a2ULL, 0x8e8916d4ba4a25a2ULL},  // zenith
    {0xa97832c5b62b2ba1ULL, 0xa97832c5b62b2ba1ULL},  // an hour on
    {0xa09374923a83dc09ULL, 0xa09374923a83dc09ULL},  // hour step
    {0x964304ba3487646cULL, 0x964304ba3487646cULL},  // sidereal step
    {0x38bd03204c62fab7ULL, 0x38bd03204c62fab7ULL},  // civil step
    {0x07feda801c392990ULL, 0x07feda801c392990ULL},  // north pole
    {0x9f85131ab8c4b6b0ULL, 0x9f85131ab8c4b6b0ULL},  // north pole zenith
    {0x3cf90e60fb3a5405ULL, 0x3cf90e60fb3a5405ULL},  // south pole
    {0xff041d48c364816eULL, 0xff041d48c364816eULL},  // year -999
    {0xd0fec3b16e4ebd81ULL, 0xd0fec3b16e4ebd81ULL},  // year 3000 sydney
    {0x86d53ef3f22385ebULL, 0x86d53ef3f22385ebULL},  // julian end
    {0xcf2491d0cc94d372ULL, 0xcf2491d0cc94d372ULL},  // gregorian start
    {0xebb971f33ffce956ULL, 0xebb971f33ffce956ULL},  // fainter limit
    {0x273ac6a3ef4d6b9bULL, 0x273ac6a3ef4d6b9bULL},  // brighter limit
    {0x273ac6a3ef4d6b9bULL, 0x273ac6a3ef4d6b9bULL},  // planets off
    {0x374e5291096f4683ULL, 0x374e5291096f4683ULL},  // planets on, resize
    {0xa015451ce9fa923dULL, 0x28477880001859adULL},  // near pole, cut short
    {0xe8affdeeeb3bc0a6ULL, 0xecc479af9a13c32eULL},  // longitude only
    {0x5ad7fbfef0b41e5eULL, 0xbf0d9e1ee9b19b27ULL},  // near south pole
    {0x6415aad4603e6217ULL, 0xffabdb902fbba468ULL},  // latitude only, cut short
    {0x8719d4208ff4c450ULL, 0xa385ea5174c91ee9ULL},  // year only
};

// Compares a run with one column of kPinned; on a mismatch the message gives
// the whole table with the run's column, ready to be pinned again.
void expectDigests(const std::vector<std::uint64_t>& actual, std::uint64_t PinnedDigests::*column) {
    ASSERT_EQ(actual.size(), kStepCount);
    std::string table;
    for (std::size_t i = 0; i < kStepCount; ++i) {
        PinnedDigests row = kPinned[i];
        row.*column = actual[i];
        char line[112];
        std::snprintf(line, sizeof line, "    {0x%016" PRIx64 "ULL, 0x%016" PRIx64 "ULL},  // %s\n",
                      row.whole, row.sliced, kSteps[i].what);
        table += line;
    }
    for (std::size_t i = 0; i < kStepCount; ++i) {
        EXPECT_EQ(actual[i], kPinned[i].*column)
            << "after step \"" << kSteps[i].what << "\"; the whole run gives\n" << table;
    }
}

TEST_F(FastPathIdentity, EveryStoredResultMatchesThePinnedRun) {
    expectDigests(run(), &PinnedDigests::whole);
}

// Slices of 25 stars, so that the interrupted steps stop part way through a
// level: the cursors and what the next settings do with them are pinned too.
TEST_F(FastPathIdentity, SlicingWithoutCoprocessorGivesTheSameRun) {
    app.hasCoprocessor = false;
    expectDigests(run(), &PinnedDigests::sliced);
}

}  // namespace
