// The object card: its numbers against the picture's positions list, its
// contents for each kind of object, rising and setting at the extremes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commandline.h"
#include "app/dataload.h"
#include "app/objectcard.h"
#include "app/positions.h"
#include "catalog/constellations.h"
#include "renderer_test_support.h"
#include "sky/driver.h"

namespace nocturo {
namespace {

using namespace nocturo::testing;

// Fixture whose sky() turns a list of command-line flags into a finished AppState. It loads the
// data files, initialises the state, parses the flags, builds view settings against the city list,
// fixes an 800 by 600 client at a sky radius of 300, adopts the settings and runs the driver until
// it is idle. On any failure it records a non-fatal failure and returns nullptr, so each caller
// follows with ASSERT_TRUE(app).
class ObjectCardTest : public RendererFixture {
protected:
    // A finished sky for the flags, as the renderer computes it.
    std::unique_ptr<AppState> sky(const Args& args) {
        // A fresh state for every call, so no case inherits another's settings or computed
        // positions.
        auto app = std::make_unique<AppState>();
        std::string error;
        if (!loadDataFiles(*app, error)) {
            // ADD_FAILURE rather than ASSERT: fatal gtest assertions only compile in functions
            // returning void, and this one returns a pointer.
            ADD_FAILURE() << error;
            return nullptr;
        }
        initialiseAppState(*app);
        const CommandLine line = parseCommandLine(args);
        // EXPECT for the same reason; a bad flag list still reaches buildViewSettings, whose error
        // then ends the call.
        EXPECT_EQ(line.action, CommandLineAction::Run) << line.error;
        ViewSettings settings;
        if (!buildViewSettings(line, app->cities, settings, error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        // The sky radius and client size are set before adoptSettings, so the adopted sky is
        // computed at this fixed size rather than at a window's.
        app->skyRadius = 300;
        settings.clientWidth = 800;
        settings.clientHeight = 600;
        adoptSettings(*app, settings);
        // The driver computes in steps; driverIdle confirms every step ran before any card is
        // read.
        runUntilIdle(*app);
        EXPECT_TRUE(driverIdle(*app));
        return app;
    }
};

// Splits one CSV row on commas with no quoting. std::getline drops a trailing empty field: "a,b,"
// yields {"a","b"}, and the next step restores the third, empty field. An empty line gives no
// fields, and "a,,b" gives three with the middle one empty.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

// Reads a card line's numeric value. A missing line, or one with no number, records a failure and
// returns NaN, so every comparison made with it fails instead of reading an empty optional.
double number(const ObjectCard& card, const std::string& key) {
    const CardLine* line = findCardLine(card, key);
    if (line == nullptr || !line->number) {
        ADD_FAILURE() << card.title << ": no number for " << key;
        return NAN;
    }
    return *line->number;
}

// A missing line reads as "(none)", so a failed EXPECT_EQ shows the line's absence rather than an
// empty text.
std::string value(const ObjectCard& card, const std::string& key) {
    const CardLine* line = findCardLine(card, key);
    return line == nullptr ? std::string("(none)") : line->value;
}

// Prints to the positions list's six decimals, so card and list are compared as equal text, with
// the same rounding, rather than within a tolerance.
std::string sixDecimals(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6f", v);
    return buffer;
}

// The shared London evening: zenith view, stars to magnitude 5.
const Args kLondonNight = {"--city", "London", "--date", "2026/12/22", "--time", "22:00", "--zenith",
                           "--magnitude", "5"};

// Every object of the positions list gets a card with the same altitude and
// azimuth, to the list's six decimals, in both models. (Without the events:
// they take no part in where the object stands now, and cost the most.)
TEST_F(ObjectCardTest, AltitudeAndAzimuthEqualThePositionsRowOfEveryDrawnObject) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    // Each check runs once in the classic model and once with --precise.
    for (const bool precise : {false, true}) {
        Args args = kLondonNight;
        if (precise) args.push_back("--precise");
        const std::unique_ptr<AppState> app = sky(args);
        ASSERT_TRUE(app);
        std::istringstream csv(formatPositions(*app));
        std::string line;
        // The first line of the positions text is read and dropped; the header follows it.
        std::getline(csv, line);
        std::getline(csv, line);  // the header
        int stars = 0;
        int bodies = 0;
        int moons = 0;
        while (std::getline(csv, line)) {
            // Columns used: kind in f[0], record or index in f[1], altitude in f[4] and azimuth in
            // f[5].
            const std::vector<std::string> f = split(line);
            ASSERT_GE(f.size(), 8u) << line;
            PickedObject picked;
            if (f[0] == "star") {
                picked = pickStar(std::stoi(f[1]));
                ++stars;
            } else if (f[0] == "planet") {
                picked = pickPlanet(std::stoi(f[1]));
                ++bodies;
            } else if (f[0] == "moon") {
                picked = pickMoon();
                ++moons;
            } else {
                // Rows of any other kind are neither checked nor counted.
                continue;
            }
            // With these last two arguments the card carries no event lines; the loop checks that
            // no rise line exists.
            const ObjectCard card = makeObjectCard(*app, picked, 0.0, false);
            SCOPED_TRACE(line + (precise ? " (precise)" : " (classic)"));
            EXPECT_EQ(sixDecimals(number(card, "altitude")), f[4]);
            EXPECT_EQ(sixDecimals(number(card, "azimuth")), f[5]);
            // Each object in the positions list must also be above the horizon by the card's own
            // reckoning.
            EXPECT_TRUE(card.facts.aboveHorizon);
            EXPECT_EQ(findCardLine(card, "rise"), nullptr);
        }
        // The counts keep an empty or truncated list from passing vacuously: over 500 stars, at
        // least 3 planets, exactly one Moon.
        EXPECT_GT(stars, 500);
        EXPECT_GE(bodies, 3);
        EXPECT_EQ(moons, 1);
    }
}

// What each kind of object's card holds, and a few values any almanac gives.
TEST_F(ObjectCardTest, EachKindOfObjectHasItsLines) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const std::unique_ptr<AppState> app = sky(kLondonNight);
    ASSERT_TRUE(app);
    // One kind of object: its pick, the expected title and kind text, keys its card must have and
    // keys it must not have.
    struct Case {
        PickedObject picked;
        const char* name;
        const char* kind;
        std::vector<std::string> has;
        std::vector<std::string> hasNot;
    };
    // Keys every kind has; the event keys are added for every kind but a point of the sky.
    const std::vector<std::string> common = {"right_ascension_j2000", "declination_j2000",
                                             "right_ascension_of_date", "declination_of_date",
                                             "altitude", "azimuth", "instant"};
    const std::vector<std::string> events = {"visibility", "rise", "transit", "set"};
    int orion = 0;
    while (orion < kConstellationCount && std::string(kConstellationCodes[orion]) != "Ori") ++orion;
    const Case cases[] = {
        {pickStar(9), "Betelgeuse", "star", {"designations", "magnitude", "constellation"},
         {"distance_from_earth", "phase"}},
        {pickSun(), "Sun", "the Sun", {"distance_from_earth", "magnitude"},
         {"distance_from_sun", "elongation", "designations"}},
        {pickPlanet(3), "Mars", "planet", {"distance_from_earth", "distance_from_sun", "elongation"},
         {"phase", "designations"}},
        {pickMoon(), "Moon", "the Moon", {"phase", "illuminated", "age", "distance", "constellation"},
         {"distance_from_sun", "elongation"}},
        {pickPoint(83.8 * kPi / 180.0, -5.4 * kPi / 180.0), "Point in Orion", "point of the sky",
         {"constellation"}, {"rise", "set", "transit", "visibility", "magnitude"}},
        {pickConstellation(orion), "Orion", "constellation", {"code"}, {"constellation"}},
    };
    for (const Case& c : cases) {
        const ObjectCard card = makeObjectCard(*app, c.picked);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(card.title, c.name);
        // ASSERT here, since front() on an empty line list would be undefined.
        ASSERT_FALSE(card.lines.empty());
        EXPECT_EQ(card.lines.front().key, "name");
        EXPECT_EQ(card.lines.front().value, c.name);
        EXPECT_EQ(value(card, "kind"), c.kind);
        std::vector<std::string> has = c.has;
        has.insert(has.end(), common.begin(), common.end());
        // A point of the sky gets no rise, transit, set or visibility lines; its hasNot list
        // checks that as well.
        if (c.picked.kind != PickKind::point) has.insert(has.end(), events.begin(), events.end());
        for (const std::string& key : has) EXPECT_NE(findCardLine(card, key), nullptr) << key;
        for (const std::string& key : c.hasNot) EXPECT_EQ(findCardLine(card, key), nullptr) << key;
        // The text: one "key: value" line per card line, the name first.
        const std::string text = cardText(card);
        // rfind(prefix, 0) == 0 is a starts-with test: the text must begin "name: Mars\n" for
        // Mars.
        EXPECT_EQ(text.rfind(std::string("name: ") + c.name + "\n", 0), 0u) << text;
        // Every card line ends with a newline, the last one included, so the newline count equals
        // the number of lines.
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')),
                  card.lines.size());
    }
    const ObjectCard betelgeuse = makeObjectCard(*app, pickStar(9));
    EXPECT_EQ(value(betelgeuse, "designations"), "\xCE\xB1 Ori, 58 Ori, HR 2061, HD 39801");
    EXPECT_EQ(value(betelgeuse, "constellation"), "Orion (Ori)");
    // Only the prefix is compared, leaving the fraction of the second free.
    EXPECT_EQ(value(betelgeuse, "right_ascension_j2000").rfind("05h 55m 10.", 0), 0u);
    EXPECT_EQ(value(betelgeuse, "declination_j2000"), "+07\xC2\xB0 24\xE2\x80\xB2 25\xE2\x80\xB3");
    // Mid-December: the Earth near perihelion.
    const ObjectCard sun = makeObjectCard(*app, pickSun());
    // Expected 0.9842 au, within 0.0015 au either way.
    EXPECT_NEAR(number(sun, "distance_from_earth"), 0.9842, 0.0015);
    // At 22:00 the Sun is down, and visibility names the next morning's rise, some time after 8.
    EXPECT_EQ(value(sun, "visibility").rfind("below the horizon; rises 2026/12/23 8:", 0), 0u)
        << value(sun, "visibility");
    // riseJulianDate is set whenever a rise exists; the never-rises test checks that it stays
    // empty.
    ASSERT_TRUE(makeObjectCard(*app, pickSun()).riseJulianDate);
    const ObjectCard moon = makeObjectCard(*app, pickMoon());
    // Between 356000 and 407000 km, roughly the span from perigee to apogee.
    EXPECT_GT(number(moon, "distance"), 356000.0);
    EXPECT_LT(number(moon, "distance"), 407000.0);
    EXPECT_GE(number(moon, "illuminated"), 0.0);
    EXPECT_LE(number(moon, "illuminated"), 1.0);
    EXPECT_GE(number(moon, "age"), 0.0);
    // Age below 29.6 days, just over one synodic month of about 29.53 days.
    EXPECT_LT(number(moon, "age"), 29.6);
    // Out of range: nothing to say.
    EXPECT_TRUE(makeObjectCard(*app, pickStar(99999)).lines.empty());
    EXPECT_TRUE(makeObjectCard(*app, pickPlanet(-1)).lines.empty());
}

// Circumpolar and never-rising stars; the same star both ways across the equator.
TEST_F(ObjectCardTest, NeverRisesAndNeverSetsAreSaid) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    struct Case {
        const char* latitude;
        // Index into the star tables, the same one pickStar takes.
        int star;  // record
        const char* visibility;
        const char* rise;
        const char* set;
    };
    // Records: Polaris (α UMi) and Canopus (α Car, -52.7°).
    const std::unique_ptr<AppState> probe = sky(kLondonNight);
    ASSERT_TRUE(probe);
    int polaris = -1;
    int canopus = -1;
    for (std::size_t i = 0; i < probe->starNames.size(); ++i) {
        const auto& names = probe->starNames[i].properNames;
        if (!names.empty() && names.front() == "Polaris") polaris = static_cast<int>(i);
        if (!names.empty() && names.front() == "Canopus") canopus = static_cast<int>(i);
    }
    // -1 remains if a name was not found; the ASSERTs stop the test before -1 reaches pickStar.
    ASSERT_GE(polaris, 0);
    ASSERT_GE(canopus, 0);
    // Circumpolar when |declination| > 90 - |latitude|. Canopus at -52.7 degrees: 52.7 > 30 at 60
    // N, where it stays below (never rises), and at 60 S, where it stays above (never sets).
    // Polaris, near +89 degrees, clears both 38.5 at 51.5 N (never sets) and 60 at 30 S (never
    // rises).
    const Case cases[] = {
        {"51 30 N", polaris, "above the horizon; never sets here", "never sets here",
         "never sets here"},
        {"60 0 N", canopus, "below the horizon; never rises here", "never rises here",
         "never rises here"},
        {"60 0 S", canopus, "above the horizon; never sets here", "never sets here",
         "never sets here"},
        {"30 0 S", polaris, "below the horizon; never rises here", "never rises here",
         "never rises here"},
    };
    for (const bool precise : {false, true}) {
        for (const Case& c : cases) {
            // Latitude given directly, at longitude 0, so only the latitude decides each case.
            Args args = {"--latitude", c.latitude, "--longitude", "0 0 E", "--date", "2026/12/13",
                         "--time", "22:00"};
            if (precise) args.push_back("--precise");
            const std::unique_ptr<AppState> app = sky(args);
            ASSERT_TRUE(app);
            const ObjectCard card = makeObjectCard(*app, pickStar(c.star));
            SCOPED_TRACE(std::string(c.latitude) + " " + card.title + (precise ? " precise" : ""));
            EXPECT_EQ(value(card, "visibility"), c.visibility);
            EXPECT_EQ(value(card, "rise"), c.rise);
            EXPECT_EQ(value(card, "set"), c.set);
            // Neither never-rises nor never-sets gives a rise instant.
            EXPECT_FALSE(card.riseJulianDate);
        }
    }
}

