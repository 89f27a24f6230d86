/*
 * Reads and writes the remembered settings in a `QSettings` store, inside the group
 * `kRememberedGroup`. `readRemembered` always reads the shell's values. It takes the place only
 * when parts.place is set and latitude, longitude and zone all read, and then the view when
 * parts.view is set. Each reader returns nullopt for a value that does not parse or is out of
 * range, so the caller's start-up value stays. The `kSwitches` table ties each key to a
 * `ViewSettings` member, so reading and writing walk the same list of switches.
 */
#include "app/remembered.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <cstring>
#include <optional>

#include "sky/animation.h"

namespace nocturo {

namespace {

// Keys, under kRememberedGroup. Their names stay: older files rely on them.
constexpr const char* kLatitude = "place/latitude";        // signed arc-seconds
constexpr const char* kLongitude = "place/longitude";      // signed arc-seconds, east +
constexpr const char* kZone = "place/zone";                // hours east of Greenwich
constexpr const char* kDaylightSaving = "place/daylightSaving";
constexpr const char* kCity = "place/city";
constexpr const char* kAzimuth = "view/azimuth";           // arc-seconds from north
constexpr const char* kProjection = "view/projection";     // horizon or zenith
constexpr const char* kMagnitude = "view/limitingMagnitude";
constexpr const char* kBright = "view/percentBright";
constexpr const char* kShownAsGmt = "view/timeShownAsGmt";
constexpr const char* kPrecise = "view/precisePositions";
constexpr const char* kGeometry = "window/geometry";
constexpr const char* kSaveFolder = "window/saveFolder";
constexpr const char* kNightColours = "view/nightColours";
constexpr const char* kPace = "animate/pace";  // index into the ladder of paces

// The menu switches, by key.
struct SwitchKey {
    const char* key;
    // A pointer to an int16 member of `ViewSettings`, used as s.*k.flag in both loops.
    std::int16_t ViewSettings::*flag;
};
// A switch added here is both written and read, under its key.
constexpr SwitchKey kSwitches[] = {
    {"objects/stars", &ViewSettings::showStars},
    {"objects/planets", &ViewSettings::showPlanets},
    {"objects/moon", &ViewSettings::showMoon},
    {"options/planetNames", &ViewSettings::showPlanetNames},
    {"options/constellationNames", &ViewSettings::showConstellationNames},
    {"options/constellationCodes", &ViewSettings::showConstellationCodes},
    {"options/altitudeLines", &ViewSettings::showAltitudeLines},
    {"options/azimuthLines", &ViewSettings::showAzimuthLines},
    {"options/declinationLines", &ViewSettings::showDeclinationLines},
    {"options/rightAscensionLines", &ViewSettings::showRightAscensionLines},
    {"options/ecliptic", &ViewSettings::showEcliptic},
    {"options/celestialLongitudeLines", &ViewSettings::showCelestialLongitudeLines},
    {"options/constellationFigures", &ViewSettings::showConstellationFigures},
    {"options/constellationBoundaries", &ViewSettings::showConstellationBoundaries},
};

// The readers below take only a value of the kind written: anything else
// (a damaged file, a hand edit gone wrong) counts as missing.
std::optional<bool> readFlag(const QSettings& store, const char* key) {
    // Trimmed and lower-cased, so " True " reads as true, while text such as "yes" counts as
    // missing.
    const QString text = store.value(QLatin1String(key)).toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
    if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
    return std::nullopt;
}

std::optional<double> readNumber(const QSettings& store, const char* key, double low,
                                 double high) {
    bool ok = false;
    const double v = store.value(QLatin1String(key)).toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < low || v > high) return std::nullopt;
    return v;
}

std::optional<std::int32_t> readWhole(const QSettings& store, const char* key,
                                      std::int32_t low, std::int32_t high) {
    bool ok = false;
    // Read as a 64-bit value first, so that 5000000000 fails the range test instead of wrapping
    // into an int32.
    const qlonglong v = store.value(QLatin1String(key)).toString().trimmed().toLongLong(&ok);
    if (!ok || v < low || v > high) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// A city name as the panels and the title show it: short, one line.
std::optional<QByteArray> readCityName(const QSettings& store) {
    const QByteArray name = store.value(QLatin1String(kCity)).toString().toUtf8();
    // A name must be shorter than `kCityNameSize` bytes of UTF-8. Any control character below
    // 0x20, or DEL, rejects the whole name.
    if (name.size() >= kCityNameSize) return std::nullopt;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    }
    return name;
}

// Whether the computer keeps this zone as its own standard time, so that it
// knows when summer time applies there.
bool computersOwnZone(double zoneHours) {
    // Hours are rounded to whole minutes and then turned into seconds, which absorbs float error.
    // For example, 5.5 hours gives 330 minutes, or 19800 seconds, which is then compared with the
    // clock's standard offset.
    return std::lround(zoneHours * 60.0) * 60 == readClock().standardOffsetSeconds;
}

void readView(const QSettings& store, ViewSettings& s);
void readShell(const QSettings& store, RememberedShell& shell);

}  // namespace

