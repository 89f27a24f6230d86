#!/usr/bin/python3
"""Build data/planets.dat, the mean orbital elements of the Sun and planets,
fitted so that the program's own simple planet model matches an accurate
ephemeris as closely as it can over the years 1900 to 2100.

Debian packages needed: python3, python3-numpy, python3-erfa.

Run from anywhere, with Debian's interpreter:
    /usr/bin/python3 tools/make_planets.py
It writes data/planets.dat and tools/planets_error_table.txt and prints the
error table.

The program's model, reproduced exactly below (apart from rounding to whole
arc-seconds): mean longitude growing linearly from 0 h of January 0 of the
whole epoch year, counted in whole days; a first-order equation of the centre
(2 e sin M); the inferior and superior planet reductions; the Sun from the
Earth's record with a period of exactly one tropical year; ecliptic to
equatorial with a fixed obliquity of 84,390.7824 arc-seconds.

Frame. The Sun's mean longitude advances by 2 pi in exactly 365.2422 days, one
tropical year, so the model counts longitudes from the moving equinox of date:
its output is a mean place of date, to be drawn among stars that the program
precesses from J2000.0 to the year of date. The reference positions are
therefore rotated from J2000.0 to the mean equator and equinox of date (IAU
2006 precession with frame bias) before they are compared, and the fitted
periods come out as tropical periods (a little shorter than sidereal ones).
Nutation and aberration are left out on both sides, as for the stars.

Reference. Heliocentric Mercury to Neptune from ERFA's plan94, the Earth from
ERFA's epv00, light time applied. plan94 has no Pluto, so Pluto comes from the
J2000 mean elements and their rates of E. M. Standish (JPL, "Keplerian Elements
for Approximate Positions of the Major Planets", table 1, 1800-2050 AD), with
Kepler's equation solved exactly. Over 1900-2100 these agree with Meeus's Pluto
theory to within one arc-minute, far finer than the model.

Sampling. The model gives one position per civil day (the time of day is not
used), so it is compared with the reference at 12 h of each day from
1900-01-01 to 2100-12-31. Within the day the true body moves on by up to half
a day's motion either way (the Sun 0.5 degrees). Day numbers are taken as
Julian Dates of the terrestrial time scale; the difference from Greenwich time
(about a minute) is far below the model's accuracy.
"""

import math
import sys
import warnings
from pathlib import Path

import erfa
import numpy as np

TOOLS = Path(__file__).resolve().parent
REPO = TOOLS.parent
OUTPUT = REPO / "data" / "planets.dat"
TABLE = TOOLS / "planets_error_table.txt"

# The model's constants.
MEAN_MOTION = 0.017202791208627003          # 2 pi / 365.2422, radians per day
DEG = 0.017453292519943295                  # pi / 180
ARCSEC = 4.84813681109536e-06               # pi / 648000
OBLIQUITY = 84390.7824 * ARCSEC
TWO_PI = 2.0 * math.pi

EPOCH_YEAR = 2000
FIRST_YEAR, LAST_YEAR = 1900, 2100

AU_KM = 149597870.7
LIGHT_AU_PER_DAY = 173.1446326742403        # c in AU per day
PRECESSION_DEG_PER_CENTURY = 5028.796195 / 3600.0   # general precession in longitude

# In file order: name, plan94 number (None: Earth, Pluto), equatorial diameter
# in km, magnitude at 1 AU from the Sun and the Earth, V(1,0). The Earth's
# record stands for the Sun on the screen, so it carries the Sun's diameter and
# its magnitude at 1 AU. Neither column is used by any computation.
BODIES = [
    ("Mercury", 1, 4879.4, -0.42),
    ("Venus", 2, 12103.6, -4.40),
    ("Earth", None, 1391400.0, -26.74),
    ("Mars", 4, 6792.4, -1.52),
    ("Jupiter", 5, 142984.0, -9.40),
    ("Saturn", 6, 120536.0, -8.88),
    ("Uranus", 7, 51118.0, -7.19),
    ("Neptune", 8, 49528.0, -6.87),
    ("Pluto", None, 2376.6, -1.01),
]
EARTH = 2