TEST_F(ObjectCardTest, JsonHoldsEveryLineAndItsNumber) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const std::unique_ptr<AppState> app = sky(kLondonNight);
    ASSERT_TRUE(app);
    const ObjectCard card = makeObjectCard(*app, pickPlanet(3));
    const std::string json = cardJson(card);
    // The JSON opens with the name, indented two spaces, on its own line.
    EXPECT_EQ(json.rfind("{\n  \"name\": \"Mars\",\n", 0), 0u) << json;
    EXPECT_EQ(json.substr(json.size() - 2), "}\n");
    for (const CardLine& line : card.lines) {
        // Every card line appears as a key at the start of its own line.
        EXPECT_NE(json.find("\n  \"" + line.key + "\": "), std::string::npos) << line.key;
        // A numeric line with a unit also gets a second entry named key_unit: key "x" with unit
        // "y" adds "x_y".
        if (line.number && !line.unit.empty()) {
            EXPECT_NE(json.find("\n  \"" + line.key + "_" + line.unit + "\": "), std::string::npos)
                << line.key;
        }
    }
    EXPECT_NE(json.find("\"magnitude\": "), std::string::npos);
    // The magnitude key is followed by a bare number, never by a quoted text.
    EXPECT_EQ(json.find("\"magnitude\": \""), std::string::npos);  // a number, not a text
    // Quotes and control characters in a text are escaped.
    ObjectCard odd;
    // The value text holds a double quote, a backslash, a newline and byte 0x01.
    odd.lines.push_back({"name", "Name", "a \"b\"\\\n\x01", std::nullopt, ""});
    EXPECT_EQ(cardJson(odd), "{\n  \"name\": \"a \\\"b\\\"\\\\\\n\\u0001\"\n}\n");
}

