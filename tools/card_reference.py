#!/usr/bin/python3
"""Reference numbers for the object card: distances, elongations, the Moon.

Writes tests/fixtures/card_reference.csv: for a spread of instants from 1950
to 2090, from astropy's own chain (get_body and get_sun with the built-in
ephemeris, GCRS, apparent ecliptic of date):
- each planet Mercury to Neptune: its distance from the Earth (geocentric, at
  the place its light left), from the Sun (heliocentric, barycentric vectors
  differenced at that retarded instant), and its elongation from the Sun;
- the Sun's distance from the Earth;
- the Moon: its geocentric distance, its illuminated fraction (phase angle
  from the Sun's and the Moon's geocentric vectors) and its age, the time
  since the last new Moon, found by bisection on the difference of their
  apparent ecliptic longitudes.

Universal time becomes terrestrial time with the Delta T of
tools/moon_reference.py, so both sides see the same instant; no IERS download.

Needs Debian's python3-astropy (with python3-erfa and python3-numpy). Run
from the repository's top folder:
    /usr/bin/python3 tools/card_reference.py > tests/fixtures/card_reference.csv
"""

import math
import sys
import warnings
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))
from moon_reference import delta_t  # noqa: E402
from moon_star_reference import day_number  # noqa: E402

J2000 = 2451545.0
INSTANTS = [
    (1950, 1, 15, 2, 10, 0), (1975, 10, 2, 18, 45, 0), (1999, 8, 11, 11, 0, 0),
    (2003, 8, 28, 0, 0, 0), (2010, 3, 1, 20, 15, 0), (2020, 10, 13, 23, 0, 0),
    (2024, 1, 15, 20, 0, 0), (2026, 12, 22, 22, 0, 0), (2035, 9, 15, 12, 0, 0),
    (2050, 5, 20, 3, 0, 0), (2090, 11, 11, 22, 0, 0),
]
PLANETS = {0: "mercury", 1: "venus", 3: "mars", 4: "jupiter", 5: "saturn", 6: "uranus",
           7: "neptune"}
LIGHT_DAYS_PER_AU = 1.0 / 173.14463267424034


def main():
    warnings.simplefilter("ignore")
    import astropy.units as u
    from astropy.coordinates import (GeocentricTrueEcliptic, get_body, get_body_barycentric,
                                     get_sun, solar_system_ephemeris)
    from astropy.time import Time
    from astropy.utils import iers

    iers.conf.auto_download = False
    iers.conf.auto_max_age = None
    iers.conf.iers_degraded_accuracy = "ignore"
    solar_system_ephemeris.set("builtin")

    def tt_of(ut):
        year = 2000.0 + (ut - J2000) / 365.25
        return Time(ut + delta_t(year) / 86400.0, format="jd", scale="tt")

    def moon_minus_sun(ut):
        t = tt_of(ut)
        frame = GeocentricTrueEcliptic(equinox=t)
        lm = get_body("moon", t).transform_to(frame).lon.rad
        ls = get_sun(t).transform_to(frame).lon.rad
        return math.remainder(lm - ls, 2 * math.pi)

    print("# Object card reference: astropy %s, built-in ephemeris; TT = UT + Delta T"
          % __import__("astropy").__version__)
    print("# written by tools/card_reference.py")
    print("day_number,ut_seconds,body,quantity,value")
    for (y, mo, d, h, mi, s) in INSTANTS:
        day = day_number(y, mo, d)
        seconds = h * 3600 + mi * 60 + s
        ut = day + seconds / 86400.0
        t = tt_of(ut)

        def emit(body, quantity, value):
            print("%.1f,%d,%s,%s,%.7f" % (day, seconds, body, quantity, value))

        sun = get_sun(t)
        emit("sun", "earth_au", sun.distance.to(u.au).value)
        earth_bary = get_body_barycentric("earth", t).xyz.to(u.au).value
        for index, name in PLANETS.items():
            body = get_body(name, t)
            delta = body.distance.to(u.au).value
            retarded = t - delta * LIGHT_DAYS_PER_AU * u.day
            helio = (get_body_barycentric(name, retarded).xyz.to(u.au).value -
                     get_body_barycentric("sun", retarded).xyz.to(u.au).value)
            emit(name, "earth_au", delta)
            emit(name, "sun_au", float(np.linalg.norm(helio)))
            emit(name, "elongation_deg", body.separation(sun).deg)
        del earth_bary

        moon = get_body("moon", t)
        emit("moon", "distance_km", moon.distance.to(u.km).value)
        # The phase angle: at the Moon, between the Sun and the Earth.
        m = moon.cartesian.xyz.to(u.au).value
        sv = sun.cartesian.xyz.to(u.au).value
        to_sun = sv - m
        cos_i = np.dot(-m, to_sun) / (np.linalg.norm(m) * np.linalg.norm(to_sun))
        emit("moon", "illuminated", (1.0 + cos_i) / 2.0)
        # The last new Moon: step back a day at a time to the crossing, then bisect.
        a = ut
        fa = moon_minus_sun(a)
        while True:
            b = a - 1.0
            fb = moon_minus_sun(b)
            if fb < 0.0 <= fa and fa - fb < math.pi:
                break
            a, fa = b, fb
        lo, hi = b, a
        for _ in range(40):
            mid = 0.5 * (lo + hi)
            if moon_minus_sun(mid) < 0.0:
                lo = mid
            else:
                hi = mid
        emit("moon", "age_days", ut - 0.5 * (lo + hi))


if __name__ == "__main__":
    main()