# Standish, table 1: a (AU), e, I, L, long. perihelion, long. node (degrees),
# then their rates per Julian century; J2000 mean ecliptic and equinox.
STANDISH = {
    "Mercury": ([0.38709927, 0.20563593, 7.00497902, 252.25032350, 77.45779628, 48.33076593],
                [0.00000037, 0.00001906, -0.00594749, 149472.67411175, 0.16047689, -0.12534081]),
    "Venus": ([0.72333566, 0.00677672, 3.39467605, 181.97909950, 131.60246718, 76.67984255],
              [0.00000390, -0.00004107, -0.00078890, 58517.81538729, 0.00268329, -0.27769418]),
    "Earth": ([1.00000261, 0.01671123, -0.00001531, 100.46457166, 102.93768193, 0.0],
              [0.00000562, -0.00004392, -0.01294668, 35999.37244981, 0.32327364, 0.0]),
    "Mars": ([1.52371034, 0.09339410, 1.84969142, -4.55343205, -23.94362959, 49.55953891],
             [0.00001847, 0.00007882, -0.00813131, 19140.30268499, 0.44441088, -0.29257343]),
    "Jupiter": ([5.20288700, 0.04838624, 1.30439695, 34.39644051, 14.72847983, 100.47390909],
                [-0.00011607, -0.00013253, -0.00183714, 3034.74612775, 0.21252668, 0.20469106]),
    "Saturn": ([9.53667594, 0.05386179, 2.48599187, 49.95424423, 92.59887831, 113.66242448],
               [-0.00125060, -0.00050991, 0.00193609, 1222.49362201, -0.41897216, -0.28867794]),
    "Uranus": ([19.18916464, 0.04725744, 0.77263783, 313.23810451, 170.95427630, 74.01692503],
               [-0.00196176, -0.00004397, -0.00242939, 428.48202785, 0.40805281, 0.04240589]),
    "Neptune": ([30.06992276, 0.00859048, 1.77004347, -55.12002969, 44.96476227, 131.78422574],
                [0.00026291, 0.00005105, 0.00035372, 218.45945325, -0.32241464, -0.00508664]),
    "Pluto": ([39.48211675, 0.24882730, 17.14001206, 238.92903833, 224.06891629, 110.30393684],
              [-0.00031596, 0.00005170, 0.00004818, 145.20780515, -0.04062942, -0.01183482]),
}

FIELDS = ("epochYear", "period", "longitudeAtEpoch", "perihelionLongitude", "eccentricity",
          "semiMajorAxis", "inclination", "nodeLongitude", "diameterAt1AU", "magnitudeAt1AU")


def fail(message):
    sys.exit("make_planets.py: " + message)


# ---------------------------------------------------------------------------
# Calendar, as the program does it.

def day_number_from_date(year, month, day):
    if month < 3:
        year -= 1
        month += 12
    j = math.floor(365.25 * year) + math.floor(30.6001 * (month + 1)) + day
    if year > 1582 or (year == 1582 and (month > 10 or (month == 10 and day >= 15))):
        a = int(year / 100)
        j += 2 - a + int(a / 4)
    return j + 1720994.5


# ---------------------------------------------------------------------------
# The program's model. An element set is a dict of the file's fields with the
# angles in radians; `days` are the day numbers (0 h) of the drawn dates.

def orbit_position(el, days):
    y0 = math.trunc(el["epochYear"])
    epoch = day_number_from_date(y0, 1, 0)
    d = np.trunc(days - epoch)
    n = d * MEAN_MOTION / el["period"]
    lm = el["longitudeAtEpoch"] + n
    m = lm - el["perihelionLongitude"]
    e = el["eccentricity"]
    c = 2.0 * e * np.sin(m)
    nu = m + c
    r = el["semiMajorAxis"] * (1 - e * e) / (1 + e * np.cos(nu))
    l = np.fmod(lm + c, TWO_PI)
    return l, nu, r


def ecliptic_to_equatorial(beta, lam):
    sb, cb, sl, cl = np.sin(beta), np.cos(beta), np.sin(lam), np.cos(lam)
    se, ce = math.sin(OBLIQUITY), math.cos(OBLIQUITY)
    dec = np.arcsin(np.clip(sb * ce + cb * se * sl, -1.0, 1.0))
    ra = np.arctan2(sl * ce - (sb / cb) * se, cl)
    return dec, ra


