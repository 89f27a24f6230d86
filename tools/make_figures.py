#!/usr/bin/python3
"""Build data/constellation_lines.dat (the constellation figures and the IAU
boundaries as J2000 polylines) and the test fixture
tests/fixtures/figure_ends.txt.

Sources, all from Debian packages:
  - stellarium-data: usr/share/stellarium/skycultures/western_SnT/
    constellationship.fab, the Sky & Telescope figures (Alan MacRobert's, as
    in the Pocket Sky Atlas; Stellarium's transcription by P. Krizak and
    J. E. Piskor) as pairs of Hipparcos numbers; licence CC BY-SA 2.0, whose
    clause 4(b) lets an adaptation like this file be shared under CC BY-SA
    4.0, which in turn may be carried by a GPL-3 program. The figure with the
    Betelgeuse-Bellatrix shoulder line users expect; Stellarium's own
    "western" figures (CC BY-SA 4.0) join the shoulders through Meissa.
    Also stars/default/cross-id.dat (HIP -> HR; GPL-2+).
  - xplanet (GPL-2+): the Yale Bright Star Catalogue (the file make_stars.py
    reads and checks), for the J2000 place of each figure end, so that a line
    to a star fainter than stars2.dat still has both its ends.
  - python3-astropy (BSD-3-clause): constellation_data_roman87.dat, Roman's
    (1987) boundaries for the equinox B1875.0; every vertex is precessed to
    J2000 with ERFA (python3-erfa), and the edges of constant B1875
    declination are split every degree so that they follow that parallel.
  - python3-ephem (LGPL-3): ephem/stars.py, an independent Hipparcos-based
    list of bright stars, as the truth the fixture holds for figure ends.
Packages not installed are fetched with apt-get download into tools/.cache/.

Run: /usr/bin/python3 tools/make_figures.py
"""

import hashlib
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_names  # noqa: E402
import make_stars  # noqa: E402

REPO = make_stars.REPO
OUT = REPO / "data" / "constellation_lines.dat"
FIXTURE = REPO / "tests" / "fixtures" / "figure_ends.txt"

STELLARIUM = "stellarium-data"
FIGURES_MEMBER = "usr/share/stellarium/skycultures/western_SnT/constellationship.fab"
CROSS_ID_MEMBER = "usr/share/stellarium/stars/default/cross-id.dat"
FIGURES_SHA256 = "printed below"

STEP_DEG = 1.0  # longest piece of a boundary parallel


def fail(message):
    sys.exit("make_figures.py: " + message)


def read_figures(path):
    """[(code, hip1, hip2)] in file order."""
    out = []
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        p = line.split()
        if not p or line.startswith("#"):
            continue
        code, count, hips = p[0], int(p[1]), [int(x) for x in p[2:]]
        if len(hips) != 2 * count:
            fail("%s:%d: %d numbers for %d lines" % (path, number, len(hips), count))
        out += [(code, hips[2 * k], hips[2 * k + 1]) for k in range(count)]
    return out


def read_cross_id(path):
    """HIP -> HR (the first component that has one)."""
    out = {}
    for line in open(path, encoding="utf-8"):
        if line.startswith("#"):
            continue
        p = line.rstrip("\n").split("\t")
        if len(p) > 4 and p[0].strip().isdigit() and p[4].strip():
            out.setdefault(int(p[0]), int(p[4]))
    return out


def read_ephem(path):
    """[(name, ra hours, dec degrees)]: places for J2000 in decimal form."""
    text = open(path, encoding="utf-8").read()
    db = text.split('db = """\\\n', 1)[1].split('"""', 1)[0]
    out = []
    for row in db.splitlines():
        f = row.split(",")
        if len(f) < 5:
            continue
        out.append((f[0], float(f[2].split("|")[0]), float(f[3].split("|")[0])))
    return out


def boundary_edges(rows):
    """Edges between cells of different constellations in Roman's B1875 grid:
    [('ra', ra, dec0, dec1)] along meridians, [('dec', dec, ra0, ra1)] along
    parallels, merged where they continue one another."""
    def lookup(ra, dec):
        for lo, hi, dlo, code in rows:
            if lo <= ra < hi and dec >= dlo:
                return code
        fail("no constellation at %.4f h %.4f" % (ra, dec))

    ras = sorted({r[0] for r in rows} | {r[1] for r in rows} | {0.0, 24.0})
    decs = sorted({r[2] for r in rows if r[2] > -90} | {-90.0, 90.0})
    cells = [[lookup((ras[i] + ras[i + 1]) / 2, (decs[j] + decs[j + 1]) / 2)
              for j in range(len(decs) - 1)] for i in range(len(ras) - 1)]
    n, m = len(ras) - 1, len(decs) - 1
    meridians, parallels = [], []
    for i in range(n):
        for j in range(m):
            if cells[i][j] != cells[i - 1][j]:  # i-1 wraps round 24 h
                meridians.append((ras[i] % 24.0, decs[j], decs[j + 1]))
            if j > 0 and cells[i][j] != cells[i][j - 1]:
                parallels.append((decs[j], ras[i], ras[i + 1]))

    def merge(pieces):
        pieces.sort()
        out = []
        for key, a, b in pieces:
            if out and out[-1][0] == key and out[-1][2] == a:
                out[-1] = (key, out[-1][1], b)
            else:
                out.append((key, a, b))
        return out
    return merge(meridians), merge(parallels)


