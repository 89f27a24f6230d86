#include "sky/skylines.h"

#include <cstddef>

#include "kernel/projection.h"
#include "kernel/transforms.h"
#include "sky/precise.h"
#include "sky/stages.h"

namespace nocturo {

namespace {

// cos 120 degrees: how far from the projection centre a point may lie.
constexpr double kFarthestCosine = -0.5;

void placeFamily(const SkyPolylines& lines, const ViewSettings& s, std::int16_t scale,
                 const PreciseFrame* frame, std::vector<SkyLinePoint>& out) {
    const double years = precessionYears(s);
    out.resize(lines.points.size());
    for (std::size_t i = 0; i < lines.points.size(); ++i) {
        // The same steps as a star: the place of date, then the horizon; but no
        // point is dropped below the horizon or behind the viewer, since a line
        // from it may still cross the sky.
        StarRecord p = lines.points[i];
        if (frame != nullptr) {
            placeStarPrecisely(p, nullptr, *frame);
        } else {
            precessStarOver(p, years);
        }
        AnglePair equatorial;
        equatorial.first.setRadians(p.decOfDate);
        equatorial.second.setRadians(p.raOfDate);
        equatorial.foldOverPole();
        const AnglePair horizontal =
            equatorialToHorizontal(equatorial, s.location.first, s.localSiderealTime);
        // Rounded as a star's altitude and azimuth are stored.
        AnglePair position;
        position.first.setRadians(static_cast<float>(signedRadians(horizontal.first)));
        Angle azimuth;
        azimuth.setRadians(static_cast<float>(horizontal.second.radians()));
        position.second = azimuth - s.viewAzimuth;
        position.foldOverPole();

        const double fromCentre = s.horizonProjection != 0
                                      ? position.first.cosine() * position.second.cosine()
                                      : position.first.sine();
        SkyLinePoint& q = out[i];
        q.joinsPrevious = lines.joinsPrevious[i];
        q.drawable = fromCentre > kFarthestCosine ? 1 : 0;
        q.x = 0;
        q.y = 0;
        if (q.drawable != 0) {
            projectToView(position, s.horizonProjection, static_cast<double>(scale), q.x, q.y);
        }
    }
}

}  // namespace

void placeSkyLines(const SkyLineCatalogue& catalogue, const ViewSettings& s, std::int16_t scale,
                   SkyLineScreen& out) {
    const bool figures = s.showConstellationFigures != 0 && !catalogue.figures.points.empty();
    const bool boundaries =
        s.showConstellationBoundaries != 0 && !catalogue.boundaries.points.empty();
    PreciseFrame frame;
    const bool precise = precisePositions(s) && (figures || boundaries);
    if (precise) frame = preciseFrame(s.gmtInstant);
    const PreciseFrame* f = precise ? &frame : nullptr;
    if (figures) {
        placeFamily(catalogue.figures, s, scale, f, out.figures);
    } else {
        out.figures.clear();
    }
    if (boundaries) {
        placeFamily(catalogue.boundaries, s, scale, f, out.boundaries);
    } else {
        out.boundaries.clear();
    }
}

}  // namespace nocturo