def model_ecliptic(elements, i, days):
    """Geocentric ecliptic latitude and longitude of record i."""
    le, _, big_r = orbit_position(elements[EARTH], days)
    if i == EARTH:
        sun = dict(elements[EARTH])
        sun["period"] = 1.0
        sun["longitudeAtEpoch"] += math.pi
        sun["perihelionLongitude"] += math.pi
        lam = orbit_position(sun, days)[0]
        return np.zeros_like(lam), lam
    el = elements[i]
    l, _, r = orbit_position(el, days)
    node, inc = el["nodeLongitude"], el["inclination"]
    u = l - node
    psi = np.arcsin(np.sin(u) * math.sin(inc))
    lp = node + np.arctan2(np.sin(u) * math.cos(inc), np.cos(u))
    rp = r * np.cos(psi)
    d = le - lp
    if i <= 1:
        a = np.arctan(rp * np.sin(d) / (big_r - rp * np.cos(d)))
        lam = math.pi + le + a
    else:
        b = np.arctan(big_r * np.sin(-d) / (rp - big_r * np.cos(d)))
        lam = lp + b
    lam = np.fmod(lam, TWO_PI)
    beta = np.arctan(rp * np.tan(psi) * np.sin(lam - lp) / (big_r * np.sin(-d)))
    return beta, lam


def model_vectors(elements, i, days):
    """Unit vectors of the model's equatorial place of date for record i."""
    beta, lam = model_ecliptic(elements, i, days)
    dec, ra = ecliptic_to_equatorial(beta, lam)
    return np.stack([np.cos(dec) * np.cos(ra), np.cos(dec) * np.sin(ra), np.sin(dec)], axis=-1)


# ---------------------------------------------------------------------------
# Reference: geocentric astrometric places, mean equator and equinox of date.

def standish_heliocentric(name, jd):
    """Heliocentric J2000 equatorial position (AU) from Standish's elements."""
    base, rate = STANDISH[name]
    t = (jd - 2451545.0) / 36525.0
    a, e, inc, lon, peri, node = (np.asarray(b) + np.asarray(r) * t for b, r in zip(base, rate))
    inc, node = np.radians(inc), np.radians(node)
    w = np.radians(peri) - node
    m = np.radians(np.mod(lon - peri + 180.0, 360.0) - 180.0)
    ecc = m + e * np.sin(m)
    for _ in range(30):
        ecc -= (ecc - e * np.sin(ecc) - m) / (1 - e * np.cos(ecc))
    x = a * (np.cos(ecc) - e)
    y = a * np.sqrt(1 - e * e) * np.sin(ecc)
    cw, sw, co, so, ci, si = np.cos(w), np.sin(w), np.cos(node), np.sin(node), np.cos(inc), np.sin(inc)
    xe = (cw * co - sw * so * ci) * x + (-sw * co - cw * so * ci) * y
    ye = (cw * so + sw * co * ci) * x + (-sw * so + cw * co * ci) * y
    ze = (sw * si) * x + (cw * si) * y
    eps = 84381.448 * ARCSEC
    return np.stack([xe, ye * math.cos(eps) - ze * math.sin(eps),
                     ye * math.sin(eps) + ze * math.cos(eps)], axis=-1)


def heliocentric(i):
    """Function of the Julian Date giving the heliocentric position (AU, J2000
    equator) of body i; None for the Earth's record, which shows the Sun."""
    name, number = BODIES[i][0], BODIES[i][1]
    if number is not None:
        return lambda t: erfa.plan94(t, 0.0, number)["p"]
    if name == "Pluto":
        return lambda t: standish_heliocentric("Pluto", t)
    return None


def reference_vectors(i, jd):
    """Unit vectors of the reference place of body i at the Julian Dates jd."""
    with warnings.catch_warnings():
        # epv00 warns for the 364 days past 2100-01-01.5, 100 years from
        # J2000.0; it degrades gracefully there, far below the model's error.
        warnings.simplefilter("ignore", erfa.ErfaWarning)
        earth = erfa.epv00(jd, 0.0)[0]["p"]
    position = heliocentric(i)
    if position is None:
        g = -earth                                   # the Sun
    else:
        g = position(jd) - earth
        for _ in range(2):                           # light time
            tau = np.linalg.norm(g, axis=-1) / LIGHT_AU_PER_DAY
            g = position(jd - tau) - earth
    g = np.einsum("nij,nj->ni", erfa.pmat06(jd, 0.0), g)
    return g / np.linalg.norm(g, axis=-1, keepdims=True)


