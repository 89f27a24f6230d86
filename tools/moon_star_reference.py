#!/usr/bin/python3
"""Reference distances from the Moon to nearby bright stars, for the tests.

Writes tests/fixtures/moon_star_separations.csv: for four epochs (500 BC,
AD 1000, 2000 and 2500), instants at which the Moon passes near a bright star
of data/stars2.dat (within a year of the epoch), a place on the Earth where both stand high, and the true
angle between the Moon as seen from that place and the star's catalogue place.

The stars are taken as data/stars2.dat holds them (J2000.0, no proper motion),
because those are the places the program draws; the distance is an angle
between two directions, so it is the same in every frame and needs no
precession at all. The Moon is ERFA's moon98 (GCRS); the observer's place
comes from a path the program does not use: the Earth rotation angle and the
CIO-based celestial-to-intermediate matrix (c2i06a) with pvtob on the WGS 84
ellipsoid, at sea level, without polar motion. Universal time is taken as
UT1, and terrestrial time follows from it with the same Delta T polynomials
as tools/moon_reference.py.

How near a star must be depends on the epoch: the program's own linear
precession turns the star pattern itself by up to 3' per degree of
separation at 500 BC (0.45' per degree at AD 1000), so the cases there are
close passes, as at occultations and conjunctions.

Needs Debian's python3-erfa and python3-numpy. Run from the repository's top folder:
    /usr/bin/python3 tools/moon_star_reference.py > tests/fixtures/moon_star_separations.csv
"""

import math
import struct
import sys
import warnings
from pathlib import Path

import erfa
import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))
from moon_reference import delta_t  # noqa: E402  (the same Delta T as the program)

REPO = Path(__file__).resolve().parent.parent
STARS = REPO / "data" / "stars2.dat"
RECORD = struct.Struct("<fffbb4x")
J2000 = 2451545.0

# (epoch year, largest distance from the star in degrees, cases wanted)
EPOCHS = [(-500, 0.4, 6), (1000, 1.5, 6), (2000, 6.0, 6), (2500, 4.0, 6)]
BRIGHT = 3.5            # magnitude limit of the stars taken
NEAR_ECLIPTIC = 8.0     # degrees: only stars the Moon can come near
HIGH = 25.0             # degrees: Moon and star at least this high
# Places: offset of the latitude from the Moon's declination, hour angle (degrees).
PLACES = [(25.0, -35.0), (-30.0, 40.0), (10.0, 20.0), (-15.0, -50.0), (35.0, 30.0), (-40.0, -20.0)]


def day_number(year, month, day):
    """Julian Day number at 0 h of a civil date (Julian calendar before 1582-10-15)."""
    y, m = (year - 1, month + 12) if month < 3 else (year, month)
    j = math.floor(365.25 * y) + math.floor(30.6001 * (m + 1)) + day
    if y > 1582 or (y == 1582 and (m > 10 or (m == 10 and day >= 15))):
        a = int(y / 100)
        j += 2 - a + int(a / 4)
    return j + 1720994.5


