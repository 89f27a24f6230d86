// The remembered settings: what is written comes back, and a damaged or
// out-of-range value is ignored in favour of the default. Every test works
// on a settings file in a scratch folder.
#include <gtest/gtest.h>

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>

#include "app/remembered.h"
#include "kernel/calendar.h"
#include "sky/startup.h"

namespace {

using namespace nocturo;

// Every test gets a fresh scratch folder from QTemporaryDir and a clock fixed in SetUp, so the
// startup defaults and the remembered instant come out the same in every run.
class RememberedTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The computer at 5 h west, winter: 21:15:07 on 10 March 2024.
        setClockReader([] { return ClockReading{2024, 3, 10, 21, 15, 7}; });
        // A folder that could not be made would leave path pointing nowhere, so the test stops
        // here.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("nocturo.conf"));
    }
    // Hands back an empty reader in place of the fixed one, so tests outside this fixture do not
    // keep reading 21:15:07.
    void TearDown() override { setClockReader({}); }

    // The defaults a first run would start from, taken at the fixed clock.
    ViewSettings startup() const {
        ViewSettings s;
        setStartupSettings(s);
        return s;
    }
    // Opens the scratch file as INI; each call gives a separate object on the same file.
    QSettings store() const { return QSettings(path, QSettings::IniFormat); }
    // Writes one raw value as a stored file would hold it. The key goes under the v1/ group, so
    // tests name keys without that prefix and readRemembered still finds them.
    void put(const char* key, const QVariant& value) {
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("v1/") + QLatin1String(key), value);
        // Flushes now, so a QSettings opened afterwards by store() reads the value.
        s.sync();
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(RememberedTest, EverythingWrittenComesBack) {
    ViewSettings chosen = startup();
    // Latitude and longitude are in arc seconds, 3600 to a degree: 33 deg 52 min south is -(33 *
    // 3600 + 52 * 60) = -121920.
    chosen.location.first.setArcSeconds(-33 * 3600 - 52 * 60);   // Sydney
    chosen.location.second.setArcSeconds(151 * 3600 + 13 * 60);
    chosen.timeZone = 10.0;
    chosen.daylightSaving = 1;
    std::strcpy(chosen.cityName, "Sydney");
    // Seven arc seconds past 200 degrees, so a round trip that lost the seconds would fail.
    chosen.viewAzimuth.setArcSeconds(200 * 3600 + 7);
    chosen.horizonProjection = 0;
    chosen.limitingMagnitude = 4.7;
    chosen.percentBright = 33.5;
    chosen.timeShownAsGmt = 1;
    chosen.precisePositions = 1;
    chosen.showStars = 0;
    chosen.showMoon = 0;
    chosen.showPlanetNames = 1;
    chosen.showConstellationCodes = 1;
    chosen.showAzimuthLines = 1;
    chosen.showEcliptic = 1;
    chosen.showCelestialLongitudeLines = 1;
    chosen.showConstellationFigures = 1;
    RememberedShell shell;
    // Ten bytes, two of them not printable, to show that binary window geometry survives the INI
    // file.
    shell.geometry = QByteArray("\x01\x02geometry", 10);
    shell.saveFolder = dir.path();
    shell.paceIndex = 2;
    shell.nightColours = true;
    {
        QSettings s = store();
        writeRemembered(s, chosen, shell);
    }

    ViewSettings back = startup();
    RememberedShell shellBack;
    QSettings s = store();
    EXPECT_TRUE(readRemembered(s, back, shellBack));
    EXPECT_EQ(back.location, chosen.location);
    EXPECT_EQ(back.timeZone, 10.0);
    EXPECT_EQ(back.daylightSaving, 1);  // not the computer's zone: as the user set it
    EXPECT_STREQ(back.cityName, "Sydney");
    EXPECT_EQ(back.viewAzimuth, chosen.viewAzimuth);
    EXPECT_EQ(back.horizonProjection, 0);
    EXPECT_EQ(back.limitingMagnitude, 4.7);
    EXPECT_EQ(back.percentBright, 33.5);
    EXPECT_EQ(back.timeShownAsGmt, 1);
    EXPECT_EQ(back.precisePositions, 1);
    // Pointers to members check all fourteen flags with one expectation, including those left at
    // their startup values.
    for (auto flag : {&ViewSettings::showStars, &ViewSettings::showPlanets, &ViewSettings::showMoon,
                      &ViewSettings::showPlanetNames, &ViewSettings::showConstellationNames,
                      &ViewSettings::showConstellationCodes, &ViewSettings::showAltitudeLines,
                      &ViewSettings::showAzimuthLines, &ViewSettings::showDeclinationLines,
                      &ViewSettings::showRightAscensionLines, &ViewSettings::showEcliptic,
                      &ViewSettings::showCelestialLongitudeLines,
                      &ViewSettings::showConstellationFigures,
                      &ViewSettings::showConstellationBoundaries}) {
        EXPECT_EQ(back.*flag, chosen.*flag);
    }
    EXPECT_EQ(shellBack.geometry, shell.geometry);
    EXPECT_EQ(shellBack.saveFolder, shell.saveFolder);
    EXPECT_EQ(shellBack.paceIndex, 2);
    EXPECT_TRUE(shellBack.nightColours);

    // The instant is the true now (02:15:07 Greenwich on the 11th), shown in
    // Sydney's zone with its summer time, and kept when the place changes.
    EXPECT_EQ(back.gmtInstant.dayNumber, dayNumberFromDate(2024, 3, 11));
    // Time of day is kept in arc seconds, 15 to a second of time: 02:15:07 is 8107 s, so 121605.
    EXPECT_EQ(back.gmtInstant.timeOfDay.arcSeconds, (2 * 3600 + 15 * 60 + 7) * 15);
    // Local time is 02:15:07 plus 10 h of zone plus 1 h of daylight saving, which gives 13:15:07.
    EXPECT_EQ(back.localInstant.timeOfDay.arcSeconds, (13 * 3600 + 15 * 60 + 7) * 15);
    EXPECT_EQ(back.instantFromClock, 1);
    // Deriving again from the GMT instant and redoing the declination cutoff must change nothing,
    // so what readRemembered returns is already consistent with itself.
    ViewSettings derived = back;
    deriveFromGmtInstant(derived);
    deriveDeclinationCutoff(derived);
    EXPECT_TRUE(sameSettings(derived, back));
}

