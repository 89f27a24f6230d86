#!/usr/bin/python3
"""Build data/starnames.dat (designations and proper names of the stars of
data/stars2.dat, in its order) and data/constellation_bounds.dat (the IAU
constellation boundaries), plus the test fixture
tests/fixtures/constellation_points.txt.

Sources, all from Debian packages:
  - xplanet (GPL-2+): usr/share/xplanet/stars/BSC, the Yale Bright Star
    Catalogue with HR, HD, Flamsteed number, Bayer letter and constellation
    in its name field (the same file make_stars.py reads), and
    usr/share/xplanet/markers/brightStars (proper names of ~50 stars);
  - python3-ephem (LGPL-3): ephem/stars.py, 115 bright stars named after the
    IAU Catalogue of Star Names, with a few older spellings beside them;
  - python3-astropy (BSD-3-clause): coordinates/data/
    constellation_data_roman87.dat, the boundaries of Roman (1987, CDS VI/42)
    for the equinox B1875.0.
Packages not installed are fetched with apt-get download into tools/.cache/.

Run: /usr/bin/python3 tools/make_names.py
"""

import hashlib
import math
import random
import re
import subprocess
import sys
import warnings
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_stars  # noqa: E402  (the checked download of the BSC)

REPO = make_stars.REPO
CACHE = make_stars.CACHE
NAMES_OUT = REPO / "data" / "starnames.dat"
BOUNDS_OUT = REPO / "data" / "constellation_bounds.dat"
POINTS_OUT = REPO / "tests" / "fixtures" / "constellation_points.txt"

BRIGHT_MEMBER = "usr/share/xplanet/markers/brightStars"
EPHEM_PACKAGE = "python3-ephem"
EPHEM_MEMBER = "usr/lib/python3/dist-packages/ephem/stars.py"
EPHEM_SHA256 = None  # printed below; checked by the star matches themselves

GREEK = {"Alp": "alpha", "Bet": "beta", "Gam": "gamma", "Del": "delta", "Eps": "epsilon",
         "Zet": "zeta", "Eta": "eta", "The": "theta", "Iot": "iota", "Kap": "kappa",
         "Lam": "lambda", "Mu": "mu", "Nu": "nu", "Xi": "xi", "Omi": "omicron", "Pi": "pi",
         "Rho": "rho", "Sig": "sigma", "Tau": "tau", "Ups": "upsilon", "Phi": "phi",
         "Chi": "chi", "Psi": "psi", "Ome": "omega"}

# Spellings python3-ephem carries beside the IAU's: aliases, never the shown name.
OLD_SPELLINGS = {"Adara", "Agena", "Albereo", "Alcaid", "Etamin", "Formalhaut",
                 "Gienah Corvi", "Sirrah"}


def fail(message):
    sys.exit("make_names.py: " + message)


