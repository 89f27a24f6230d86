#!/usr/bin/python3
"""The Mars opposition of February 2027 and the two stations of its retrograde
loop, from ERFA's planetary theory (eraPlan94) and the Earth's position
(eraEpv00): geocentric ecliptic longitudes of Mars and the Sun, mean ecliptic
and equinox of J2000, light time neglected. Writes the dates the README's
time-lapse example and the time-lapse test rely on.

    /usr/bin/python3 tools/mars_opposition.py > tests/fixtures/mars_2027.txt
"""
import math

import erfa
import numpy as np

OBLIQUITY_J2000 = math.radians(84381.406 / 3600.0)
START = erfa.cal2jd(2026, 10, 1)[0] + erfa.cal2jd(2026, 10, 1)[1]  # 0 h, Julian Day


def longitudes(jd):
    """Geocentric ecliptic longitudes (degrees) of Mars and the Sun at jd (TT)."""
    earth_helio, _ = erfa.epv00(jd, 0.0)
    mars_helio = erfa.plan94(jd, 0.0, 4)  # position and velocity, au and au/day
    geo = mars_helio[0] - earth_helio[0]
    sun = -earth_helio[0]
    out = []
    for v in (geo, sun):
        x, y, z = v
        ye = y * math.cos(OBLIQUITY_J2000) + z * math.sin(OBLIQUITY_J2000)
        out.append(math.degrees(math.atan2(ye, x)) % 360.0)
    return out


def elongation_offset(jd):
    mars, sun = longitudes(jd)
    return (mars - sun - 180.0 + 180.0) % 360.0 - 180.0  # 0 at opposition


def motion(jd):
    a = longitudes(jd - 0.5)[0]
    b = longitudes(jd + 0.5)[0]
    return (b - a + 180.0) % 360.0 - 180.0  # degrees per day


def root(f, a, b):
    fa = f(a)
    for _ in range(60):
        m = 0.5 * (a + b)
        fm = f(m)
        if (fm < 0) == (fa < 0):
            a, fa = m, fm
        else:
            b = m
    return 0.5 * (a + b)


def date(jd):
    y, m, d, frac = erfa.jd2cal(jd, 0.0)
    minutes = int(round(frac * 1440))
    return "%04d-%02d-%02d %02d:%02d" % (y, m, d, minutes // 60, minutes % 60)


events = []
for day in np.arange(START, START + 300.0, 1.0):
    a, b = elongation_offset(day), elongation_offset(day + 1.0)
    if a < 0 <= b or a > 0 >= b:
        if abs(a - b) < 90:  # not the wrap at conjunction
            events.append(("opposition", root(elongation_offset, day, day + 1.0)))
    ma, mb = motion(day), motion(day + 1.0)
    if ma > 0 >= mb:
        events.append(("station_retrograde", root(motion, day, day + 1.0)))
    elif ma < 0 <= mb:
        events.append(("station_prograde", root(motion, day, day + 1.0)))

print("# Mars 2026-2027, geocentric ecliptic longitude (J2000), ERFA plan94 + epv00, TT")
for name, jd in events:
    print("%s %s %.3f" % (name, date(jd), longitudes(jd)[0]))
assert [e[0] for e in events] == ["station_retrograde", "opposition", "station_prograde"], events