std::unique_ptr<QSettings> openRememberedSettings() {
    // Native format in user scope, with both the organisation and the application named "nocturo".
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("nocturo"), QStringLiteral("nocturo"));
}

bool readRemembered(QSettings& store, ViewSettings& s, RememberedShell& shell,
                    RememberedParts parts) {
    // No path returns early, so every path reaches the `endGroup` call below.
    store.beginGroup(QLatin1String(kRememberedGroup));
    // The shell's values are read whatever `parts` asks for.
    readShell(store, shell);

    // The place only as a whole: half a place would be nowhere the user was.
    const auto latitude = readWhole(store, kLatitude, -324000, 324000);
    const auto longitude = readWhole(store, kLongitude, -648000, 648000);
    const auto zone = readNumber(store, kZone, -14.0, 14.0);
    // Unless all three are present and valid, nothing of the place changes and the call returns
    // false.
    const bool place = parts.place && latitude && longitude && zone;
    if (place) {
        s.location.first.setArcSeconds(*latitude);
        s.location.second.setArcSeconds(*longitude);
        s.location.foldOverPole();
        s.timeZone = *zone;
        // Cleared first, so a missing or rejected city leaves the name empty rather than keeping
        // the start-up city.
        std::memset(s.cityName, 0, sizeof s.cityName);
        if (const auto city = readCityName(store)) {
            std::memcpy(s.cityName, city->constData(), static_cast<std::size_t>(city->size()));
        }
        deriveDeclinationCutoff(s);
        // The instant stays the clock's true one. Summer time as the computer
        // keeps it in its own zone; elsewhere as the user last set it.
        if (computersOwnZone(s.timeZone)) {
            // In the computer's own zone the clock decides, and the stored flag is never read.
            s.daylightSaving = clockDaylightSavingFor(s.timeZone);
        } else if (const auto dst = readFlag(store, kDaylightSaving)) {
            s.daylightSaving = *dst ? 1 : 0;
        }
        // Runs after the zone and summer time are both set, so that the derived values use the
        // place's zone.
        deriveFromGmtInstant(s);
    }

    if (parts.view) readView(store, s);
    store.endGroup();
    return place;
}