def angles_deg(u, v):
    cross = np.linalg.norm(np.cross(u, v), axis=-1)
    return np.degrees(np.arctan2(cross, np.sum(u * v, axis=-1)))


# ---------------------------------------------------------------------------
# Fitting.

PARAMS = ("motion", "longitudeAtEpoch", "perihelionLongitude", "eccentricity",
          "semiMajorAxis", "inclination", "nodeLongitude")
STEPS = (1e-9, 1e-6, 1e-6, 1e-7, 1e-7, 1e-6, 1e-6)


def to_params(el, names):
    return np.array([MEAN_MOTION / el["period"] if n == "motion" else el[n] for n in names])


def from_params(el, names, p):
    out = dict(el)
    for n, v in zip(names, p):
        if n == "motion":
            out["period"] = MEAN_MOTION / v
        else:
            out[n] = v
    return out


def levenberg_marquardt(residuals, p0, steps, iterations=100):
    p = np.array(p0, dtype=float)
    r = residuals(p)
    cost = r @ r
    lam = 1e-3
    for _ in range(iterations):
        jac = np.empty((r.size, p.size))
        for k, h in enumerate(steps):
            dp = np.zeros_like(p)
            dp[k] = h
            jac[:, k] = (residuals(p + dp) - residuals(p - dp)) / (2 * h)
        a = jac.T @ jac
        g = jac.T @ r
        while True:
            step = np.linalg.solve(a + lam * np.diag(np.diag(a)), -g)
            trial = p + step
            rt = residuals(trial)
            ct = rt @ rt
            if ct < cost:
                break
            lam *= 10.0
            if lam > 1e12:
                return p
        improvement = (cost - ct) / cost
        p, r, cost = trial, rt, ct
        lam = max(lam / 10.0, 1e-12)
        if improvement < 1e-12:
            break
    return p


def fit_body(elements, i, days, ref, names):
    steps = [STEPS[PARAMS.index(n)] for n in names]

    def residuals(p):
        trial = list(elements)
        trial[i] = from_params(elements[i], names, p)
        return (model_vectors(trial, i, days) - ref).ravel()

    p = levenberg_marquardt(residuals, to_params(elements[i], names), steps)
    el = from_params(elements[i], names, p)
    # A negative eccentricity or inclination is the same orbit turned by pi.
    if el["eccentricity"] < 0:
        el["eccentricity"] = -el["eccentricity"]
        el["perihelionLongitude"] += math.pi
    if el["inclination"] < 0:
        el["inclination"] = -el["inclination"]
        el["nodeLongitude"] += math.pi
    return el


def starting_elements():
    """J2000 mean elements, turned into the model's terms for the epoch."""
    epoch = day_number_from_date(EPOCH_YEAR, 1, 0)
    elements = []
    for name, _number, diameter_km, magnitude in BODIES:
        base, rate = STANDISH[name]
        t = (epoch - 2451545.0) / 36525.0
        a, e, inc, lon, peri, node = (b + r * t for b, r in zip(base, rate))
        # longitude rate against the moving equinox, degrees per day
        motion = (rate[3] + PRECESSION_DEG_PER_CENTURY) / 36525.0
        # The Earth keeps exactly the tropical year that the model uses for the Sun.
        period = 1.0 if name == "Earth" else 360.0 / motion / 365.2422
        elements.append({
            "name": name,
            "epochYear": float(EPOCH_YEAR),
            "period": period,
            "longitudeAtEpoch": math.radians(lon % 360.0),
            "perihelionLongitude": math.radians(peri % 360.0),
            "eccentricity": e,
            "semiMajorAxis": a,
            "inclination": math.radians(abs(inc)) if name != "Earth" else 0.0,
            "nodeLongitude": math.radians(node % 360.0) if name != "Earth" else 0.0,
            "diameterArcsec": diameter_km / AU_KM / ARCSEC,
            "magnitudeAt1AU": magnitude,
        })
    return elements


# ---------------------------------------------------------------------------
# The file.

