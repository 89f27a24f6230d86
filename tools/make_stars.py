#!/usr/bin/python3
"""Build data/stars2.dat, the binary star catalogue, from the Yale Bright Star
Catalogue (5th revised edition) as Debian's xplanet package ships it.

Debian packages needed: python3, python3-numpy, python3-astropy (brings
python3-erfa), apt (apt-get download) and dpkg (dpkg-deb). Nothing is
installed: the package file is downloaded into tools/.cache/ and unpacked there.

Run from anywhere, with Debian's interpreter:
    /usr/bin/python3 tools/make_stars.py

Output: 1,629 records of 18 bytes, little-endian:
    float32 right ascension (radians, J2000.0), float32 declination (radians),
    float32 visual magnitude, int8 constellation index, int8 stage byte (6),
    4 reserved bytes (0).
Records are sorted brightest first with a stable sort, so stars of equal
magnitude keep their order in the catalogue file.
"""

import hashlib
import math
import re
import struct
import subprocess
import sys
import warnings
from pathlib import Path

TOOLS = Path(__file__).resolve().parent
REPO = TOOLS.parent
CACHE = TOOLS / ".cache"
OUTPUT = REPO / "data" / "stars2.dat"
CONSTELLATION_SOURCE = REPO / "catalog" / "constellations.cpp"

PACKAGE = "xplanet"
# Package files seen so far. Another architecture or a rebuilt package gets a
# warning; the catalogue file inside must still match CATALOGUE_SHA256.
KNOWN_DEBS = {
    "xplanet_1.3.1-3+b1_amd64.deb":
        "4081fb02d71588a886467dbdc62d9ed5732a46af74503e0f6b74de2e434b8755",
}
CATALOGUE_MEMBER = "usr/share/xplanet/stars/BSC"
CATALOGUE_SHA256 = "0a77471dbac7c792dd2b37b2520d760909436bef03d0f1cec9a343cee8b7f8cb"

STAR_COUNT = 1629
RECORD = struct.Struct("<fffbb4x")
INITIAL_STAGE = 6

# Catalogue line: Dec (deg), RA (hours), V mag, "name", HR, HD, SAO.
LINE = re.compile(
    r'^\s*(-?\d+\.\d+)\s+(\d+\.\d+)\s+(-?\d+\.\d+)\s+"([^"]*)"\s+(\d+)\s+(\d+)\s+(\d+)\s*$')


def fail(message):
    sys.exit("make_stars.py: " + message)


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 16), b""):
            digest.update(block)
    return digest.hexdigest()


