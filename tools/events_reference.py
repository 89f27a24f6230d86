#!/usr/bin/python3
"""Reference rise, transit and set times, twilights and Moon phases for the tests.

Writes tests/fixtures/events_reference.csv: for places at latitudes -60 to +70
degrees and instants from 1900 to 2100, the events of the 24 hours from the
instant (the Sun's rise, transit, set and twilights; the Moon's rise,
transit and set; two planets' rise, transit and set), and for some of them
the Moon's next new, first quarter, full and last quarter.

The path is independent of the program's: astropy's built-in ephemeris
(ERFA's epv00 for the Sun, plan94 for the planets, astropy's own ELP-2000
series for the Moon) gives apparent geocentric places in the GCRS; ERFA's
pnm06a turns them to the true equator and equinox of date; the Earth's
rotation is ERFA's gst06a; the observer is WGS 84 (gd2gc), and the Moon is
seen from there by subtracting the observer's vector. The altitude is found
by stepping every 10 minutes and bisecting to a tenth of a second. Nothing
is downloaded: IERS tables are switched off, universal time is taken as UT1,
and terrestrial time is UT plus Delta T from the Espenak-Meeus polynomials
(the same as tools/moon_reference.py).

The conventions are the program's: the centre of a planet rises and sets at
-34' (refraction at the horizon); the Sun's and the Moon's upper limb (the
Sun's semi-diameter 16', the Moon's asin(1737.4 km / distance)); twilights
when the Sun's centre is at -6, -12, -18 degrees; transit when the hour angle
is zero; phases when the Moon's apparent ecliptic longitude of date minus the
Sun's is 0, 90, 180, 270 degrees.

Needs Debian's python3-astropy (with python3-erfa and python3-numpy). Run
from the repository's top folder (takes a few minutes):
    /usr/bin/python3 tools/events_reference.py > tests/fixtures/events_reference.csv
"""

import importlib.util
import math
import os
import random
import sys
import warnings

import erfa
import numpy as np
from astropy.utils import iers

iers.conf.auto_download = False
iers.conf.auto_max_age = None
from astropy import units as u  # noqa: E402
from astropy.coordinates import GeocentricTrueEcliptic, get_body, solar_system_ephemeris  # noqa: E402
from astropy.time import Time  # noqa: E402

warnings.simplefilter("ignore")
solar_system_ephemeris.set("builtin")

_here = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("moon_reference", os.path.join(_here, "moon_reference.py"))
_moon_reference = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_moon_reference)
delta_t = _moon_reference.delta_t

DEG = math.pi / 180.0
ARCMIN = DEG / 60.0
REFRACTION = 34.0 * ARCMIN
SUN_SD = 16.0 * ARCMIN
MOON_RADIUS_KM = 1737.4
STEP = 10.0 / 1440.0
PRECISION = 0.1 / 86400.0


def tt_of(jd_ut):
    y = 2000.0 + (jd_ut - 2451545.0) / 365.25
    return jd_ut + delta_t(y) / 86400.0


def times_tt(jd_ut):
    return Time(np.array([tt_of(j) for j in np.atleast_1d(jd_ut)]), format="jd", scale="tt")


def true_of_date(body, jd_ut):
    """Geocentric vectors (km) on the true equator and equinox of date."""
    jd_ut = np.atleast_1d(jd_ut)
    t = times_tt(jd_ut)
    c = get_body(body, t)
    xyz = c.cartesian.xyz.to(u.km).value  # GCRS, 3 x N
    out = np.empty((len(jd_ut), 3))
    for i, j in enumerate(jd_ut):
        tt = tt_of(j)
        m = erfa.pnm06a(2400000.5, tt - 2400000.5)
        out[i] = m @ xyz[:, i] if xyz.ndim == 2 else m @ xyz
    return out


class Observer:
    def __init__(self, lat, lon):
        self.lat = lat
        self.lon = lon
        self.itrs = erfa.gd2gc(1, lon * DEG, lat * DEG, 0.0) / 1000.0  # km

    def sidereal(self, jd_ut):
        tt = tt_of(jd_ut)
        return erfa.gst06a(2400000.5, jd_ut - 2400000.5, 2400000.5, tt - 2400000.5) + self.lon * DEG

    def point(self, vec, jd_ut, topocentric):
        lst = self.sidereal(jd_ut)
        v = np.array(vec, dtype=float)
        if topocentric:
            gast = lst - self.lon * DEG
            c, s = math.cos(gast), math.sin(gast)
            x, y, z = self.itrs
            v = v - np.array([c * x - s * y, s * x + c * y, z])
        r = np.linalg.norm(v)
        ra = math.atan2(v[1], v[0])
        dec = math.asin(v[2] / r)
        h = lst - ra
        phi = self.lat * DEG
        alt = math.asin(math.sin(phi) * math.sin(dec) + math.cos(phi) * math.cos(dec) * math.cos(h))
        ha = (h + math.pi) % (2 * math.pi) - math.pi
        return alt, ha, r