def format_line(el):
    deg = lambda x: (x / DEG) % 360.0
    return "%s, %d %.12f %.8f %.8f %.9f %.9f %.8f %.8f %.2f %.2f\n" % (
        el["name"], el["epochYear"], el["period"], deg(el["longitudeAtEpoch"]),
        deg(el["perihelionLongitude"]), el["eccentricity"], el["semiMajorAxis"],
        deg(el["inclination"]), deg(el["nodeLongitude"]), el["diameterArcsec"],
        el["magnitudeAt1AU"])


def read_file(text):
    """Read the file as the program does, angles to radians."""
    lines = text.splitlines()
    if len(lines) != 9:
        fail("the file has %d lines, not 9" % len(lines))
    elements = []
    for line in lines:
        name, sep, rest = line.partition(",")
        values = rest.split()
        if not sep or len(values) != 10 or not 0 < len(name) <= 19:
            fail("bad line %r" % line)
        el = {"name": name}
        for field, value in zip(FIELDS, values):
            el[field] = float(value)
        for field in ("longitudeAtEpoch", "perihelionLongitude", "inclination", "nodeLongitude"):
            el[field] *= DEG
        el["diameterAt1AU"] *= ARCSEC
        elements.append(el)
    return elements


def error_rows(elements, days, refs):
    rows = []
    for i, el in enumerate(elements):
        err = angles_deg(model_vectors(elements, i, days), refs[i])
        label = "Sun" if i == EARTH else el["name"]
        rows.append((label, np.median(err), np.sqrt(np.mean(err ** 2)), np.max(err)))
    return rows


def format_table(rows):
    lines = ["%-8s %10s %10s %10s" % ("body", "median", "rms", "largest")]
    lines += ["%-8s %10.3f %10.3f %10.3f" % row for row in rows]
    return "\n".join(lines) + "\n"


def main():
    first = day_number_from_date(FIRST_YEAR, 1, 1)
    last = day_number_from_date(LAST_YEAR, 12, 31)
    days = np.arange(first, last + 1.0)          # 0 h of every civil day
    jd = days + 0.5                              # compared at midday
    refs = [reference_vectors(i, jd) for i in range(len(BODIES))]

    elements = starting_elements()
    start_rows = error_rows(elements, days, refs)

    # The Earth's record first: it fixes the Sun and the observer for the rest.
    elements[EARTH] = fit_body(elements, EARTH, days, refs[EARTH],
                               ["longitudeAtEpoch", "perihelionLongitude", "eccentricity"])
    for i in range(len(BODIES)):
        if i != EARTH:
            elements[i] = fit_body(elements, i, days, refs[i], list(PARAMS))

    text = "".join(format_line(el) for el in elements)
    written = read_file(text)
    for el, original in zip(written, elements):
        if el["name"] != original["name"]:
            fail("name %r came back as %r" % (original["name"], el["name"]))
    names = [el["name"].upper() for i, el in enumerate(written) if i != EARTH]
    if names != ["MERCURY", "VENUS", "MARS", "JUPITER", "SATURN", "URANUS", "NEPTUNE", "PLUTO"]:
        fail("unexpected names %r" % names)

    rows = error_rows(written, days, refs)
    for label, _median, _rms, largest in rows:
        if not np.isfinite(largest):
            fail("%s: the model gives no position on some day" % label)

    OUTPUT.parent.mkdir(parents=True, exist_ok=True)
    OUTPUT.write_text(text, encoding="ascii", newline="\n")
    header = ("Angular error of the fitted model in data/planets.dat, degrees: model place\n"
              "of date against ERFA plan94/epv00 (Pluto: Standish's mean elements),\n"
              "geocentric, light time applied, precessed to the mean equator and equinox of\n"
              "date; every day at 12 h from %d-01-01 to %d-12-31 (%d days); epoch %d.\n\n"
              % (FIRST_YEAR, LAST_YEAR, days.size, EPOCH_YEAR))
    table = format_table(rows)
    TABLE.write_text(header + table, encoding="ascii", newline="\n")

    print("starting from J2000 mean elements (degrees):")
    print(format_table(start_rows))
    print("fitted, as written to %s (degrees):" % OUTPUT.relative_to(REPO))
    print(table)
    print(text, end="")


if __name__ == "__main__":
    main()