TEST_F(RememberedTest, NothingRememberedLeavesTheDefaults) {
    const ViewSettings defaults = startup();
    ViewSettings s = defaults;
    RememberedShell shell;
    QSettings st = store();
    // Returns false when the store is empty; s stays exactly as given, and the shell keeps empty
    // geometry, an empty folder and a pace index of -1.
    EXPECT_FALSE(readRemembered(st, s, shell));
    EXPECT_TRUE(sameSettings(s, defaults));
    EXPECT_TRUE(shell.geometry.isEmpty());
    EXPECT_TRUE(shell.saveFolder.isEmpty());
    EXPECT_EQ(shell.paceIndex, -1);
}

// Each damaged or out-of-range value is ignored: the default stays, the
// other values are still read.
TEST_F(RememberedTest, DamagedValuesFallBackToTheDefaults) {
    struct Case {
        const char* key;
        QVariant value;
    };
    // Cases cover text that is not a number, values that overflow or are not finite, and numbers
    // just past a range's end: 324001 is one arc second beyond 90 * 3600, and 1296000 is 360 *
    // 3600, a full turn of azimuth.
    const Case cases[] = {
        {"place/latitude", QStringLiteral("north")},
        {"place/latitude", 324001},
        {"place/longitude", QStringLiteral("1e400")},
        {"place/zone", QStringLiteral("nan")},
        {"place/zone", 15},
        {"view/azimuth", -1},
        {"view/azimuth", 1296000},
        {"view/projection", QStringLiteral("fisheye")},
        {"view/limitingMagnitude", 5.01},
        {"view/limitingMagnitude", QStringLiteral("inf")},
        {"view/percentBright", -0.5},
        {"view/percentBright", QStringLiteral("20%")},
        {"objects/stars", QStringLiteral("banana")},
        {"objects/planets", 2},
        {"view/precisePositions", QStringLiteral("")},
        {"window/saveFolder", QStringLiteral("relative/folder")},
        {"window/saveFolder", QStringLiteral("/no/such/folder/at/all")},
        {"animate/pace", 99},
        {"animate/pace", QStringLiteral("fast")},
    };
    const ViewSettings defaults = startup();
    for (const Case& c : cases) {
        // Names the key in any failure, since several cases share one key.
        SCOPED_TRACE(c.key);
        // Each case starts from an empty file, so a bad value from the case before cannot linger.
        QFile::remove(path);
        // A complete, valid place and one valid option are written first; for a place key, the bad
        // value then overwrites its good one.
        put("place/latitude", 10 * 3600);
        put("place/longitude", 20 * 3600);
        put("place/zone", 1);
        put("options/ecliptic", true);  // a good value beside the bad one
        put(c.key, c.value);
        ViewSettings s = defaults;
        RememberedShell shell;
        QSettings st = store();
        readRemembered(st, s, shell);
        // The good option is still taken, whatever the bad value is.
        EXPECT_EQ(s.showEcliptic, 1);
        const std::string key = c.key;
        // rfind at position 0 is a prefix test for the place keys.
        if (key.rfind("place/", 0) == 0) {
            // Half a place is no place: all of it stays the default.
            EXPECT_EQ(s.location, defaults.location);
            EXPECT_EQ(s.timeZone, defaults.timeZone);
        } else {
            // The place was read, so latitude is the 10 degrees written above.
            EXPECT_EQ(s.location.first.arcSeconds, 10 * 3600);
        }
        // The keys below only ever receive bad values, so whichever case runs they end at the
        // defaults, either rejected or never written.
        EXPECT_EQ(s.viewAzimuth, defaults.viewAzimuth);
        EXPECT_EQ(s.horizonProjection, defaults.horizonProjection);
        EXPECT_EQ(s.limitingMagnitude, defaults.limitingMagnitude);
        EXPECT_EQ(s.percentBright, defaults.percentBright);
        // Stars and planets are expected on, both after a rejected value and when the key is
        // absent.
        EXPECT_EQ(s.showStars, 1);
        EXPECT_EQ(s.showPlanets, 1);
        EXPECT_EQ(s.precisePositions, 0);
        EXPECT_TRUE(shell.saveFolder.isEmpty());
        EXPECT_EQ(shell.paceIndex, -1);
    }
}