def events_for(body, obs, start):
    """Events of one body in [start, start + 1 day)."""
    topocentric = body == "moon"
    grid = np.arange(start - STEP, start + 1.0 + 2 * STEP, STEP)
    vecs = true_of_date(body, grid)

    def at(jd, vec=None):
        if vec is None:
            vec = true_of_date(body, jd)[0]
        alt, ha, r = obs.point(vec, jd, topocentric)
        sd = SUN_SD if body == "sun" else (math.asin(MOON_RADIUS_KM / r) if body == "moon" else 0.0)
        return alt, ha, sd

    def rise_level(sd):
        return -REFRACTION - sd

    levels = [("rise", "set", None)]
    if body == "sun":
        levels += [("civil-dawn", "civil-dusk", -6 * DEG), ("nautical-dawn", "nautical-dusk", -12 * DEG),
                   ("astronomical-dawn", "astronomical-dusk", -18 * DEG)]
    samples = [at(j, v) for j, v in zip(grid, vecs)]
    found = []
    for up, down, level in levels:
        def f(jd):
            alt, _, sd = at(jd)
            return alt - (rise_level(sd) if level is None else level)

        vals = [s[0] - (rise_level(s[2]) if level is None else level) for s in samples]
        for i in range(1, len(grid)):
            if (vals[i - 1] < 0) != (vals[i] < 0):
                a, b = grid[i - 1], grid[i]
                rising = vals[i - 1] < 0
                while b - a > PRECISION:
                    m = 0.5 * (a + b)
                    if (f(m) < 0) == rising:
                        a = m
                    else:
                        b = m
                t = 0.5 * (a + b)
                if start <= t < start + 1.0:
                    found.append((up if rising else down, t))
    has = [s[1] for s in samples]
    for i in range(1, len(grid)):
        if has[i - 1] < 0 <= has[i] and has[i] - has[i - 1] < math.pi:
            a, b = grid[i - 1], grid[i]
            while b - a > PRECISION:
                m = 0.5 * (a + b)
                if at(m)[1] < 0:
                    a = m
                else:
                    b = m
            t = 0.5 * (a + b)
            if start <= t < start + 1.0:
                found.append(("transit", t))
    return found


def elongation(jd_ut):
    t = times_tt(jd_ut)
    moon = get_body("moon", t).transform_to(GeocentricTrueEcliptic(equinox=t))
    sun = get_body("sun", t).transform_to(GeocentricTrueEcliptic(equinox=t))
    return (moon.lon.rad - sun.lon.rad) % (2 * math.pi)


def phases_from(start):
    grid = np.arange(start, start + 31.0, 0.5)
    e = elongation(grid)
    found = []
    names = ["new", "first-quarter", "full", "last-quarter"]
    for q in range(4):
        target = q * math.pi / 2
        d = (e - target + math.pi) % (2 * math.pi) - math.pi
        for i in range(1, len(grid)):
            if d[i - 1] < 0 <= d[i] and d[i] - d[i - 1] < math.pi:
                a, b = grid[i - 1], grid[i]
                while b - a > 1.0 / 86400.0:
                    m = 0.5 * (a + b)
                    dm = (elongation(m)[0] - target + math.pi) % (2 * math.pi) - math.pi
                    if dm < 0:
                        a = m
                    else:
                        b = m
                found.append((names[q], 0.5 * (a + b)))
                break
    return found


def cases():
    rng = random.Random(24)
    out = []
    for k in range(32):
        lat = round(rng.uniform(-60.0, 70.0), 2)
        lon = round(rng.uniform(-180.0, 180.0), 2)
        year = rng.randint(1900, 2100)
        month = rng.randint(1, 12)
        day = rng.randint(1, 28)
        seconds = rng.randint(0, 86399)
        planets = rng.sample(["mercury", "venus", "mars", "jupiter", "saturn", "uranus", "neptune"], 2)
        out.append((lat, lon, year, month, day, seconds, planets, k % 2 == 0))
    return out


def main():
    print("# Rise, transit and set, twilights and phases; made by tools/events_reference.py")
    print("lat_deg,lon_deg,day_number,seconds,body,event,jd_ut")
    count = 0
    for lat, lon, year, month, day, seconds, planets, with_phases in cases():
        jd0, jd1 = erfa.cal2jd(year, month, day)
        day_number = float(jd0 + jd1)  # erfa gives MJD split: jd0 + jd1 is the JD at 0 h
        start = day_number + seconds / 86400.0
        obs = Observer(lat, lon)
        for body in ["sun", "moon"] + planets:
            for event, t in events_for(body, obs, start):
                print(f"{lat},{lon},{day_number:.1f},{seconds},{body},{event},{t:.7f}")
                count += 1
        if with_phases:
            for event, t in phases_from(start):
                print(f"{lat},{lon},{day_number:.1f},{seconds},moon,{event},{t:.7f}")
                count += 1
        sys.stdout.flush()
    if count < 200:
        sys.exit(f"only {count} events")
    print(f"{count} events", file=sys.stderr)


if __name__ == "__main__":
    main()