def download_package(package):
    """Fetch the current package file of package into the cache (an older one
    is removed first) and return its path; nothing is installed."""
    CACHE.mkdir(parents=True, exist_ok=True)
    for old in CACHE.glob(package + "_*.deb"):
        old.unlink()
    result = subprocess.run(["apt-get", "download", package], cwd=CACHE,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    debs = sorted(CACHE.glob(package + "_*.deb"))
    if result.returncode != 0 or len(debs) != 1:
        fail("apt-get download %s failed (run 'apt-get update' first?):\n%s"
             % (package, result.stdout))
    return debs[0]


def fetch_catalogue():
    """Return the path of the checked catalogue file, downloading if needed."""
    root = CACHE / PACKAGE
    catalogue = root / CATALOGUE_MEMBER
    if catalogue.is_file() and sha256(catalogue) == CATALOGUE_SHA256:
        return catalogue

    deb = download_package(PACKAGE)
    digest = sha256(deb)
    expected = KNOWN_DEBS.get(deb.name)
    if expected is None:
        print("warning: %s is not a known package file (sha256 %s); "
              "relying on the catalogue file's checksum" % (deb.name, digest))
    elif digest != expected:
        fail("%s has sha256 %s, expected %s" % (deb.name, digest, expected))

    subprocess.run(["dpkg-deb", "-x", str(deb), str(root)], check=True)
    if not catalogue.is_file():
        fail("%s holds no %s" % (deb.name, CATALOGUE_MEMBER))
    digest = sha256(catalogue)
    if digest != CATALOGUE_SHA256:
        fail("%s has sha256 %s, expected %s" % (CATALOGUE_MEMBER, digest, CATALOGUE_SHA256))
    return catalogue


def read_catalogue(path):
    stars = []
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            if not line.strip() or line.startswith("#"):
                continue
            m = LINE.match(line)
            if not m:
                fail("%s:%d does not parse: %r" % (path, number, line))
            dec, ra_hours, mag, name, hr, _hd, _sao = m.groups()
            stars.append({
                "dec_deg": float(dec), "ra_hours": float(ra_hours), "mag": float(mag),
                "mag_text": mag, "name": " ".join(name.split()), "hr": int(hr),
            })
    return stars


def read_constellation_codes():
    """The 88 codes in the program's table order, taken from its source."""
    text = CONSTELLATION_SOURCE.read_text(encoding="ascii")
    m = re.search(r"kConstellationCodes\[[^\]]*\]\s*=\s*\{(.*?)\};", text, re.S)
    if not m:
        fail("no code table in %s" % CONSTELLATION_SOURCE)
    codes = re.findall(r'"([A-Za-z]{3})"', m.group(1))
    if len(codes) != 88 or len(set(codes)) != 88 or codes.index("Ser") != 59 \
            or codes[58] != "Oph" or codes[60] != "Ori":
        fail("unexpected constellation code table in %s" % CONSTELLATION_SOURCE)
    return codes


def constellation_codes(stars):
    """IAU constellation (Delporte boundaries, Roman 1987) of each star.

    The boundaries are defined for the mean equinox of B1875.0. The catalogue
    positions are mean J2000.0 positions, so they are precessed (FK5) to
    B1875.0 and handed over already in the frame the boundary test uses;
    get_constellation's own route from ICRS goes through the geocentric
    apparent frame and would add up to 20 arc-seconds of annual aberration.
    """
    import astropy.units as u
    import erfa
    from astropy.coordinates import FK5, PrecessedGeocentric, get_constellation

    ra = [s["ra_hours"] * 15.0 for s in stars]
    dec = [s["dec_deg"] for s in stars]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", erfa.ErfaWarning)
        b1875 = FK5(ra=ra * u.deg, dec=dec * u.deg, equinox="J2000").transform_to(
            FK5(equinox="B1875"))
        frame = PrecessedGeocentric(ra=b1875.ra, dec=b1875.dec, equinox="B1875")
        return [str(c) for c in get_constellation(frame, short_name=True)]


def main():
    codes = read_constellation_codes()
    index_of = {c: i for i, c in enumerate(codes)}
    catalogue = fetch_catalogue()
    stars = read_catalogue(catalogue)

    # The positions must be mean J2000.0: Polaris and Sirius against their
    # published J2000.0 places (1950 places differ by degrees in RA).
    known = {424: (2 + 31 / 60 + 49.09 / 3600, 89 + 15 / 60 + 50.8 / 3600),
             2491: (6 + 45 / 60 + 8.92 / 3600, -(16 + 42 / 60 + 58.0 / 3600))}
    for hr, (ra_h, dec_d) in known.items():
        s = next(s for s in stars if s["hr"] == hr)
        if abs(s["ra_hours"] - ra_h) * 15 * math.cos(math.radians(dec_d)) > 10 / 3600 \
                or abs(s["dec_deg"] - dec_d) > 10 / 3600:
            fail("HR %d is not at its J2000.0 place" % hr)

    ordered = sorted(stars, key=lambda s: s["mag"])  # stable: ties stay in file order
    kept, dropped_ties = ordered[:STAR_COUNT], ordered[STAR_COUNT:]
    last_mag = kept[-1]["mag"]
    dropped_ties = [s for s in dropped_ties if s["mag"] == last_mag]
    found = constellation_codes(kept)

    records = bytearray()
    for s, code in zip(kept, found):
        if code not in index_of:
            fail("HR %d: unknown constellation %r" % (s["hr"], code))
        s["constellation"] = index_of[code]
        ra = math.radians(s["ra_hours"] * 15.0)
        dec = math.radians(s["dec_deg"])
        records += RECORD.pack(ra, dec, s["mag"], s["constellation"], INITIAL_STAGE)

    check(bytes(records), kept, codes)

    OUTPUT.parent.mkdir(parents=True, exist_ok=True)
    OUTPUT.write_bytes(bytes(records))

    print("source: Debian package %s, file /%s" % (PACKAGE, CATALOGUE_MEMBER))
    print("source sha256: %s" % CATALOGUE_SHA256)
    print("catalogue stars: %d; written: %d records, %d bytes -> %s"
          % (len(stars), STAR_COUNT, len(records), OUTPUT.relative_to(REPO)))
    print("stars brighter than %s: %d; of magnitude %s: %d kept, %d dropped"
          % (kept[-1]["mag_text"], sum(1 for s in kept if s["mag"] < last_mag),
             kept[-1]["mag_text"], sum(1 for s in kept if s["mag"] == last_mag),
             len(dropped_ties)))
    print("star %d: HR %d %s, magnitude %s"
          % (STAR_COUNT, kept[-1]["hr"], kept[-1]["name"] or "(no name)", kept[-1]["mag_text"]))
    for s in dropped_ties:
        print("dropped: HR %d %s, magnitude %s, RA %.4f h, Dec %.4f deg"
              % (s["hr"], s["name"] or "(no name)", s["mag_text"], s["ra_hours"], s["dec_deg"]))
    print("constellations with stars: %d of 88" % len({s["constellation"] for s in kept}))
    print("output sha256: %s" % hashlib.sha256(records).hexdigest())


def check(data, kept, codes):
    """Read the bytes back and test what the program relies on."""
    if len(data) != STAR_COUNT * RECORD.size or RECORD.size != 18:
        fail("wrong size: %d bytes" % len(data))
    rows = [RECORD.unpack_from(data, i * RECORD.size) for i in range(STAR_COUNT)]
    mags = [r[2] for r in rows]
    if any(b < a for a, b in zip(mags, mags[1:])):
        fail("magnitudes are not in ascending order")
    for i in range(STAR_COUNT):
        if data[i * 18 + 13] != INITIAL_STAGE or data[i * 18 + 14:i * 18 + 18] != b"\0\0\0\0":
            fail("record %d: bad stage or reserved bytes" % i)
        ra, dec, _mag, con, _stage = rows[i]
        if not (0 <= ra < 2 * math.pi and -math.pi / 2 <= dec <= math.pi / 2 and 0 <= con < 88):
            fail("record %d out of range: %r" % (i, rows[i]))

    by_hr = {s["hr"]: i for i, s in enumerate(kept)}

    def expect(hr, what, code):
        if hr not in by_hr:
            fail("%s (HR %d) is missing" % (what, hr))
        got = codes[rows[by_hr[hr]][3]]
        if got != code:
            fail("%s (HR %d) is in %s, expected %s" % (what, hr, got, code))

    if kept[0]["hr"] != 2491:
        fail("the first star is HR %d, not Sirius" % kept[0]["hr"])
    expect(2491, "Sirius", "CMa")
    expect(424, "Polaris", "UMi")
    expect(2061, "Betelgeuse", "Ori")
    expect(1713, "Rigel", "Ori")
    expect(5854, "Unukalhai, alpha Ser (Serpens Caput)", "Ser")
    expect(6869, "eta Ser (Serpens Cauda)", "Ser")
    expect(7141, "theta1 Ser (Serpens Cauda)", "Ser")
    expect(6056, "delta Oph", "Oph")  # between the two halves of Serpens
    serpens = [rows[i][0] for i in range(STAR_COUNT) if codes[rows[i][3]] == "Ser"]
    hours = [ra * 12 / math.pi for ra in serpens]
    if not any(h < 16.5 for h in hours) or not any(h > 17.5 for h in hours):
        fail("Serpens lacks stars of one of its halves")


if __name__ == "__main__":
    main()