def precess_to_j2000(points):
    """B1875 (ra h, dec deg) -> J2000, through the transposed IAU 1976 matrix
    (the one the program uses the other way round)."""
    import erfa
    import numpy as np
    d1, d2 = erfa.epb2jd(1875.0)
    m = erfa.pmat76(d1, d2)  # J2000 -> B1875
    out = []
    for ra_h, dec in points:
        p = erfa.s2c(math.radians(ra_h * 15), math.radians(dec))
        q = np.asarray(m).T @ np.asarray(p)
        ra, de = erfa.c2s(q)
        out.append((math.degrees(erfa.anp(ra)) / 15.0, math.degrees(de)))
    return out


def fmt(points):
    return " ".join("%.5f %.4f" % p for p in points)


def main():
    bsc_path = make_stars.fetch_catalogue()
    bsc = {s["hr"]: s for s in make_stars.read_catalogue(bsc_path)}
    figures_path = make_names.fetch(STELLARIUM, FIGURES_MEMBER)
    cross = read_cross_id(make_names.fetch(STELLARIUM, CROSS_ID_MEMBER))
    ephem_path = make_names.fetch(make_names.EPHEM_PACKAGE, make_names.EPHEM_MEMBER)

    figures = read_figures(figures_path)
    lines, missing, seen = [], set(), set()
    for code, h1, h2 in figures:
        if frozenset((h1, h2)) in seen or h1 == h2:
            continue  # the file draws some lines twice, to walk its figures
        seen.add(frozenset((h1, h2)))
        ends = []
        for h in (h1, h2):
            star = bsc.get(cross.get(h, -1))
            if star is None:
                missing.add(h)
                break
            ends.append((star["ra_hours"], star["dec_deg"]))
        if len(ends) == 2:
            lines.append((code, ends))
    if missing:
        fail("stars without a BSC place: %s" % sorted(missing))

    import astropy
    roman = Path(astropy.__file__).parent / "coordinates" / "data" / \
        "constellation_data_roman87.dat"
    rows = []
    for line in open(roman, encoding="ascii"):
        if line.startswith("#") or not line.strip():
            continue
        p = line.split()
        rows.append((float(p[0]), float(p[1]), float(p[2]), p[3]))
    meridians, parallels = boundary_edges(rows)
    bounds = []
    for ra, d0, d1 in meridians:
        bounds.append(precess_to_j2000([(ra, d0), (ra, d1)]))
    for dec, r0, r1 in parallels:
        arc = (r1 - r0) * 15 * math.cos(math.radians(dec))
        steps = max(1, math.ceil(arc / STEP_DEG))
        pts = [(r0 + (r1 - r0) * k / steps, dec) for k in range(steps + 1)]
        bounds.append(precess_to_j2000(pts))

    header = [
        "# Constellation figures and boundaries, J2000 (RA hours, Dec degrees).",
        "# F code ra1 dec1 ra2 dec2: a figure line; its ends from the Yale Bright",
        "#   Star Catalogue (xplanet, GPL-2+) for the Sky & Telescope figures of",
        "#   stellarium-data's western_SnT sky culture (CC BY-SA 2.0; this",
        "#   adaptation: CC BY-SA 4.0).",
        "# B n ra1 dec1 ... : a boundary polyline of n points, Roman (1987) for",
        "#   B1875.0 from python3-astropy (BSD-3-clause), precessed to J2000;",
        "#   parallels of B1875 split every %g degree." % STEP_DEG,
        "# Made by tools/make_figures.py.",
    ]
    body = ["F %s %s" % (code, fmt(ends)) for code, ends in lines]
    body += ["B %d %s" % (len(b), fmt(b)) for b in bounds]
    OUT.write_text("\n".join(header + body) + "\n", encoding="ascii")

    # The fixture: every figure end that is a star of python3-ephem's list, with
    # that list's place (an independent reduction of Hipparcos).
    truth = read_ephem(ephem_path)
    ends = {}
    for code, pts in lines:
        for ra, dec in pts:
            ends[(ra, dec)] = code
    rows_out = ["# Figure ends against python3-ephem's J2000 star places (LGPL-3):",
                "# name, end RA (h), end Dec (deg) as in constellation_lines.dat,",
                "# truth RA (h), truth Dec (deg), separation (arc-seconds).",
                "# Made by tools/make_figures.py."]
    worst = 0.0
    for name, ra_t, dec_t in truth:
        best = min(ends, key=lambda e: make_names.separation_deg(e[0], e[1], ra_t, dec_t))
        sep = make_names.separation_deg(best[0], best[1], ra_t, dec_t) * 3600
        if sep > 120:
            continue  # not a figure star
        worst = max(worst, sep)
        rows_out.append("%s|%.5f|%.4f|%.6f|%.5f|%.1f"
                        % (name, best[0], best[1], ra_t, dec_t, sep))
    FIXTURE.write_text("\n".join(rows_out) + "\n", encoding="utf-8")

    print("figures sha256 %s; roman sha256 %s"
          % (hashlib.sha256(figures_path.read_bytes()).hexdigest(),
             hashlib.sha256(roman.read_bytes()).hexdigest()))
    print("figure lines: %d in %d constellations; boundary polylines: %d (%d meridians, "
          "%d parallels, %d points)"
          % (len(lines), len({c for c, _ in lines}), len(bounds), len(meridians),
             len(parallels), sum(len(b) for b in bounds)))
    print("fixture ends: %d, worst separation from the truth %.1f\"" % (len(rows_out) - 4, worst))


if __name__ == "__main__":
    main()