namespace {

void readView(const QSettings& store, ViewSettings& s) {
    for (const SwitchKey& k : kSwitches) {
        // A switch that is present overrides the setting; a missing or damaged one keeps it.
        if (const auto on = readFlag(store, k.key)) s.*k.flag = *on ? 1 : 0;
    }
    // Names and codes exclude each other: a file with both keeps names.
    if (s.showConstellationNames != 0) s.showConstellationCodes = 0;

    // The upper bound is one arc-second short of 360 degrees (1296000), so 360 itself is rejected.
    if (const auto azimuth = readWhole(store, kAzimuth, 0, 1295999)) {
        s.viewAzimuth.setArcSeconds(*azimuth);
    }
    // Only the exact lower-case words "horizon" and "zenith" count; any other text leaves the
    // projection unchanged.
    const QString projection = store.value(QLatin1String(kProjection)).toString();
    if (projection == QLatin1String("horizon")) s.horizonProjection = 1;
    if (projection == QLatin1String("zenith")) s.horizonProjection = 0;
    // Limiting magnitude must lie in -1.5 to 5.0, and brightness in 0 to 100 percent.
    if (const auto m = readNumber(store, kMagnitude, -1.5, 5.0)) s.limitingMagnitude = *m;
    if (const auto b = readNumber(store, kBright, 0.0, 100.0)) s.percentBright = *b;
    if (const auto gmt = readFlag(store, kShownAsGmt)) s.timeShownAsGmt = *gmt ? 1 : 0;
    if (const auto precise = readFlag(store, kPrecise)) {
        s.precisePositions = *precise ? 1 : 0;
        deriveFromGmtInstant(s);  // the sidereal times follow the model
    }
}

void readShell(const QSettings& store, RememberedShell& shell) {
    const QVariant geometry = store.value(QLatin1String(kGeometry));
    // Geometry is taken only when the stored value converts to bytes.
    if (geometry.canConvert<QByteArray>()) shell.geometry = geometry.toByteArray();
    const QString folder = store.value(QLatin1String(kSaveFolder)).toString();
    // A folder since removed would only confuse the file dialog.
    if (!folder.isEmpty() && QFileInfo(folder).isAbsolute() && QFileInfo(folder).isDir()) {
        shell.saveFolder = folder;
    }
    // Outside 0 to `kAnimationPaceCount` - 1 the index stays as it was, -1 by default.
    if (const auto pace = readWhole(store, kPace, 0, kAnimationPaceCount - 1)) {
        shell.paceIndex = *pace;
    }
    if (const auto night = readFlag(store, kNightColours)) shell.nightColours = *night;
}

}  // namespace

void writeRemembered(QSettings& store, const ViewSettings& s, const RememberedShell& shell) {
    store.beginGroup(QLatin1String(kRememberedGroup));
    // Both coordinates are written as signed arc-seconds, the form and range that `readWhole`
    // takes back.
    store.setValue(QLatin1String(kLatitude), s.location.first.signedArcSeconds());
    store.setValue(QLatin1String(kLongitude), s.location.second.signedArcSeconds());
    store.setValue(QLatin1String(kZone), s.timeZone);
    // Written even in the computer's own zone, where the reader never uses it.
    store.setValue(QLatin1String(kDaylightSaving), s.daylightSaving != 0);
    store.setValue(QLatin1String(kCity),
                   QString::fromUtf8(s.cityName, static_cast<qsizetype>(
                                                     strnlen(s.cityName, kCityNameSize))));
    for (const SwitchKey& k : kSwitches) {
        store.setValue(QLatin1String(k.key), s.*k.flag != 0);
    }
    store.setValue(QLatin1String(kAzimuth), s.viewAzimuth.arcSeconds);
    store.setValue(QLatin1String(kProjection), s.horizonProjection != 0
                                                   ? QStringLiteral("horizon")
                                                   : QStringLiteral("zenith"));
    store.setValue(QLatin1String(kMagnitude), s.limitingMagnitude);
    store.setValue(QLatin1String(kBright), s.percentBright);
    store.setValue(QLatin1String(kShownAsGmt), s.timeShownAsGmt != 0);
    store.setValue(QLatin1String(kPrecise), s.precisePositions != 0);
    // An empty geometry or folder, or a pace of -1, is not written, so whatever value the file
    // already holds stays there.
    if (!shell.geometry.isEmpty()) store.setValue(QLatin1String(kGeometry), shell.geometry);
    if (!shell.saveFolder.isEmpty()) store.setValue(QLatin1String(kSaveFolder), shell.saveFolder);
    if (shell.paceIndex >= 0) store.setValue(QLatin1String(kPace), shell.paceIndex);
    store.setValue(QLatin1String(kNightColours), shell.nightColours);
    store.endGroup();
    // Flushes the store to disk now rather than when it is destroyed.
    store.sync();
}

}  // namespace nocturo
