#!/usr/bin/python3
"""Reference places and phases of the Moon for the tests.

Writes tests/fixtures/moon_reference.csv: for a spread of instants from
1000 BC to AD 3000 (denser from 1900 to 2100), the Moon's geocentric right
ascension and declination of the mean equator and equinox of date, its
distance, and the illuminated fraction of its disc.

The path is independent of the program's own: ERFA's Moon98 gives the Moon's
vector in the GCRS; the long-term precession-bias matrix (ltpb) turns that
vector to the mean equator and equinox of date, and right ascension and
declination are read straight off the rotated vector (no ecliptic step, no
obliquity). The phase takes the Sun from ERFA's epv00 (the Earth's
heliocentric vector), not from any orbital elements, and is the angle at the
Moon between the Sun and the Earth.

Universal time becomes terrestrial time with Delta T from the Espenak-Meeus
polynomials (NASA eclipse web site, "Polynomial expressions for Delta T"),
with their long-term parabola -20 + 32 u^2, u = (y - 1820) / 100, before
500 BC and after AD 2150; y is the decimal year 2000 + (JD(UT) - 2451545) / 365.25.

Instants are given as the program holds them: the Julian Day number of the
civil date at 0 h and the time of day in whole seconds of universal time.

Needs Debian's python3-erfa. Run from the repository's top folder:
    /usr/bin/python3 tools/moon_reference.py > tests/fixtures/moon_reference.csv
"""

import math
import random
import sys
import warnings

import erfa
import numpy as np

KM_PER_AU = 149597870.7
J2000 = 2451545.0


def delta_t(y):
    """Terrestrial minus universal time, seconds, for a decimal year."""
    def long_term(y):
        u = (y - 1820.0) / 100.0
        return -20.0 + 32.0 * u * u

    if y < -500:
        return long_term(y)
    if y < 500:
        u = y / 100.0
        return (10583.6 - 1014.41 * u + 33.78311 * u**2 - 5.952053 * u**3
                - 0.1798452 * u**4 + 0.022174192 * u**5 + 0.0090316521 * u**6)
    if y < 1600:
        u = (y - 1000.0) / 100.0
        return (1574.2 - 556.01 * u + 71.23472 * u**2 + 0.319781 * u**3
                - 0.8503463 * u**4 - 0.005050998 * u**5 + 0.0083572073 * u**6)
    if y < 1700:
        t = y - 1600.0
        return 120 - 0.9808 * t - 0.01532 * t**2 + t**3 / 7129
    if y < 1800:
        t = y - 1700.0
        return 8.83 + 0.1603 * t - 0.0059285 * t**2 + 0.00013336 * t**3 - t**4 / 1174000
    if y < 1860:
        t = y - 1800.0
        return (13.72 - 0.332447 * t + 0.0068612 * t**2 + 0.0041116 * t**3
                - 0.00037436 * t**4 + 0.0000121272 * t**5 - 0.0000001699 * t**6
                + 0.000000000875 * t**7)
    if y < 1900:
        t = y - 1860.0
        return (7.62 + 0.5737 * t - 0.251754 * t**2 + 0.01680668 * t**3
                - 0.0004473624 * t**4 + t**5 / 233174)
    if y < 1920:
        t = y - 1900.0
        return -2.79 + 1.494119 * t - 0.0598939 * t**2 + 0.0061966 * t**3 - 0.000197 * t**4
    if y < 1941:
        t = y - 1920.0
        return 21.20 + 0.84493 * t - 0.076100 * t**2 + 0.0020936 * t**3
    if y < 1961:
        t = y - 1950.0
        return 29.07 + 0.407 * t - t**2 / 233 + t**3 / 2547
    if y < 1986:
        t = y - 1975.0
        return 45.45 + 1.067 * t - t**2 / 260 - t**3 / 718
    if y < 2005:
        t = y - 2000.0
        return (63.86 + 0.3345 * t - 0.060374 * t**2 + 0.0017275 * t**3
                + 0.000651814 * t**4 + 0.00002373599 * t**5)
    if y < 2050:
        t = y - 2000.0
        return 62.92 + 0.32217 * t + 0.005589 * t**2
    if y < 2150:
        return long_term(y) - 0.5628 * (2150 - y)
    return long_term(y)


def jd_of_year(y):
    return J2000 + (y - 2000.0) * 365.25


def instants():
    rng = random.Random(20261212)
    spans = [(-1000.0, 3000.0, 240), (1900.0, 2100.0, 120)]
    out = []
    for first, last, count in spans:
        for _ in range(count):
            jd = rng.uniform(jd_of_year(first), jd_of_year(last))
            day = math.floor(jd - 0.5) + 0.5
            seconds = rng.randrange(86400)
            out.append((day, seconds))
    out.sort()
    return out


def row(day, seconds):
    ut_fraction = seconds / 86400.0
    year = 2000.0 + (day + ut_fraction - J2000) / 365.25
    tt_fraction = ut_fraction + delta_t(year) / 86400.0

    moon = erfa.moon98(day, tt_fraction)["p"]  # GCRS, au
    epoch = erfa.epj(day, tt_fraction)
    of_date = np.asarray(erfa.ltpb(epoch)) @ np.asarray(moon)
    ra = math.atan2(of_date[1], of_date[0]) % (2.0 * math.pi)
    dec = math.atan2(of_date[2], math.hypot(of_date[0], of_date[1]))

    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # epv00 warns outside 1900-2100
        helio, _ = erfa.epv00(day, tt_fraction)
    sun = -np.asarray(helio["p"])  # geocentric Sun, au
    moon = np.asarray(moon)
    to_sun = sun - moon
    to_earth = -moon
    cos_phase = np.dot(to_sun, to_earth) / (np.linalg.norm(to_sun) * np.linalg.norm(to_earth))
    illuminated = (1.0 + cos_phase) / 2.0

    return (f"{day:.1f},{seconds},{year:.3f},{math.degrees(ra):.8f},{math.degrees(dec):.8f},"
            f"{np.linalg.norm(moon) * KM_PER_AU:.3f},{illuminated:.6f}")


def main():
    print("# Moon reference: ERFA moon98 + ltpb (GCRS to mean equator and equinox of date),")
    print("# Sun from epv00, Delta T Espenak-Meeus; written by tools/moon_reference.py")
    print("day_number,ut_seconds,year,ra_deg,dec_deg,distance_km,illuminated")
    for day, seconds in instants():
        print(row(day, seconds))


if __name__ == "__main__":
    sys.exit(main())
