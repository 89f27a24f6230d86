#include "catalog/skylines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "catalog/constellations.h"
#include "catalog/textscan.h"

namespace nocturo {

namespace {

constexpr std::size_t kMaxFileBytes = 1024 * 1024;
// Far more than the sky needs; keeps a hostile file from asking for millions.
constexpr int kMaxPolylinePoints = 10000;

bool readInt(std::string_view field, int& value) {
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    return ec == std::errc() && end == field.data() + field.size();
}

struct Place {
    double ra = 0;   // radians
    double dec = 0;
};

bool readPlace(std::string_view raText, std::string_view decText, Place& p) {
    double hours = 0;
    double degrees = 0;
    if (!textscan::readFiniteNumber(raText, hours) || !textscan::readFiniteNumber(decText, degrees)) {
        return false;
    }
    if (hours < 0 || hours > 24 || degrees < -90 || degrees > 90) return false;
    p.ra = hours * std::numbers::pi / 12.0;
    p.dec = degrees * std::numbers::pi / 180.0;
    return true;
}

void push(SkyPolylines& lines, double ra, double dec, bool joins) {
    StarRecord r;
    ra = std::fmod(ra, 2 * std::numbers::pi);
    if (ra < 0) ra += 2 * std::numbers::pi;
    r.rightAscension = static_cast<float>(ra);
    r.declination = static_cast<float>(dec);
    r.stage = kStageAwaitsPrecession;
    lines.points.push_back(r);
    lines.joinsPrevious.push_back(joins ? 1 : 0);
}

// Adds the piece from a to b (a already added), split along the great circle.
void pushPiece(SkyPolylines& lines, const Place& a, const Place& b) {
    const double pa[3] = {std::cos(a.dec) * std::cos(a.ra), std::cos(a.dec) * std::sin(a.ra),
                          std::sin(a.dec)};
    const double pb[3] = {std::cos(b.dec) * std::cos(b.ra), std::cos(b.dec) * std::sin(b.ra),
                          std::sin(b.dec)};
    const double dot = std::clamp(pa[0] * pb[0] + pa[1] * pb[1] + pa[2] * pb[2], -1.0, 1.0);
    const double angle = std::acos(dot);
    // Opposite points have no one great circle between them: drawn as given.
    const int pieces = angle < 3.0 ? static_cast<int>(std::ceil(angle / kLongestLinePiece - 1e-9)) : 1;
    for (int k = 1; k < pieces; ++k) {
        const double t = static_cast<double>(k) / pieces;
        const double wa = std::sin((1 - t) * angle) / std::sin(angle);
        const double wb = std::sin(t * angle) / std::sin(angle);
        const double x = wa * pa[0] + wb * pb[0];
        const double y = wa * pa[1] + wb * pb[1];
        const double z = wa * pa[2] + wb * pb[2];
        push(lines, std::atan2(y, x), std::atan2(z, std::hypot(x, y)), true);
    }
    push(lines, b.ra, b.dec, true);
}

}  // namespace

bool parseSkyLines(std::string_view text, SkyLineCatalogue& out, std::string& error) {
    out = SkyLineCatalogue{};
    for (const textscan::Line& line : textscan::splitLines(text)) {
        if (textscan::isBlank(line.text) || line.text.front() == '#') continue;
        const std::vector<std::string_view> f = textscan::splitFields(line.text);
        const std::string where = "line " + std::to_string(line.number) + ": ";
        if (f[0] == "F") {
            Place a;
            Place b;
            if (f.size() != 6 || !readPlace(f[2], f[3], a) || !readPlace(f[4], f[5], b)) {
                error = where + "expected F, a constellation code and two places (RA h, Dec deg)";
                out = SkyLineCatalogue{};
                return false;
            }
            bool known = false;
            for (const char* code : kConstellationCodes) known = known || f[1] == code;
            if (!known) {
                error = where + "unknown constellation";
                out = SkyLineCatalogue{};
                return false;
            }
            push(out.figures, a.ra, a.dec, false);
            pushPiece(out.figures, a, b);
        } else if (f[0] == "B") {
            int n = 0;
            if (f.size() < 2 || !readInt(f[1], n) || n < 2 || n > kMaxPolylinePoints ||
                f.size() != 2 + 2 * static_cast<std::size_t>(n)) {
                error = where + "expected B, a point count of at least 2 and that many places";
                out = SkyLineCatalogue{};
                return false;
            }
            Place previous;
            for (int k = 0; k < n; ++k) {
                Place p;
                if (!readPlace(f[2 + 2 * k], f[3 + 2 * k], p)) {
                    error = where + "place " + std::to_string(k + 1) +
                            " is not RA hours 0..24 and Dec degrees -90..90";
                    out = SkyLineCatalogue{};
                    return false;
                }
                if (k == 0) {
                    push(out.boundaries, p.ra, p.dec, false);
                } else {
                    pushPiece(out.boundaries, previous, p);
                }
                previous = p;
            }
        } else {
            error = where + "expected a line starting with F or B";
            out = SkyLineCatalogue{};
            return false;
        }
    }
    return true;
}

bool loadSkyLines(const std::string& path, SkyLineCatalogue& out, std::string& error) {
    std::string text;
    if (!textscan::readFile(path, kMaxFileBytes, text, error)) return false;
    if (!parseSkyLines(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace nocturo