def fetch(package, member):
    root = CACHE / package
    path = root / member
    if path.is_file():
        return path
    CACHE.mkdir(parents=True, exist_ok=True)
    result = subprocess.run(["apt-get", "download", package], cwd=CACHE,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    debs = sorted(CACHE.glob(package + "_*.deb"))
    if result.returncode != 0 or not debs:
        fail("apt-get download %s failed:\n%s" % (package, result.stdout))
    subprocess.run(["dpkg-deb", "-x", str(debs[-1]), str(root)], check=True)
    if not path.is_file():
        fail("%s holds no %s" % (debs[-1].name, member))
    return path


def read_bsc(path):
    """HR -> (HD, name field) straight from the catalogue lines."""
    out = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            m = make_stars.LINE.match(line)
            if m:
                out[int(m.group(5))] = (int(m.group(6)), m.group(4))
    return out


def split_name(field):
    """' 58Alp Ori' -> ('58', 'alpha', '', 'Ori'); '   Alp1Cen' -> ('', 'alpha', '1', 'Cen')."""
    field = field.ljust(10)
    flamsteed = field[0:3].strip()
    letter = field[3:6].strip()
    index = field[6].strip()
    con = field[7:10].strip()
    if letter and letter not in GREEK:
        fail("unknown Bayer letter %r in %r" % (letter, field))
    return flamsteed, GREEK.get(letter, ""), index, con


def separation_deg(ra1_h, dec1, ra2_h, dec2):
    a1, d1, a2, d2 = map(math.radians, (ra1_h * 15, dec1, ra2_h * 15, dec2))
    c = math.sin(d1) * math.sin(d2) + math.cos(d1) * math.cos(d2) * math.cos(a1 - a2)
    return math.degrees(math.acos(max(-1.0, min(1.0, c))))


def nearest(stars, ra_h, dec, limit_deg):
    best, best_sep = None, limit_deg
    for i, s in enumerate(stars):
        if abs(s["dec_deg"] - dec) > limit_deg:
            continue
        sep = separation_deg(s["ra_hours"], s["dec_deg"], ra_h, dec)
        if sep < best_sep:
            best, best_sep = i, sep
    return best


def proper_names(kept, bright_path, ephem_path):
    names = [[] for _ in kept]
    unmatched = []
    # xplanet's markers: Dec, RA, "label"; labels with a Greek letter are designations.
    for line in open(bright_path, encoding="utf-8"):
        m = re.match(r'\s*(-?[\d.]+)\s+([\d.]+)\s+"([^"]+)"', line)
        if not m or re.search(r"[\u0370-\u03ff]", m.group(3)):
            continue
        i = nearest(kept, float(m.group(2)), float(m.group(1)), 2 / 60)
        if i is None:
            unmatched.append(("xplanet", m.group(3)))
        elif m.group(3) not in names[i]:
            names[i].append(m.group(3))
    text = open(ephem_path, encoding="utf-8").read()
    db = text.split('db = """\\\n', 1)[1].split('"""', 1)[0]
    for row in db.splitlines():
        fields = row.split(",")
        name = fields[0]
        ra_h = float(fields[2].split("|")[0])
        dec = float(fields[3].split("|")[0])
        i = nearest(kept, ra_h, dec, 2 / 60)
        if i is None:
            unmatched.append(("python3-ephem", name))
        elif name not in names[i]:
            names[i].append(name)
    for n in names:
        n.sort(key=lambda x: x in OLD_SPELLINGS)  # stable: IAU spelling first
    return names, unmatched


def write_names(kept, bsc, names):
    lines = ["# Designations and proper names of the stars of stars2.dat, line for record.",
             "# Made by tools/make_names.py from the Yale Bright Star Catalogue (xplanet),",
             "# xplanet's brightStars markers and python3-ephem's stars.py.",
             "# Fields (tab-separated, empty where none): record, HR, HD, Flamsteed number,",
             "# Bayer letter (Greek name), its superscript, constellation code, proper names",
             "# ('; ' between them, the IAU's spelling first)."]
    for i, s in enumerate(kept):
        hd, field = bsc[s["hr"]]
        flamsteed, letter, index, con = split_name(field)
        lines.append("\t".join([str(i), str(s["hr"]), str(hd) if hd else "", flamsteed,
                                letter, index, con, "; ".join(names[i])]))
    NAMES_OUT.write_text("\n".join(lines) + "\n", encoding="utf-8")


def write_bounds(source):
    rows = []
    for line in open(source, encoding="ascii"):
        if line.startswith("#") or not line.strip():
            continue
        lo, hi, dec, con = line.split()
        rows.append("%s %s %s %s" % (lo, hi, dec, con))
    header = ["# IAU constellation boundaries, equinox B1875.0 (Roman 1987, CDS VI/42),",
              "# from python3-astropy's constellation_data_roman87.dat (BSD-3-clause).",
              "# Fields: RA low (h), RA high (h), Dec low (deg), constellation. A point",
              "# lies in the first row, top to bottom, with low <= RA < high and Dec >= low."]
    BOUNDS_OUT.write_text("\n".join(header + rows) + "\n", encoding="ascii")
    return len(rows)


def write_points():
    """Points of the sky (J2000) and astropy's constellation for each."""
    import astropy.units as u
    import erfa
    from astropy.coordinates import FK5, PrecessedGeocentric, get_constellation
    rng = random.Random(23)
    pts = [(rng.uniform(0, 360), math.degrees(math.asin(rng.uniform(-1, 1)))) for _ in range(400)]
    pts += [(0.0, 90.0), (0.0, -90.0), (88.7929, 7.4071), (37.9529, 89.2641), (279.2347, 38.7837)]
    ra = [p[0] for p in pts]
    dec = [p[1] for p in pts]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", erfa.ErfaWarning)
        b1875 = FK5(ra=ra * u.deg, dec=dec * u.deg, equinox="J2000").transform_to(
            FK5(equinox="B1875"))
        frame = PrecessedGeocentric(ra=b1875.ra, dec=b1875.dec, equinox="B1875")
        cons = [str(c) for c in get_constellation(frame, short_name=True)]
    lines = ["# RA (deg, J2000) Dec (deg, J2000) constellation, by astropy's get_constellation",
             "# after FK5 precession to B1875.0 (tools/make_names.py)."]
    lines += ["%.6f %.6f %s" % (r, d, c) for r, d, c in zip(ra, dec, cons)]
    POINTS_OUT.write_text("\n".join(lines) + "\n", encoding="ascii")
    return len(pts)


def main():
    catalogue = make_stars.fetch_catalogue()
    stars = make_stars.read_catalogue(catalogue)
    kept = sorted(stars, key=lambda s: s["mag"])[:make_stars.STAR_COUNT]
    bsc = read_bsc(catalogue)
    bright = fetch(make_stars.PACKAGE, BRIGHT_MEMBER)
    ephem = fetch(EPHEM_PACKAGE, EPHEM_MEMBER)
    names, unmatched = proper_names(kept, bright, ephem)
    write_names(kept, bsc, names)

    import astropy
    source = Path(astropy.__file__).parent / "coordinates" / "data" / \
        "constellation_data_roman87.dat"
    nbounds = write_bounds(source)
    npoints = write_points()

    by_hr = {s["hr"]: i for i, s in enumerate(kept)}
    for hr, name in [(2061, "Betelgeuse"), (2491, "Sirius"), (424, "Polaris")]:
        if name not in names[by_hr[hr]]:
            fail("HR %d is not named %s" % (hr, name))
    print("BSC sha256 %s; ephem stars.py sha256 %s; bounds source sha256 %s"
          % (make_stars.CATALOGUE_SHA256,
             hashlib.sha256(ephem.read_bytes()).hexdigest(),
             hashlib.sha256(source.read_bytes()).hexdigest()))
    print("stars: %d, with proper names: %d, names: %d"
          % (len(kept), sum(1 for n in names if n), sum(len(n) for n in names)))
    print("with HD: %d; Bayer: %d; Flamsteed: %d"
          % (sum(1 for s in kept if bsc[s["hr"]][0]),
             sum(1 for s in kept if split_name(bsc[s["hr"]][1])[1]),
             sum(1 for s in kept if split_name(bsc[s["hr"]][1])[0])))
    for src, name in unmatched:
        print("not among the %d stars (%s): %s" % (len(kept), src, name))
    print("boundary rows: %d; fixture points: %d" % (nbounds, npoints))


if __name__ == "__main__":
    main()