// Distances, elongations and the Moon's phase, distance and age against
// astropy (tools/card_reference.py): close in the precise model, within the
// mean elements' reach in the classic one.
void checkAgainstAstropy(bool precise) {
    // NOCTURO_TEST_FIXTURES is the directory holding the reference tables.
    std::ifstream in(std::string(NOCTURO_TEST_FIXTURES) + "/card_reference.csv");
    ASSERT_TRUE(in) << "card_reference.csv";
    // No sky() here. The state is loaded once, and each row only sets the instant and the model in
    // drawnSettings before computeObjectFacts, so the driver never runs.
    auto app = std::make_unique<AppState>();
    std::string error;
    ASSERT_TRUE(loadDataFiles(*app, error)) << error;
    initialiseAppState(*app);
    // Index i of this list is the index passed to pickPlanet. A row naming a body not in the list
    // keeps the default pickMoon.
    const char* const planets[] = {"mercury", "venus", "sun", "mars", "jupiter",
                                   "saturn", "uranus", "neptune"};
    struct Worst {
        double value = 0.0;
        std::string where;
    };
    std::map<std::string, Worst> worst;
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        // Skips blank lines, comment lines and the header, which starts with "day_number".
        if (line.empty() || line[0] == '#' || line.rfind("day_number", 0) == 0) continue;
        const std::vector<std::string> f = split(line);
        // Five fields: day number, time of day in seconds, body, quantity and reference value.
        ASSERT_EQ(f.size(), 5u) << line;
        const double truth = std::stod(f[4]);
        {
            ViewSettings& s = app->drawnSettings;
            s.gmtInstant.dayNumber = std::stod(f[0]);
            // One second of time is 15 seconds of arc: 3600 s becomes 54000 arcseconds, that is 15
            // degrees.
            s.gmtInstant.timeOfDay.setArcSeconds(std::stoi(f[1]) * 15);
            // Marks the GMT instant as the one to derive the rest of the settings from, which
            // deriveFromGmtInstant then does.
            s.gmtPrimary = 1;
            s.precisePositions = precise ? 1 : 0;
            deriveFromGmtInstant(s);
            PickedObject picked = pickMoon();
            for (int i = 0; i < kPlanetCount - 1; ++i) {
                if (f[2] == planets[i]) picked = pickPlanet(i);
            }
            const ObjectFacts facts = computeObjectFacts(*app, picked, 0.0, false);
            double got = NAN;
            double tolerance = 0.0;
            const std::string& q = f[3];
            if (q == "earth_au") {
                // Each quantity's optional is dereferenced unchecked; the table names each
                // quantity only for a body that has it.
                got = *facts.earthDistanceAu;
                // Relative tolerances: at 1 au, 2e-5 au precise and 0.05 au classic.
                tolerance = precise ? 2e-5 * truth : 0.05 * truth;
            } else if (q == "sun_au") {
                got = *facts.sunDistanceAu;
                tolerance = precise ? 2e-5 * truth : 0.03 * truth;
            } else if (q == "elongation_deg") {
                got = *facts.elongation * 180.0 / kPi;
                // Elongation tolerance is in degrees, not relative.
                tolerance = precise ? 0.02 : 2.5;  // the card's are topocentric
            } else if (q == "distance_km") {
                got = *facts.moonDistanceKm;
                // One 50 km tolerance in both models.
                tolerance = 50.0;  // moon98 against astropy's own lunar series
            } else if (q == "illuminated") {
                got = *facts.illuminated;
                tolerance = precise ? 0.002 : 0.01;
            } else if (q == "age_days") {
                got = *facts.ageDays;
                tolerance = precise ? 0.002 : 0.05;
            }
            EXPECT_NEAR(got, truth, tolerance) << line << (precise ? " precise" : " classic");
            // Worst difference kept per body, quantity and model; with >=, a tie goes to the later
            // row.
            Worst& w = worst[f[2] + " " + q + (precise ? " precise" : " classic")];
            if (std::fabs(got - truth) >= w.value) w = {std::fabs(got - truth), line};
            ++rows;
        }
    }
    // 11 * (1 + 21 + 3) = 275 data rows expected.
    EXPECT_EQ(rows, 11 * (1 + 7 * 3 + 3));
    // Printed for information only; nothing is asserted on it.
    for (const auto& [what, w] : worst) {
        std::printf("largest difference, %s: %.6g (%s)\n", what.c_str(), w.value, w.where.c_str());
    }
}

