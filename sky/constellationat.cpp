#include "sky/constellationat.h"

#include <cmath>

#include <erfa.h>
#include <erfam.h>

#include "catalog/starnames.h"

namespace nocturo {

int constellationAt(const std::vector<BoundaryRow>& rows, double raJ2000, double decJ2000) {
    if (!std::isfinite(raJ2000) || !std::isfinite(decJ2000)) return -1;
    static const auto matrix = [] {
        double d1 = 0;
        double d2 = 0;
        eraEpb2jd(1875.0, &d1, &d2);
        struct M { double r[3][3]; } m{};
        eraPmat76(d1, d2, m.r);
        return m;
    }();
    double p[3];
    eraS2c(raJ2000, decJ2000, p);
    double q[3];
    auto m = matrix;  // ERFA takes matrices as non-const
    eraRxp(m.r, p, q);
    double ra = 0;
    double dec = 0;
    eraC2s(q, &ra, &dec);
    ra = eraAnp(ra);
    return constellationAtB1875(rows, ra * 12.0 / ERFA_DPI, dec * 180.0 / ERFA_DPI);
}

}  // namespace nocturo
