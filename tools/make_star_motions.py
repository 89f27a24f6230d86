#!/usr/bin/python3
"""Build data/starmotion.dat: the proper motion and parallax of every star of
data/stars2.dat, record by record, for the precise positions.

stars2.dat holds the Yale Bright Star Catalogue's J2000.0 places without
motions (see make_stars.py). The motions come from the Hipparcos catalogue as
Debian's kstars-data package ships it (/usr/share/kstars/namedstars.dat and
unnamedstars.dat: binary files that describe their own fields: right
ascension, declination, proper motion in right ascension times cos(dec) and in
declination in mas/yr, parallax in mas, HD number, magnitude). Each star of
stars2.dat is joined to its Hipparcos entry by its HD number from the Bright
Star Catalogue; a star without an HD entry there is joined by position (the
nearest Hipparcos star within 60 arc-seconds and 1.5 magnitudes). A star found
neither way keeps no motion, and the script lists it.

Debian packages needed: python3, apt (apt-get download), dpkg (dpkg-deb).
The package files are downloaded into tools/.cache/ and unpacked there;
nothing is installed. Run from anywhere:
    /usr/bin/python3 tools/make_star_motions.py

Output, text: a comment header, then one line per record of stars2.dat in its
order: HR number, HD number, proper motion in RA * cos(dec) and in Dec
(mas/yr), parallax (mas), how it was joined (H: HD number, P: position,
-: not found).
"""

import math
import struct
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_stars  # noqa: E402  (the catalogue the star file is made from)

TOOLS = Path(__file__).resolve().parent
REPO = TOOLS.parent
CACHE = TOOLS / ".cache"
STARS = REPO / "data" / "stars2.dat"
OUTPUT = REPO / "data" / "starmotion.dat"

PACKAGE = "kstars-data"
MEMBERS = ["usr/share/kstars/namedstars.dat", "usr/share/kstars/unnamedstars.dat"]
MEMBER_SHA256 = {
    "usr/share/kstars/namedstars.dat":
        "85cc23d691e5aac323cd65e6ac14a58f2c3e748a683c806853d794cd9a291580",
    "usr/share/kstars/unnamedstars.dat":
        "0215ed1354872d34c6532ae443f49dfb4fc8416a8465f72895abfd6df4d89092",
}
POSITION_MATCH = 60.0 / 3600.0  # degrees
MAG_MATCH = 1.5


def fail(message):
    sys.exit("make_star_motions.py: " + message)


def fetch():
    root = CACHE / PACKAGE
    paths = [root / m for m in MEMBERS]
    if not all(p.is_file() for p in paths):
        deb = make_stars.download_package(PACKAGE)
        subprocess.run(["dpkg-deb", "-x", str(deb), str(root)], check=True)
    for m, p in zip(MEMBERS, paths):
        if not p.is_file():
            fail("the package holds no %s" % m)
        digest = make_stars.sha256(p)
        if MEMBER_SHA256.get(m) and digest != MEMBER_SHA256[m]:
            fail("%s has sha256 %s, expected %s" % (m, digest, MEMBER_SHA256[m]))
        print("source: %s /%s sha256 %s" % (PACKAGE, m, digest))
    return paths


def read_star_data(path):
    """Records of a self-describing star data file, as dicts of scaled values."""
    d = path.read_bytes()
    if d[0x7c:0x7e] != b"SK":
        fail("%s: not a little-endian star data file" % path)
    nfields = struct.unpack_from("<H", d, 0x7f)[0]
    off = 0x81
    fields = []
    for _ in range(nfields):
        name = d[off:off + 10].split(b"\0")[0].decode("ascii")
        size, kind = d[off + 10], d[off + 11]
        scale = struct.unpack_from("<i", d, off + 12)[0]
        fields.append((name, size, kind, scale))
        off += 16
    expected = ["RA", "Dec", "dRA", "dDec", "parallax", "HD", "mag", "bv_index",
                "spec_type", "flags", "unused"]
    if [f[0] for f in fields] != expected:
        fail("%s: unexpected fields %s" % (path, [f[0] for f in fields]))
    ntrixels = struct.unpack_from("<I", d, off)[0]
    index = [struct.unpack_from("<III", d, off + 4 + 12 * k) for k in range(ntrixels)]
    size = sum(f[1] for f in fields)
    stars = []
    for _, start, count in index:
        for k in range(count):
            o = start + size * k
            ra, dec, dra, ddec, plx, hd = struct.unpack_from("<iiiiii", d, o)
            mag = struct.unpack_from("<h", d, o + 24)[0]
            stars.append({"ra_deg": ra / 1e6 * 15.0, "dec_deg": dec / 1e5,
                          "pm_ra": dra / 10.0, "pm_dec": ddec / 10.0, "parallax": plx / 10.0,
                          "hd": hd, "mag": mag / 100.0})
    return stars