// Planets' magnitudes against published ones at oppositions (the almanacs'
// figures): Mars 2020 Oct 13 -2.6, Jupiter 2023 Nov 3 -2.9; and the Sun.
TEST_F(ObjectCardTest, PlanetMagnitudesMatchPublishedOnes) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    struct Case {
        const char* date;
        PickedObject picked;
        double magnitude;
    };
    // Mars and Jupiter near opposition, and the Sun at the start of January.
    const Case cases[] = {{"2020/10/13", pickPlanet(3), -2.6},
                          {"2023/11/3", pickPlanet(4), -2.9},
                          {"2024/1/3", pickSun(), -26.78}};
    for (const bool precise : {false, true}) {
        for (const Case& c : cases) {
            Args args = {"--city", "London", "--date", c.date, "--time", "0:00", "--gmt"};
            if (precise) args.push_back("--precise");
            const std::unique_ptr<AppState> app = sky(args);
            ASSERT_TRUE(app);
            const ObjectFacts facts = computeObjectFacts(*app, c.picked, 0.0, false);
            ASSERT_TRUE(facts.magnitude);
            // Every case, in both models, must come within 0.1 magnitude.
            EXPECT_NEAR(*facts.magnitude, c.magnitude, 0.1) << c.date << (precise ? " precise" : "");
        }
    }
}

