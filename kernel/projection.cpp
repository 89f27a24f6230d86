#include "kernel/projection.h"

#include <cmath>

namespace nocturo {

std::int16_t toScreen16(double v) {
    if (std::isnan(v)) return -32768;
    const double f = std::floor(v + 0.01);
    if (f >= 32767.0) return 32767;
    if (f <= -32768.0) return -32768;
    return static_cast<std::int16_t>(f);
}

std::int32_t toPixel32(double v) {
    if (std::isnan(v)) return -2147483647 - 1;
    const double f = std::floor(v + 0.01);
    if (f >= 2147483647.0) return 2147483647;
    if (f <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(f);
}

void projectToView(const AnglePair& position, std::int16_t horizon, double scale,
                   std::int16_t& x, std::int16_t& y) {
    const Angle& a = position.first;
    const Angle& rel = position.second;
    double px;
    double py;
    if (horizon != 0) {
        const double k = scale / (1.0 + a.cosine() * rel.cosine());
        px = k * a.cosine() * rel.sine();
        py = k * a.sine();
    } else {
        const Angle z = Angle90 - a;
        Angle h;
        h.setArcSeconds(z.arcSeconds / 2.0);
        const double r = h.tangent() * scale;
        px = r * rel.sine();
        py = -r * rel.cosine();
    }
    x = toScreen16(px);
    y = toScreen16(-py);
}

}  // namespace nocturo
