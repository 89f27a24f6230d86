// What a point of the finished picture shows: the drawn object nearest to a
// click, or the direction of the sky under it. Reads only the positions the
// painters drew from (the records' screen points), so a click lands where
// the eye sees the object.
#pragma once

#include "catalog/resolver.h"
#include "sky/appstate.h"

namespace nocturo {

// How far from an object's mark a click still picks it, in pixels.
inline constexpr double kHitTolerance = 4.0;

struct SkyHit {
    bool object = false;     // an object was hit (kind and index say which)
    bool sky = false;        // else: the click is on empty sky inside the view
    ObjectKind kind = ObjectKind::star;
    int index = -1;          // star record, planet record (the Sun is record 2), -1 for the Moon
    double altitude = 0.0;   // radians: of the object as computed, or of the sky point
    double azimuth = 0.0;    // radians from north through east, [0, 2 pi)
    // Sky point only: its place of date (radians), in the frame of the stars'
    // places of date.
    double rightAscension = 0.0;
    double declination = 0.0;
};

// The object drawn nearest to the client pixel (x, y): the smallest gap
// between the click and the object's mark (3 x 3 star square, 8 x 8 body
// picture, the Moon's disc) within the tolerance; on a tie the brighter
// object. Failing that, the sky point under the pixel when it lies inside
// the view's shape. Only objects of a finished sky count: while the sky is
// being recomputed nothing is hit.
SkyHit hitTest(const AppState& app, int x, int y, double tolerance = kHitTolerance);

// The direction (radians) under the client pixel (x, y), by the inverse of
// the projection the sky is drawn in; false outside the view's shape.
bool skyDirectionAt(const AppState& app, int x, int y, double& altitude, double& azimuth);

// Where an object is drawn now: the client pixel of its record's screen
// point; false when it is not in the picture.
bool drawnPoint(const AppState& app, ObjectKind kind, int index, int& x, int& y);

// Where a sky place of date (radians) stands in the view now; false when it
// is below the horizon or outside the view.
bool drawnPointOfPlace(const AppState& app, double rightAscension, double declination, int& x,
                       int& y);

}  // namespace nocturo