def read_stars():
    data = STARS.read_bytes()
    stars = []
    for i in range(len(data) // RECORD.size):
        ra, dec, mag, _, _ = RECORD.unpack_from(data, i * RECORD.size)
        stars.append((i, float(ra), float(dec), float(mag)))
    return stars


def unit(ra, dec):
    return np.array([math.cos(dec) * math.cos(ra), math.cos(dec) * math.sin(ra), math.sin(dec)])


def angle(a, b):
    return math.atan2(np.linalg.norm(np.cross(a, b)), float(np.dot(a, b)))


def tt_of(day, seconds):
    ut2 = seconds / 86400.0
    year = 2000.0 + (day + ut2 - J2000) / 365.25
    return day, ut2 + delta_t(year) / 86400.0


def observer_gcrs(day, seconds, lat, lon):
    """The observer's geocentric vector in the GCRS, AU."""
    ut2 = seconds / 86400.0
    tt1, tt2 = tt_of(day, seconds)
    era = erfa.era00(day, ut2)
    pv = erfa.pvtob(lon, lat, 0.0, 0.0, 0.0, 0.0, era)
    c2i = erfa.c2i06a(tt1, tt2)
    return c2i.T @ (pv[0] / erfa.DAU)


def moon_gcrs(day, seconds):
    tt1, tt2 = tt_of(day, seconds)
    return erfa.moon98(tt1, tt2)[0]


def alt_of(direction_gcrs, day, seconds, lat, lon):
    """Altitude (degrees) of a GCRS direction, geometric, for choosing places."""
    ut2 = seconds / 86400.0
    tt1, tt2 = tt_of(day, seconds)
    c2t = erfa.c2t06a(tt1, tt2, day, ut2, 0.0, 0.0)
    v = c2t @ direction_gcrs
    up = np.array([math.cos(lat) * math.cos(lon), math.cos(lat) * math.sin(lon), math.sin(lat)])
    return math.degrees(math.asin(float(np.dot(v, up)) / np.linalg.norm(v)))


def cases_for(year, limit, wanted, stars):
    candidates = []
    eps = math.radians(23.4393)
    for i, ra, dec, mag in stars:
        if mag > BRIGHT:
            continue
        beta = math.asin(math.sin(dec) * math.cos(eps) - math.cos(dec) * math.sin(eps) * math.sin(ra))
        if abs(math.degrees(beta)) <= NEAR_ECLIPTIC:
            candidates.append((i, unit(ra, dec)))
    first = day_number(year - 1, 1, 1)
    last = day_number(year + 2, 1, 1)
    hours = np.arange(0, int(round((last - first) * 24)))
    days = first + np.floor(hours / 24)
    seconds = (hours % 24) * 3600
    ut2 = seconds / 86400.0
    years = 2000.0 + (days + ut2 - J2000) / 365.25
    tt2 = ut2 + np.array([delta_t(y) for y in years]) / 86400.0
    pv = erfa.moon98(days, tt2)
    m = pv["p"] / np.linalg.norm(pv["p"], axis=1)[:, None]
    found = []
    used = set()
    for i, s in candidates:
        seps = np.arccos(np.clip(m @ s, -1.0, 1.0))
        for k in range(1, len(seps) - 1):
            if seps[k] <= seps[k - 1] and seps[k] < seps[k + 1] and seps[k] < math.radians(limit):
                found.append((seps[k], i, float(days[k]), int(seconds[k])))
    middle = day_number(year, 7, 1)
    found.sort(key=lambda f: (abs(f[2] - middle), f[3]))
    rows = []
    for sep, i, day, seconds in found:
        if len(rows) >= wanted or i in used:
            continue
        m = moon_gcrs(day, seconds)
        s = unit(stars[i][1], stars[i][2])
        mra, mdec = erfa.c2s(m)
        for dlat, ha in PLACES[len(rows) % len(PLACES):] + PLACES[:len(rows) % len(PLACES)]:
            lat_deg = max(-80.0, min(80.0, math.degrees(mdec) + dlat))
            lat = math.radians(round(lat_deg * 60.0) / 60.0)
            # Longitude that puts the Moon at the chosen hour angle (roughly).
            ut2 = seconds / 86400.0
            tt1, tt2 = tt_of(day, seconds)
            gst = erfa.gst06a(day, ut2, tt1, tt2)
            pnm = erfa.pnm06a(tt1, tt2) if abs(year - 2000) <= 200 else erfa.ltpb(2000.0 + (tt1 + tt2 - J2000) / 365.25)
            ra_date, _ = erfa.c2s(pnm @ m)
            lon_deg = math.degrees(erfa.anpm(ra_date + math.radians(ha) - gst))
            lon = math.radians(round(lon_deg * 60.0) / 60.0)
            if alt_of(m, day, seconds, lat, lon) < HIGH or alt_of(s, day, seconds, lat, lon) < HIGH:
                continue
            topo = m - observer_gcrs(day, seconds, lat, lon)
            ref = angle(topo / np.linalg.norm(topo), s)
            if ref > math.radians(limit):
                continue  # the observer's shift took the Moon too far from the star
            rows.append((year, day, seconds, math.degrees(lat) * 60.0, math.degrees(lon) * 60.0, i,
                         math.degrees(ref), math.degrees(angle(m / np.linalg.norm(m), s))))
            used.add(i)
            break
    return rows


def main():
    warnings.simplefilter("ignore")  # ERFA warns of dubious years far from the present
    stars = read_stars()
    print("# Moon-to-star distances: ERFA moon98, observer by era00/c2i06a/pvtob (WGS 84),")
    print("# stars as data/stars2.dat holds them; written by tools/moon_star_reference.py")
    print("epoch,day_number,ut_seconds,latitude_arcmin,longitude_arcmin,star_index,"
          "topocentric_deg,geocentric_deg")
    for year, limit, wanted in EPOCHS:
        rows = cases_for(year, limit, wanted, stars)
        if len(rows) < 3:
            sys.exit(f"moon_star_reference.py: only {len(rows)} cases for {year}")
        for r in rows:
            print(f"{r[0]},{r[1]:.1f},{r[2]},{r[3]:.0f},{r[4]:.0f},{r[5]},{r[6]:.7f},{r[7]:.7f}")


if __name__ == "__main__":
    main()
