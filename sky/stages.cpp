#include "sky/stages.h"

#include <cmath>
#include <cstddef>

#include "kernel/projection.h"
#include "kernel/transforms.h"
#include "sky/precise.h"

namespace nocturo {

namespace {

// Annual precession, arc-seconds per year taken as radians.
constexpr double kPrecessionRa = 0.0002235621327700403;       // m, 46.113"
constexpr double kPrecessionDec = 9.714841986177214e-05;      // n, 20.0383"
constexpr double kPrecessionDecInRa = 9.71486622686127e-05;   // n in the RA term, 20.03835"
constexpr int kCatalogueEpoch = 2000;

// Stars per slice when floating point is emulated.
constexpr int kSliceWithoutCoprocessor = 25;

}  // namespace

// Precession over t years; t depends on the year only, so a chunk works it out
// once for all its stars.
void precessStarOver(StarRecord& star, double t) {
    const double alpha = star.rightAscension;
    const double delta = star.declination;
    const double deltaOfDate = delta + kPrecessionDec * std::cos(alpha) * t;
    const double alphaOfDate =
        alpha + (kPrecessionRa + kPrecessionDecInRa * std::sin(alpha) * std::tan(delta)) * t;
    setPlaceOfDate(star, deltaOfDate, alphaOfDate);
}

void setPlaceOfDate(StarRecord& star, double declination, double rightAscension) {
    AnglePair position;
    position.first.setRadians(declination);
    position.second.setRadians(rightAscension);
    position.foldOverPole();

    star.decOfDate = static_cast<float>(signedRadians(position.first));
    star.raOfDate = static_cast<float>(position.second.radians());
    star.stage = kStageAwaitsLatitude;
}

double precessionYears(const ViewSettings& s) {
    const int year = toDate(s.gmtInstant).year;
    return static_cast<double>(year - kCatalogueEpoch);
}

void precessStar(StarRecord& star, const ViewSettings& s) {
    precessStarOver(star, precessionYears(s));
}

void testNeverRises(StarRecord& star, const ViewSettings& s) {
    const std::int32_t phi = s.location.first.signedArcSeconds();
    // The cutoff is rounded to float like the stored declinations, so that a star
    // exactly at the cutoff compares equal to it and can rise.
    const float c = static_cast<float>(signedRadians(s.declinationCutoff));
    bool canRise = true;
    if (phi > 0) {
        canRise = star.decOfDate >= c;
    } else if (phi < 0) {
        canRise = star.decOfDate <= c;
    }
    star.stage = canRise ? kStageAwaitsHorizontal : kStageAwaitsLatitude;
}

void computeHorizontal(StarRecord& star, const ViewSettings& s) {
    AnglePair equatorial;
    equatorial.first.setRadians(star.decOfDate);
    equatorial.second.setRadians(star.raOfDate);
    equatorial.foldOverPole();

    std::int16_t visible = 1;
    const AnglePair horizontal =
        equatorialToHorizontal(equatorial, s.location.first, s.localSiderealTime, &visible);
    if (visible == 0) {
        // Below the horizon: altitude and azimuth keep their old values.
        star.stage = kStageAwaitsHorizontal;
        return;
    }
    star.altitude = static_cast<float>(signedRadians(horizontal.first));
    star.azimuth = static_cast<float>(horizontal.second.radians());
    star.stage = kStageAwaitsProjection;
}

void projectStar(StarRecord& star, const ViewSettings& s, std::int16_t scale) {
    Angle azimuth;
    azimuth.setRadians(star.azimuth);
    const Angle relative = azimuth - s.viewAzimuth;
    if (s.horizonProjection != 0) {
        const std::int32_t a = relative.signedArcSeconds();
        if (a < -kQuarterTurn || a >= kQuarterTurn) {
            star.stage = kStageAwaitsProjection;  // behind the viewer
            return;
        }
    }
    AnglePair position;
    position.first.setRadians(star.altitude);
    position.second = relative;
    position.foldOverPole();
    projectToView(position, s.horizonProjection, static_cast<double>(scale), star.screenX,
                  star.screenY);
    star.stage = kStageOnScreen;
}

void advanceStar(StarRecord& star, const ViewSettings& s, int level, std::int16_t scale) {
    if (level < LevelProjection || level > LevelPrecession) return;
    if (star.stage > level) return;
    switch (level) {
        case LevelPrecession:
            precessStar(star, s);
            break;
        case LevelLatitude:
            testNeverRises(star, s);
            break;
        case LevelHorizontal:
            computeHorizontal(star, s);
            break;
        default:
            projectStar(star, s, scale);
            break;
    }
}

void processStarChunk(AppState& app, const ViewSettings& s, int level, std::int16_t scale) {
    if (level < LevelProjection || level > LevelPrecession) return;
    const int count = app.visibleStarCount;
    const auto records = static_cast<int>(app.starBlock.size());
    int i = app.stageCursor[level];
    if (i < 0) i = 0;
    const double years = level == LevelPrecession ? precessionYears(s) : 0.0;
    const bool precise = level == LevelPrecession && precisePositions(s);
    PreciseFrame frame;
    if (precise && i < count) frame = preciseFrame(s.gmtInstant);
    while (i < count) {
        // A count beyond the catalogue only moves the cursor: there is no record.
        if (i < records) {
            StarRecord& star = app.starBlock[static_cast<std::size_t>(i)];
            if (level == LevelPrecession) {
                // A stage byte above 6 (a catalogue value of 7..127) keeps the
                // star out of every pass, this one included.
                if (star.stage > LevelPrecession) {
                    // out of every pass
                } else if (precise) {
                    const auto k = static_cast<std::size_t>(i);
                    placeStarPrecisely(star, k < app.starMotions.size() ? &app.starMotions[k] : nullptr,
                                       frame);
                } else {
                    precessStarOver(star, years);
                }
            } else {
                advanceStar(star, s, level, scale);
            }
            app.counters.starSteps[level] += 1;
        }
        ++i;
        if (!app.hasCoprocessor && i % kSliceWithoutCoprocessor == 0) break;
    }
    app.stageCursor[level] = static_cast<std::int16_t>(i);
    app.counters.starChunks[level] += 1;
}

void placeConstellationLabels(AppState& app, const ViewSettings& s) {
    ConstellationTable& table = app.constellations;
    for (ConstellationEntry& entry : table) entry.labelCount = 0;
    if (s.showConstellationNames == 0 && s.showConstellationCodes == 0) return;

    std::int32_t sumX[kConstellationCount] = {};
    std::int32_t sumY[kConstellationCount] = {};
    int count = app.visibleStarCount;
    if (count > static_cast<int>(app.starBlock.size())) {
        count = static_cast<int>(app.starBlock.size());
    }
    for (int i = 0; i < count; ++i) {
        const StarRecord& star = app.starBlock[static_cast<std::size_t>(i)];
        const int k = star.constellation;
        if (star.stage != kStageOnScreen || k < 0 || k >= kConstellationCount) continue;
        sumX[k] += star.screenX;
        sumY[k] += star.screenY;
        table[static_cast<std::size_t>(k)].labelCount += 1;
    }
    for (int k = 0; k < kConstellationCount; ++k) {
        ConstellationEntry& entry = table[static_cast<std::size_t>(k)];
        if (entry.labelCount <= 0) continue;
        // Integer division truncates toward zero; a mean of 16-bit values fits 16 bits.
        entry.labelX = static_cast<std::int16_t>(sumX[k] / entry.labelCount);
        entry.labelY = static_cast<std::int16_t>(sumY[k] / entry.labelCount);
    }
}

}  // namespace nocturo
