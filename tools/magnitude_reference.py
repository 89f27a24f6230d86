#!/usr/bin/python3
"""Reference planet magnitudes for the object card, from PyEphem (libastro).

Writes tests/fixtures/planet_magnitudes.csv: for a spread of dates at 0h
Greenwich time, each planet's visual magnitude as Debian's python3-ephem
computes it (its own orbit theory and magnitude formulas, independent of the
program's). Saturn's includes its rings, which the program leaves out.

Run from the repository's top folder:
    /usr/bin/python3 tools/magnitude_reference.py > tests/fixtures/planet_magnitudes.csv
"""

import math

import ephem

DATES = ["1990/3/1", "2001/6/20", "2012/6/1", "2017/1/12", "2020/10/13",
         "2023/11/3", "2025/6/1", "2026/12/13", "2030/9/1", "2040/2/14"]
# planets.dat records: the Earth's place (2) is the Sun's.
BODIES = [(0, ephem.Mercury), (1, ephem.Venus), (3, ephem.Mars), (4, ephem.Jupiter),
          (5, ephem.Saturn), (6, ephem.Uranus), (7, ephem.Neptune)]

print("# date (0h GMT),planets.dat record,magnitude,phase angle (deg) — python3-ephem %s"
      % ephem.__version__)
for date in DATES:
    for record, body in BODIES:
        b = body()
        b.compute(date + " 00:00:00")
        # Phase angle from the lit fraction: k = (1 + cos i) / 2.
        k = b.phase / 100.0
        i = math.degrees(math.acos(max(-1.0, min(1.0, 2.0 * k - 1.0))))
        print("%s,%d,%.2f,%.1f" % (date, record, b.mag, i))
