#!/usr/bin/python3
"""Reference altitudes and azimuths for the precise positions, from astropy.

Writes tests/fixtures/precise_reference.csv: for instants from 1900 to 2100
(the stars 1990 to 2010) and a few far ones (1000, 2500, reported only), and
places on every continent, the geometric altitude and azimuth (no refraction)
of bright stars, the Sun, the planets Mercury to Neptune and the Moon (from the
observer's place), as astropy computes them: its own time scales, its ICRS to
AltAz chain (precession-nutation, aberration, light deflection, Earth
rotation), get_body with the built-in ephemeris (ERFA's epv00, plan94 and
moon98) and proper motion by apply_space_motion. astropy runs offline: no IERS
download; universal time is taken as UT1 (the program reads the clock as UT1,
as it must), polar motion is zero, and terrestrial time comes from universal
time with the same Delta T as tools/moon_reference.py, so both sides see the
same instant.

The stars are those of data/stars2.dat (J2000.0 places) with the motions and
parallaxes of data/starmotion.dat.

Needs Debian's python3-astropy (with python3-erfa and python3-numpy). Run from
the repository's top folder:
    /usr/bin/python3 tools/precise_reference.py > tests/fixtures/precise_reference.csv
"""

import math
import struct
import sys
import warnings
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))
from moon_reference import delta_t  # noqa: E402
from moon_star_reference import day_number  # noqa: E402

REPO = Path(__file__).resolve().parent.parent
RECORD = struct.Struct("<fffbb4x")
J2000 = 2451545.0

# Record indices of stars2.dat: the brightest, and the fastest movers among them.
STAR_COUNT = 40
# (year, month, day, hour, minute, second) in universal time; '*' marks far epochs.
INSTANTS = [
    (1900, 3, 21, 4, 0, 0), (1925, 7, 4, 21, 30, 0), (1950, 1, 15, 2, 10, 0),
    (1975, 10, 2, 18, 45, 0), (1990, 6, 30, 23, 0, 0), (1995, 12, 24, 5, 20, 0),
    (2000, 1, 1, 12, 0, 0), (2004, 8, 12, 1, 0, 0), (2010, 3, 1, 20, 15, 0),
    (2025, 9, 7, 18, 30, 0), (2050, 5, 20, 3, 0, 0), (2075, 11, 11, 22, 0, 0),
    (2100, 2, 28, 9, 0, 0),
    (1000, 4, 10, 20, 0, 0), (2500, 8, 1, 2, 0, 0),
]
# Latitude and east longitude in whole arc-minutes.
PLACES = [(51 * 60 + 30, -8), (-33 * 60 - 52, 151 * 60 + 13), (40 * 60 + 43, -74 * 60),
          (35 * 60 + 41, 139 * 60 + 41), (-23 * 60 - 33, -46 * 60 - 38), (64 * 60 + 8, -21 * 60 - 56)]
PLANETS = {0: "mercury", 1: "venus", 2: "sun", 3: "mars", 4: "jupiter", 5: "saturn",
           6: "uranus", 7: "neptune"}


def read_stars():
    data = (REPO / "data" / "stars2.dat").read_bytes()
    motions = [l.split() for l in (REPO / "data" / "starmotion.dat").read_text().splitlines()
               if l and not l.startswith("#")]
    stars = []
    for i in range(STAR_COUNT):
        ra, dec, mag, _, _ = RECORD.unpack_from(data, i * RECORD.size)
        m = motions[i]
        stars.append((i, float(ra), float(dec), float(m[2]), float(m[3]), float(m[4])))
    return stars


def main():
    warnings.simplefilter("ignore")
    import astropy.units as u
    from astropy.coordinates import (AltAz, EarthLocation, SkyCoord, get_body, solar_system_ephemeris)
    from astropy.time import Time
    from astropy.utils import iers

    iers.conf.auto_download = False
    iers.conf.auto_max_age = None
    iers.conf.iers_degraded_accuracy = "ignore"
    solar_system_ephemeris.set("builtin")

    stars = read_stars()
    print("# Precise positions reference: astropy %s AltAz (no refraction), UT1 = UT,"
          % __import__("astropy").__version__)
    print("# TT = UT + Delta T (Espenak-Meeus); written by tools/precise_reference.py")
    print("day_number,ut_seconds,latitude_arcmin,longitude_arcmin,kind,index,altitude_deg,azimuth_deg")
    for n, (y, mo, d, h, mi, s) in enumerate(INSTANTS):
        day = day_number(y, mo, d)
        seconds = h * 3600 + mi * 60 + s
        ut = day + seconds / 86400.0
        year = 2000.0 + (ut - J2000) / 365.25
        t = Time(ut + delta_t(year) / 86400.0, format="jd", scale="tt")
        t.delta_ut1_utc = (ut - t.utc.jd) * 86400.0  # so that UT1 is the given instant
        assert abs(t.ut1.jd - ut) * 86400.0 < 1e-4
        lat_min, lon_min = PLACES[n % len(PLACES)]
        loc = EarthLocation.from_geodetic(lon_min / 60.0 * u.deg, lat_min / 60.0 * u.deg, 0 * u.m)
        frame = AltAz(obstime=t, location=loc, pressure=0 * u.hPa)

        def emit(kind, index, c):
            aa = c.transform_to(frame)
            print("%.1f,%d,%d,%d,%s,%d,%.7f,%.7f" % (day, seconds, lat_min, lon_min, kind, index,
                                                    aa.alt.deg, aa.az.deg))

        ra = np.array([st[1] for st in stars])
        dec = np.array([st[2] for st in stars])
        plx = np.array([max(st[5], 0.01) for st in stars])
        cat = SkyCoord(ra=ra * u.rad, dec=dec * u.rad, pm_ra_cosdec=[st[3] for st in stars] * u.mas / u.yr,
                       pm_dec=[st[4] for st in stars] * u.mas / u.yr,
                       distance=(1000.0 / plx) * u.pc, radial_velocity=0 * u.km / u.s,
                       frame="icrs", obstime=Time(J2000, format="jd", scale="tt"))
        moved = cat.apply_space_motion(new_obstime=t)
        aa = moved.transform_to(frame)
        for k, st in enumerate(stars):
            print("%.1f,%d,%d,%d,star,%d,%.7f,%.7f" % (day, seconds, lat_min, lon_min, st[0],
                                                      aa[k].alt.deg, aa[k].az.deg))
        for index, name in PLANETS.items():
            emit("planet", index, get_body(name, t, loc))
        emit("moon", 0, get_body("moon", t, loc))


if __name__ == "__main__":
    main()