// Every planet's magnitude, phase and Saturn's rings included, against
// PyEphem's at dates from 1990 to 2040 (tools/magnitude_reference.py). The two
// use different formulas, a few tenths apart; beyond a phase angle of 120
// degrees (Mercury and Venus a few degrees from the Sun, unseen) the
// polynomials part by up to a magnitude.
TEST_F(ObjectCardTest, PlanetMagnitudesAgreeWithPyEphem) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    std::ifstream in(std::string(NOCTURO_TEST_FIXTURES) + "/planet_magnitudes.csv");
    ASSERT_TRUE(in) << "planet_magnitudes.csv";
    std::string row;
    int rows = 0;
    double worst = 0.0;
    std::string worstAt;
    std::string shownDate;
    std::unique_ptr<AppState> app;
    while (std::getline(in, row)) {
        if (row.empty() || row[0] == '#') continue;
        // %31[^,] reads at most 31 characters up to the comma, leaving room for the terminator in
        // the 32-byte buffer.
        char date[32] = {};
        int record = 0;
        double magnitude = 0.0;
        double phase = 0.0;
        ASSERT_EQ(std::sscanf(row.c_str(), "%31[^,],%d,%lf,%lf", date, &record, &magnitude, &phase), 4)
            << row;
        // A new sky is built only when the date changes, so consecutive rows for one date share a
        // single costly sky().
        if (shownDate != date) {
            app = sky({"--city", "London", "--date", date, "--time", "0:00", "--gmt", "--precise"});
            ASSERT_TRUE(app);
            shownDate = date;
        }
        const ObjectFacts facts = computeObjectFacts(*app, pickPlanet(record), 0.0, false);
        ASSERT_TRUE(facts.magnitude) << row;
        // Up to 120 degrees of phase the two may differ by 0.3; beyond it, by 1.2.
        const double allowed = phase > 120.0 ? 1.2 : 0.3;
        const double off = std::fabs(*facts.magnitude - magnitude);
        EXPECT_LE(off, allowed) << row << ": the card says " << *facts.magnitude;
        // Only rows within 120 degrees of phase count toward the printed worst.
        if (phase <= 120.0 && off > worst) {
            worst = off;
            worstAt = row;
        }
        ++rows;
    }
    // The table must hold exactly 70 data rows.
    EXPECT_EQ(rows, 70);
    std::printf("largest difference up to 120 degrees of phase: %.2f (%s)\n", worst, worstAt.c_str());
}

TEST_F(ObjectCardTest, BodyNumbersAgreeWithAstropyClassic) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    // A fatal assertion inside the helper returns from the helper only; this test body then simply
    // ends.
    checkAgainstAstropy(false);
}

TEST_F(ObjectCardTest, BodyNumbersAgreeWithAstropyPrecise) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    checkAgainstAstropy(true);
}

}  // namespace
}  // namespace nocturo
