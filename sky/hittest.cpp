#include "sky/hittest.h"

#include <algorithm>
#include <cmath>

#include "sky/stages.h"

namespace nocturo {

namespace {

// The projection scale the stages used: the sky radius times the zoom.
double projectionScale(const AppState& app) {
    const int scale = std::clamp(static_cast<int>(app.skyRadius) * app.zoom, -32768, 32767);
    return static_cast<double>(scale);
}

bool skyFinished(const AppState& app) {
    return app.recomputeLevel == LevelIdle && app.skyDirty == 0 &&
           app.skyRegion != SkyShape::None && app.skyRadius > 0;
}

// A pixel's centre relative to the sky centre, continuous coordinates: the
// pixel (px, py) covers [px, px + 1) x [py, py + 1).
struct Point {
    double x;
    double y;
};

Point pixelCentre(const AppState& app, int x, int y) {
    return {x - app.skyCentreX + 0.5, y - app.skyCentreY + 0.5};
}

bool insideShape(const AppState& app, Point p) {
    const double r = app.skyRadius;
    if (p.x * p.x + p.y * p.y > r * r) return false;
    return app.skyRegion == SkyShape::Disc || p.y < 0.0;
}

struct Candidate {
    double gap = 0.0;
    double magnitude = 0.0;
    ObjectKind kind = ObjectKind::star;
    int index = -1;
    const StarRecord* record = nullptr;
};

// centre: the mark's centre in continuous sky-view coordinates; extent: how
// far the mark reaches from it.
void consider(Candidate& best, bool& found, Point click, Point centre, double extent,
              double tolerance, double magnitude, ObjectKind kind, int index,
              const StarRecord* record) {
    const double d = std::hypot(click.x - centre.x, click.y - centre.y);
    const double gap = std::max(0.0, d - extent);
    if (gap > tolerance) return;
    // Nearest first; of two equally near, the brighter.
    if (found && (gap > best.gap || (gap == best.gap && magnitude >= best.magnitude))) return;
    best = {gap, magnitude, kind, index, record};
    found = true;
}

// Rough magnitudes, only to order bodies against stars on a tie.
constexpr double kSunMagnitude = -26.7;
constexpr double kMoonMagnitude = -12.0;
constexpr double kPlanetMagnitude = -2.0;

}  // namespace

bool skyDirectionAt(const AppState& app, int x, int y, double& altitude, double& azimuth) {
    if (app.skyRegion == SkyShape::None || app.skyRadius <= 0) return false;
    const Point p = pixelCentre(app, x, y);
    if (!insideShape(app, p)) return false;
    const double scale = projectionScale(app);
    if (scale <= 0.0) return false;
    const double X = p.x;
    const double Y = -p.y;  // upwards
    const double rho = std::hypot(X, Y);
    double relative = 0.0;
    if (app.drawnSettings.horizonProjection != 0) {
        // Stereographic about the horizon point straight ahead.
        const double c = 2.0 * std::atan(rho / scale);
        altitude = rho > 0.0 ? std::asin(std::clamp(Y * std::sin(c) / rho, -1.0, 1.0)) : 0.0;
        relative = rho > 0.0 ? std::atan2(X * std::sin(c), rho * std::cos(c)) : 0.0;
    } else {
        // Stereographic about the zenith: the zenith distance is twice the
        // angle whose tangent is the distance from the centre over the scale.
        altitude = kPi / 2.0 - 2.0 * std::atan(rho / scale);
        relative = rho > 0.0 ? std::atan2(X, -Y) : 0.0;
    }
    azimuth = std::fmod(app.drawnSettings.viewAzimuth.radians() + relative, kTwoPi);
    if (azimuth < 0.0) azimuth += kTwoPi;
    return true;
}

SkyHit hitTest(const AppState& app, int x, int y, double tolerance) {
    SkyHit hit;
    if (!skyFinished(app)) return hit;
    const ViewSettings& s = app.drawnSettings;
    const Point click = pixelCentre(app, x, y);
    Candidate best;
    bool found = false;

    // Star marks are at most 3 x 3, centred on the record's pixel.
    const int stars = std::min<int>(app.visibleStarCount, static_cast<int>(app.starBlock.size()));
    for (int i = 0; i < stars; ++i) {
        const StarRecord& star = app.starBlock[static_cast<std::size_t>(i)];
        if (star.stage != kStageOnScreen) continue;
        // A cheap box test first: most stars are far away.
        const double dx = click.x - (star.screenX + 0.5);
        const double dy = click.y - (star.screenY + 0.5);
        if (std::fabs(dx) > tolerance + 1.5 || std::fabs(dy) > tolerance + 1.5) continue;
        consider(best, found, click, {star.screenX + 0.5, star.screenY + 0.5}, 1.5, tolerance,
                 star.magnitude, ObjectKind::star, i, &star);
    }
    if (s.showPlanets != 0) {
        // The 8 x 8 pictures have their top-left corner at (x - 4, y - 4).
        for (int i = 0; i < kPlanetCount; ++i) {
            const PlanetRecord& body = app.planets[static_cast<std::size_t>(i)];
            if (body.stage != kStageOnScreen) continue;
            const bool sun = i == kSunRecord;
            consider(best, found, click,
                     {static_cast<double>(body.screenX), static_cast<double>(body.screenY)}, 4.0,
                     tolerance, sun ? kSunMagnitude : kPlanetMagnitude,
                     sun ? ObjectKind::sun : ObjectKind::planet, i, &body);
        }
    }
    if (s.showMoon != 0 && app.moon.stage == kStageOnScreen) {
        consider(best, found, click, {app.moon.screenX + 0.5, app.moon.screenY + 0.5},
                 kMoonRadius + 0.5, tolerance, kMoonMagnitude, ObjectKind::moon, -1, &app.moon);
    }

    if (found) {
        hit.object = true;
        hit.kind = best.kind;
        hit.index = best.index;
        hit.altitude = best.record->altitude;
        hit.azimuth = best.record->azimuth;
        return hit;
    }
    if (!skyDirectionAt(app, x, y, hit.altitude, hit.azimuth)) return hit;
    hit.sky = true;
    // Back to the equator of date through the same sidereal time the stars used.
    const double phi = s.location.first.radians() > kPi ? s.location.first.radians() - kTwoPi
                                                         : s.location.first.radians();
    const double sinDec = std::sin(phi) * std::sin(hit.altitude) +
                          std::cos(phi) * std::cos(hit.altitude) * std::cos(hit.azimuth);
    hit.declination = std::asin(std::clamp(sinDec, -1.0, 1.0));
    // Hour angle, west of the meridian; azimuth from north through east.
    const double hourAngle =
        std::atan2(-std::sin(hit.azimuth) * std::cos(hit.altitude),
                   std::sin(hit.altitude) * std::cos(phi) -
                       std::cos(hit.altitude) * std::sin(phi) * std::cos(hit.azimuth));
    double ra = std::fmod(s.localSiderealTime.radians() - hourAngle, kTwoPi);
    if (ra < 0.0) ra += kTwoPi;
    hit.rightAscension = ra;
    return hit;
}

bool drawnPoint(const AppState& app, ObjectKind kind, int index, int& x, int& y) {
    if (!skyFinished(app)) return false;
    const StarRecord* record = nullptr;
    switch (kind) {
        case ObjectKind::star: {
            const int stars =
                std::min<int>(app.visibleStarCount, static_cast<int>(app.starBlock.size()));
            if (index >= 0 && index < stars) record = &app.starBlock[static_cast<std::size_t>(index)];
            break;
        }
        case ObjectKind::sun:
        case ObjectKind::planet:
            if (app.drawnSettings.showPlanets != 0 && index >= 0 && index < kPlanetCount) {
                record = &app.planets[static_cast<std::size_t>(index)];
            }
            break;
        case ObjectKind::moon:
            if (app.drawnSettings.showMoon != 0) record = &app.moon;
            break;
        case ObjectKind::constellation:
            break;
    }
    if (record == nullptr || record->stage != kStageOnScreen) return false;
    x = app.skyCentreX + record->screenX;
    y = app.skyCentreY + record->screenY;
    return true;
}

bool drawnPointOfPlace(const AppState& app, double rightAscension, double declination, int& x,
                       int& y) {
    if (!skyFinished(app)) return false;
    // The star steps themselves, so that the point sits where a star there would.
    StarRecord place;
    place.raOfDate = static_cast<float>(rightAscension);
    place.decOfDate = static_cast<float>(declination);
    place.stage = kStageAwaitsHorizontal;
    computeHorizontal(place, app.drawnSettings);
    if (place.stage != kStageAwaitsProjection) return false;
    projectStar(place, app.drawnSettings,
                static_cast<std::int16_t>(projectionScale(app)));
    if (place.stage != kStageOnScreen) return false;
    x = app.skyCentreX + place.screenX;
    y = app.skyCentreY + place.screenY;
    return true;
}

}  // namespace nocturo