def read_bsc():
    """The Bright Star Catalogue as make_stars.py reads it, with HD numbers."""
    path = make_stars.fetch_catalogue()
    stars = []
    with open(path, encoding="ascii") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            m = make_stars.LINE.match(line)
            dec, ra_hours, mag, _name, hr, hd, _sao = m.groups()
            stars.append({"dec_deg": float(dec), "ra_hours": float(ra_hours), "mag": float(mag),
                          "hr": int(hr), "hd": int(hd)})
    return sorted(stars, key=lambda s: s["mag"])[:make_stars.STAR_COUNT]


def separation_deg(ra1, dec1, ra2, dec2):
    r1, d1, r2, d2 = map(math.radians, (ra1, dec1, ra2, dec2))
    c = math.sin(d1) * math.sin(d2) + math.cos(d1) * math.cos(d2) * math.cos(r1 - r2)
    return math.degrees(math.acos(max(-1.0, min(1.0, c))))


def main():
    hip = []
    for p in fetch():
        hip += read_star_data(p)
    by_hd = {}
    for s in hip:
        if s["hd"] > 0:
            by_hd.setdefault(s["hd"], s)
    bsc = read_bsc()

    # The records must be stars2.dat's, in its order.
    data = STARS.read_bytes()
    if len(data) != make_stars.RECORD.size * len(bsc):
        fail("stars2.dat does not have %d records" % len(bsc))
    for i, s in enumerate(bsc):
        ra, dec, mag, _, _ = make_stars.RECORD.unpack_from(data, i * make_stars.RECORD.size)
        if abs(ra - math.radians(s["ra_hours"] * 15.0)) > 1e-6 or \
                abs(dec - math.radians(s["dec_deg"])) > 1e-6:
            fail("record %d of stars2.dat is not HR %d" % (i, s["hr"]))

    lines = []
    counts = {"H": 0, "P": 0, "-": 0}
    for s in bsc:
        ra = s["ra_hours"] * 15.0
        found, how = by_hd.get(s["hd"]), "H"
        if found is not None and separation_deg(ra, s["dec_deg"], found["ra_deg"],
                                                found["dec_deg"]) > POSITION_MATCH:
            found = None  # an HD number shared by a pair: take the position instead
        if found is None:
            how = "P"
            near = [h for h in hip if abs(h["dec_deg"] - s["dec_deg"]) < POSITION_MATCH
                    and abs(h["mag"] - s["mag"]) < MAG_MATCH
                    and separation_deg(ra, s["dec_deg"], h["ra_deg"], h["dec_deg"]) < POSITION_MATCH]
            near.sort(key=lambda h: separation_deg(ra, s["dec_deg"], h["ra_deg"], h["dec_deg"]))
            found = near[0] if near else None
        if found is None:
            how = "-"
            lines.append("%d %d 0.0 0.0 0.0 -" % (s["hr"], s["hd"]))
            print("no motion: HR %d (HD %d), magnitude %.2f" % (s["hr"], s["hd"], s["mag"]))
        else:
            lines.append("%d %d %.1f %.1f %.1f %s" % (s["hr"], s["hd"], found["pm_ra"],
                                                    found["pm_dec"], found["parallax"], how))
        counts[how] += 1

    # Published Hipparcos values as a check of the fields' meaning.
    checks = {2491: (-546.0, -1223.1), 5340: (-1093.4, -1999.4)}  # Sirius, Arcturus
    for hr, (pra, pdec) in checks.items():
        i = next(k for k, s in enumerate(bsc) if s["hr"] == hr)
        parts = lines[i].split()
        if abs(float(parts[2]) - pra) > 5.0 or abs(float(parts[3]) - pdec) > 5.0:
            fail("HR %d has motion %s %s, expected about %s %s"
                 % (hr, parts[2], parts[3], pra, pdec))

    header = [
        "# Proper motions and parallaxes of the stars of stars2.dat, record by record.",
        "# Hipparcos, from Debian's kstars-data (namedstars.dat, unnamedstars.dat), joined",
        "# by HD number (H) or position (P); written by tools/make_star_motions.py.",
        "# HR HD pmRA*cos(dec)[mas/yr] pmDec[mas/yr] parallax[mas] join",
    ]
    OUTPUT.write_text("\n".join(header + lines) + "\n", encoding="ascii")
    print("written %d lines -> %s (by HD %d, by position %d, none %d)"
          % (len(lines), OUTPUT.relative_to(REPO), counts["H"], counts["P"], counts["-"]))


if __name__ == "__main__":
    main()