TEST_F(RememberedTest, ABadCityNameAndBothLabelKindsAreMended) {
    put("place/latitude", 10 * 3600);
    put("place/longitude", 20 * 3600);
    put("place/zone", 1);
    put("place/city", QString(40, QLatin1Char('x')));  // longer than a city name can be
    put("options/constellationNames", true);
    put("options/constellationCodes", true);
    ViewSettings s = startup();
    RememberedShell shell;
    QSettings st = store();
    // True because the place is complete; only the city name and the label choice are mended.
    EXPECT_TRUE(readRemembered(st, s, shell));
    // A name that is too long is dropped to empty, not cut short.
    EXPECT_STREQ(s.cityName, "");
    // With both label kinds on, names are kept and codes are switched off.
    EXPECT_EQ(s.showConstellationNames, 1);
    EXPECT_EQ(s.showConstellationCodes, 0);
}

TEST_F(RememberedTest, OnlyThePartsAskedForAreTaken) {
    put("place/latitude", 10 * 3600);
    put("place/longitude", 20 * 3600);
    put("place/zone", 1);
    put("view/projection", QStringLiteral("zenith"));
    put("animate/pace", 3);
    const ViewSettings defaults = startup();
    ViewSettings s = defaults;
    RememberedShell shell;
    QSettings st = store();
    // With both fields of RememberedParts false, none of the view settings is taken, not even the
    // complete place, and the call returns false.
    EXPECT_FALSE(readRemembered(st, s, shell, RememberedParts{false, false}));
    EXPECT_TRUE(sameSettings(s, defaults));
    EXPECT_EQ(shell.paceIndex, 3);  // the window's own values always
}

TEST_F(RememberedTest, TheStoreIsInTheUsersConfigurationFolder) {
    // Test mode makes QStandardPaths answer with test locations, so the user's real configuration
    // is not touched.
    QStandardPaths::setTestModeEnabled(true);
    const auto settings = openRememberedSettings();
    EXPECT_TRUE(settings->fileName().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)))
        << settings->fileName().toStdString();
    EXPECT_TRUE(settings->fileName().endsWith(QStringLiteral("nocturo/nocturo.conf")));
    // Switched off again so later tests see the usual locations.
    QStandardPaths::setTestModeEnabled(false);
}

}  // namespace
