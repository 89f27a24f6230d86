// Rules a finished sky must keep whatever the settings, checked against
// formulas written here independently of the program's own steps. Shared by
// the soak tests and the fuzz targets, so it uses no test framework: each
// check returns "" when every rule holds, else the first broken one.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalog/constellations.h"
#include "catalog/stars.h"
#include "sky/precise.h"
#include "sky/appstate.h"
#include "sky/driver.h"
#include "sky/stages.h"

namespace skycheck {

using namespace nocturo;

inline constexpr double kTwoPiD = 6.283185307179586;
inline constexpr double kPiD = 3.141592653589793;
inline constexpr double kArcSecond = 4.84813681109536e-06;

struct Vector {
    double x, y, z;
};

inline Vector unitVector(double latitude, double longitude) {
    return {std::cos(latitude) * std::cos(longitude), std::cos(latitude) * std::sin(longitude),
            std::sin(latitude)};
}

inline double chord(const Vector& a, const Vector& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

inline double signedRadiansOf(const Angle& a) {
    const double r = a.arcSeconds * kArcSecond;
    return r >= kPiD ? r - kTwoPiD : r;
}

// Altitude and azimuth (from north through east) of a position of date, for
// latitude phi and local sidereal time lst, all in radians.
inline void horizontalOf(double dec, double ra, double phi, double lst, double& altitude,
                         double& azimuth) {
    const double h = lst - ra;
    const double sa = std::sin(dec) * std::sin(phi) + std::cos(dec) * std::cos(phi) * std::cos(h);
    altitude = std::asin(std::clamp(sa, -1.0, 1.0));
    azimuth = std::atan2(-std::cos(dec) * std::sin(h),
                         std::sin(dec) * std::cos(phi) - std::cos(dec) * std::cos(h) * std::sin(phi));
}

// The screen point of (altitude, azimuth relative to the view) as the two
// stereographic projections place it, before the rounding to pixels.
inline void projectionOf(double altitude, double relative, bool horizon, double scale, double& x,
                         double& y) {
    if (horizon) {
        const double k = scale / (1.0 + std::cos(altitude) * std::cos(relative));
        x = k * std::cos(altitude) * std::sin(relative);
        y = -k * std::sin(altitude);
    } else {
        const double r = std::tan((kPiD / 2.0 - altitude) / 2.0) * scale;
        x = r * std::sin(relative);
        y = r * std::cos(relative);
    }
}

// Whether the sky-view point lies in the view's shape (half-disc or disc of
// radius r), allowing `slack` pixels.
inline bool insideView(const AppState& app, double x, double y, double slack) {
    const double r = app.skyRadius;
    if (x * x + y * y > (r + slack) * (r + slack)) return false;
    if (app.skyRegion == SkyShape::HalfDisc && y > slack) return false;
    return app.skyRegion != SkyShape::None;
}

inline std::string where(const char* kind, std::size_t index) {
    return std::string(kind) + " " + std::to_string(index) + ": ";
}

// The record's name, made only when a message needs it: most records pass.
struct Where {
    const char* kind;
    std::size_t index;
};
inline std::string operator+(const Where& w, const std::string& text) {
    return where(w.kind, w.index) + text;
}
inline std::string operator+(const Where& w, const char* text) {
    return where(w.kind, w.index) + text;
}

// One record (a star, or a planet's star part) against the settings it was
// computed for; catalogue the position the precession starts from, or null
// for a body whose position of date is computed otherwise.
inline std::string checkRecord(const AppState& app, const StarRecord& r, const char* kind,
                               std::size_t index, bool precessed) {
    const ViewSettings& s = app.drawnSettings;
    const Where at{kind, index};
    const int stage = r.stage;
    if (stage != kStageOnScreen && stage != kStageAwaitsProjection && stage != kStageAwaitsHorizontal && stage != kStageAwaitsLatitude) {
        return at + "stage " + std::to_string(stage) + " after a finished computation";
    }
    if (!std::isfinite(r.raOfDate) || !std::isfinite(r.decOfDate)) return at + "position of date not finite";
    if (!(r.raOfDate >= 0.0f && r.raOfDate < 6.2832f) || !(std::fabs(r.decOfDate) <= 1.5708f)) {
        return at + "position of date out of range";
    }

    if (precessed && s.precisePositions == 0) {
        // Precession to the year of the instant, from the catalogue position.
        const int year = toDate(s.gmtInstant).year;
        const double t = year - 2000.0;
        const double a = r.rightAscension;
        const double d = r.declination;
        const double d2 = d + 9.714841986177214e-05 * std::cos(a) * t;
        const double a2 = a + (0.0002235621327700403 + 9.71486622686127e-05 * std::sin(a) * std::tan(d)) * t;
        if (std::isfinite(d2) && std::isfinite(a2) && std::fabs(d2) < 1e6 && std::fabs(a2) < 1e6) {
            const double err = chord(unitVector(d2, a2), unitVector(r.decOfDate, r.raOfDate));
            if (err > 2e-5) return at + "position of date off by " + std::to_string(err) + " rad";
        }
    }

    // The never-rises test against the cutoff the settings hold.
    const std::int32_t phiSeconds = s.location.first.signedArcSeconds();
    const float cutoff = static_cast<float>(signedRadiansOf(s.declinationCutoff));
    const bool canRise = phiSeconds > 0 ? r.decOfDate >= cutoff
                         : phiSeconds < 0 ? r.decOfDate <= cutoff
                                          : true;
    if (stage == kStageAwaitsLatitude) {
        return canRise ? at + "stage 5 for a star that can rise" : "";
    }
    if (!canRise) return at + "stage " + std::to_string(stage) + " for a star that never rises";

    const double phi = signedRadiansOf(s.location.first);
    const double lst = s.localSiderealTime.arcSeconds * kArcSecond;
    double altitude = 0.0;
    double azimuth = 0.0;
    horizontalOf(r.decOfDate, r.raOfDate, phi, lst, altitude, azimuth);
    constexpr double kAltitudeSlack = 2e-5;
    if (stage == kStageAwaitsHorizontal) {
        if (altitude > kAltitudeSlack) {
            return at + "stage 4 (below the horizon) at altitude " + std::to_string(altitude);
        }
        return "";
    }

    // Stages 3 and 0: above the horizon, with the altitude and azimuth stored.
    if (!std::isfinite(r.altitude) || !std::isfinite(r.azimuth)) return at + "altitude or azimuth not finite";
    if (altitude < -kAltitudeSlack || r.altitude < -kAltitudeSlack) {
        return at + "stage " + std::to_string(stage) + " below the horizon, altitude " +
               std::to_string(altitude);
    }
    const double err = chord(unitVector(altitude, azimuth), unitVector(r.altitude, r.azimuth));
    if (err > 5e-5) return at + "altitude and azimuth off by " + std::to_string(err) + " rad";

    double relative = r.azimuth - s.viewAzimuth.arcSeconds * kArcSecond;
    relative = std::remainder(relative, kTwoPiD);  // [-pi, pi]
    const bool horizon = s.horizonProjection != 0;
    const bool inFront = !horizon || (relative >= -kPiD / 2 - 1e-5 && relative < kPiD / 2 + 1e-5);
    const bool clearlyInFront = !horizon || (relative > -kPiD / 2 + 1e-5 && relative < kPiD / 2 - 1e-5);
    if (stage == kStageAwaitsProjection) {
        return clearlyInFront ? at + "stage 3 (behind the viewer) in front of the viewer" : "";
    }
    if (!inFront) return at + "drawn although behind the viewer";

    // Stage 0: drawn, at the projected point, inside the view.
    const double scale = clampToInt16(std::int32_t{app.skyRadius} * app.zoom);
    double x = 0.0;
    double y = 0.0;
    projectionOf(r.altitude, relative, horizon, scale, x, y);
    if (std::fabs(x - r.screenX) > 1.5 || std::fabs(y - r.screenY) > 1.5) {
        return at + "drawn at (" + std::to_string(r.screenX) + ", " + std::to_string(r.screenY) +
               ") instead of (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
    // Within its mark: the largest covers one pixel round the point.
    if (!insideView(app, r.screenX, r.screenY, 1.5)) {
        return at + "drawn outside the view at (" + std::to_string(r.screenX) + ", " +
               std::to_string(r.screenY) + "), radius " + std::to_string(app.skyRadius);
    }
    return "";
}

// Everything that a finished sky (the driver idle) must satisfy.
inline std::string checkFinishedSky(const AppState& app) {
    const ViewSettings& s = app.drawnSettings;
    if (!driverIdle(app)) return "the driver is not idle";
    if (app.skyDirty != 0 || app.headingDirty != 0) return "the picture is still marked dirty";
    if (app.skyRegion != (s.horizonProjection != 0 ? SkyShape::HalfDisc : SkyShape::Disc)) {
        return "the sky shape does not match the projection";
    }
    if (app.skyRadius <= 0) return "no sky radius";

    // The visible stars: those within the limiting magnitude, counted plainly.
    int expected = 0;
    if (s.showStars != 0) {
        for (const StarRecord& star : app.starBlock) {
            if (static_cast<double>(star.magnitude) <= s.limitingMagnitude) ++expected;
        }
    }
    if (app.visibleStarCount != expected) {
        return "visible star count " + std::to_string(app.visibleStarCount) + " instead of " +
               std::to_string(expected);
    }

    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(app.visibleStarCount),
                                                    app.starBlock.size());
    for (std::size_t i = 0; i < count; ++i) {
        std::string e = checkRecord(app, app.starBlock[i], "star", i, true);
        if (!e.empty()) return e;
    }
    if (s.showPlanets != 0) {
        for (std::size_t i = 0; i < app.planets.size(); ++i) {
            std::string e = checkRecord(app, app.planets[i], "planet", i, false);
            if (!e.empty()) return e;
        }
    }
    if (s.showMoon != 0) {
        std::string e = checkRecord(app, app.moon, "moon", 0, false);
        if (!e.empty()) return e;
        if (!(app.moon.illuminated >= 0.0 && app.moon.illuminated <= 1.0)) {
            return "moon: illuminated fraction out of range";
        }
        if (app.moon.stage == kStageOnScreen &&
            !(std::fabs(std::hypot(app.moon.limbX, app.moon.limbY) - 1.0) < 1e-9)) {
            return "moon: lit limb without a direction";
        }
    }

    // Labels: at the centroid of their drawn stars, and so inside the view.
    // One pass over the stars sums each constellation's drawn ones.
    const bool labels = s.showConstellationNames != 0 || s.showConstellationCodes != 0;
    std::int64_t sumX[kConstellationCount] = {};
    std::int64_t sumY[kConstellationCount] = {};
    int drawn[kConstellationCount] = {};
    if (labels) {
        for (std::size_t i = 0; i < count; ++i) {
            const StarRecord& star = app.starBlock[i];
            if (star.stage != kStageOnScreen || star.constellation < 0 ||
                star.constellation >= kConstellationCount) {
                continue;
            }
            sumX[star.constellation] += star.screenX;
            sumY[star.constellation] += star.screenY;
            ++drawn[star.constellation];
        }
    }
    for (int k = 0; k < kConstellationCount; ++k) {
        const ConstellationEntry& entry = app.constellations[static_cast<std::size_t>(k)];
        const std::int64_t sx = sumX[k];
        const std::int64_t sy = sumY[k];
        const int n = drawn[k];
        if (entry.labelCount != n) {
            return "label " + std::to_string(k) + ": count " + std::to_string(entry.labelCount) +
                   " instead of " + std::to_string(n);
        }
        if (n == 0) continue;
        if (entry.labelX != sx / n || entry.labelY != sy / n) {
            return "label " + std::to_string(k) + " not at the centroid of its stars";
        }
        if (!insideView(app, entry.labelX, entry.labelY, 1.5)) {
            return "label " + std::to_string(k) + " outside the view";
        }
    }
    return "";
}

// Settings whose derived fields agree with the instant and the place.
inline std::string checkDerivedFields(const ViewSettings& s) {
    const DateTime g = toUniversal(s.localInstant, s.daylightSaving, s.timeZone);
    if (g.dayNumber != s.gmtInstant.dayNumber || g.timeOfDay.arcSeconds != s.gmtInstant.timeOfDay.arcSeconds) {
        return "the Greenwich instant does not follow the local one";
    }
    const Angle gst = modelSiderealTime(s);
    if (gst.arcSeconds != s.greenwichSiderealTime.arcSeconds) return "stale Greenwich sidereal time";
    if ((gst + s.location.second).arcSeconds != s.localSiderealTime.arcSeconds) {
        return "stale local sidereal time";
    }
    return "";
}

// Two finished skies of the same settings show the same picture: the same
// records drawn at the same points, the same labels.
inline std::string compareSkies(const AppState& a, const AppState& b) {
    if (a.visibleStarCount != b.visibleStarCount) return "different visible star counts";
    if (a.skyRadius != b.skyRadius || a.skyCentreX != b.skyCentreX ||
        a.skyCentreY != b.skyCentreY || a.zoom != b.zoom) {
        return "different layouts";
    }
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(a.visibleStarCount),
                                                    std::min(a.starBlock.size(), b.starBlock.size()));
    for (std::size_t i = 0; i < count; ++i) {
        const StarRecord& p = a.starBlock[i];
        const StarRecord& q = b.starBlock[i];
        if ((p.stage == kStageOnScreen) != (q.stage == kStageOnScreen) ||
            (p.stage == kStageOnScreen && (p.screenX != q.screenX || p.screenY != q.screenY))) {
            return where("star", i) + "drawn differently (stage " + std::to_string(p.stage) +
                   " at " + std::to_string(p.screenX) + "," + std::to_string(p.screenY) +
                   " against stage " + std::to_string(q.stage) + " at " +
                   std::to_string(q.screenX) + "," + std::to_string(q.screenY) + ")";
        }
    }
    if (a.drawnSettings.showPlanets != 0) {
        for (std::size_t i = 0; i < a.planets.size(); ++i) {
            const PlanetRecord& p = a.planets[i];
            const PlanetRecord& q = b.planets[i];
            if ((p.stage == kStageOnScreen) != (q.stage == kStageOnScreen) ||
                (p.stage == kStageOnScreen && (p.screenX != q.screenX || p.screenY != q.screenY))) {
                return where("planet", i) + "drawn differently";
            }
        }
    }
    if (a.drawnSettings.showMoon != 0) {
        const MoonRecord& p = a.moon;
        const MoonRecord& q = b.moon;
        if ((p.stage == kStageOnScreen) != (q.stage == kStageOnScreen) ||
            (p.stage == kStageOnScreen && (p.screenX != q.screenX || p.screenY != q.screenY ||
                              p.illuminated != q.illuminated || p.limbX != q.limbX ||
                              p.limbY != q.limbY))) {
            return "moon drawn differently";
        }
    }
    for (std::size_t k = 0; k < a.constellations.size(); ++k) {
        const ConstellationEntry& p = a.constellations[k];
        const ConstellationEntry& q = b.constellations[k];
        if (p.labelCount != q.labelCount ||
            (p.labelCount > 0 && (p.labelX != q.labelX || p.labelY != q.labelY))) {
            return "label " + std::to_string(k) + " placed differently";
        }
    }
    return "";
}

}  // namespace skycheck
