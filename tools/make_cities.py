#!/usr/bin/python3
"""Build data/cities.dat, the list of 82 ready-made observing places.

Debian packages needed: python3 only.

Run from anywhere, with Debian's interpreter:
    /usr/bin/python3 tools/make_cities.py

Each line reads "Name, latDeg, latMin<N|S>, lonDeg, lonMin<E|W>, zone", the
zone being standard (not daylight saving) time in hours east of Greenwich.
Places are city centres to the nearest arc-minute. Lines are sorted by name
without regard to case; the program's city list sorts the same way and takes
a name's position in the list as its record number.
"""

import re
import sys
from pathlib import Path

TOOLS = Path(__file__).resolve().parent
REPO = TOOLS.parent
OUTPUT = REPO / "data" / "cities.dat"

CITY_COUNT = 82
NAME_LIMIT = 29

# name, continent, latitude (deg, min, N/S), longitude (deg, min, E/W), zone
CITIES = [
    # North America
    ("Anchorage", "North America", (61, 13, "N"), (149, 54, "W"), -9),
    ("Chicago", "North America", (41, 53, "N"), (87, 38, "W"), -6),
    ("Denver", "North America", (39, 44, "N"), (104, 59, "W"), -7),
    ("Guatemala City", "North America", (14, 38, "N"), (90, 31, "W"), -6),
    ("Halifax", "North America", (44, 39, "N"), (63, 36, "W"), -4),
    ("Havana", "North America", (23, 8, "N"), (82, 22, "W"), -5),
    ("Honolulu", "Oceania", (21, 18, "N"), (157, 51, "W"), -10),
    ("Los Angeles", "North America", (34, 3, "N"), (118, 15, "W"), -8),
    ("Mexico City", "North America", (19, 26, "N"), (99, 8, "W"), -6),
    ("Miami", "North America", (25, 46, "N"), (80, 12, "W"), -5),
    ("Montreal", "North America", (45, 30, "N"), (73, 34, "W"), -5),
    ("New York", "North America", (40, 43, "N"), (74, 0, "W"), -5),
    ("Panama City", "North America", (8, 59, "N"), (79, 31, "W"), -5),
    ("St. John's", "North America", (47, 34, "N"), (52, 43, "W"), -3.5),
    ("Toronto", "North America", (43, 39, "N"), (79, 23, "W"), -5),
    ("Vancouver", "North America", (49, 17, "N"), (123, 7, "W"), -8),
    ("Washington", "North America", (38, 54, "N"), (77, 2, "W"), -5),
    ("Winnipeg", "North America", (49, 54, "N"), (97, 8, "W"), -6),
    # South America
    ("Bogota", "South America", (4, 36, "N"), (74, 5, "W"), -5),
    ("Brasilia", "South America", (15, 47, "S"), (47, 52, "W"), -3),
    ("Buenos Aires", "South America", (34, 36, "S"), (58, 23, "W"), -3),
    ("Caracas", "South America", (10, 30, "N"), (66, 55, "W"), -4),
    ("Cordoba", "South America", (31, 25, "S"), (64, 11, "W"), -3),
    ("Lima", "South America", (12, 3, "S"), (77, 3, "W"), -5),
    ("Manaus", "South America", (3, 6, "S"), (60, 1, "W"), -4),
    ("Montevideo", "South America", (34, 54, "S"), (56, 10, "W"), -3),
    ("Quito", "South America", (0, 13, "S"), (78, 31, "W"), -5),
    ("Rio de Janeiro", "South America", (22, 54, "S"), (43, 12, "W"), -3),
    ("Santiago", "South America", (33, 27, "S"), (70, 40, "W"), -4),
    ("Sao Paulo", "South America", (23, 33, "S"), (46, 38, "W"), -3),
    # Europe
    ("Amsterdam", "Europe", (52, 22, "N"), (4, 54, "E"), 1),
    ("Athens", "Europe", (37, 59, "N"), (23, 44, "E"), 2),
    ("Berlin", "Europe", (52, 31, "N"), (13, 24, "E"), 1),
    ("Dublin", "Europe", (53, 21, "N"), (6, 16, "W"), 0),
    ("Helsinki", "Europe", (60, 10, "N"), (24, 56, "E"), 2),
    ("Istanbul", "Europe", (41, 1, "N"), (28, 59, "E"), 3),
    ("Kyiv", "Europe", (50, 27, "N"), (30, 31, "E"), 2),
    ("Lisbon", "Europe", (38, 43, "N"), (9, 8, "W"), 0),
    ("London", "Europe", (51, 30, "N"), (0, 7, "W"), 0),
    ("Madrid", "Europe", (40, 25, "N"), (3, 42, "W"), 1),
    ("Moscow", "Europe", (55, 45, "N"), (37, 37, "E"), 3),
    ("Oslo", "Europe", (59, 55, "N"), (10, 45, "E"), 1),
    ("Paris", "Europe", (48, 51, "N"), (2, 21, "E"), 1),
    ("Prague", "Europe", (50, 5, "N"), (14, 25, "E"), 1),
    ("Reykjavik", "Europe", (64, 8, "N"), (21, 56, "W"), 0),
    ("Rome", "Europe", (41, 54, "N"), (12, 30, "E"), 1),
    ("Stockholm", "Europe", (59, 20, "N"), (18, 4, "E"), 1),
    ("Vienna", "Europe", (48, 12, "N"), (16, 22, "E"), 1),
    ("Warsaw", "Europe", (52, 14, "N"), (21, 1, "E"), 1),
    # Africa
    ("Accra", "Africa", (5, 33, "N"), (0, 12, "W"), 0),
    ("Addis Ababa", "Africa", (9, 2, "N"), (38, 45, "E"), 3),
    ("Cairo", "Africa", (30, 3, "N"), (31, 14, "E"), 2),
    ("Cape Town", "Africa", (33, 55, "S"), (18, 25, "E"), 2),
    ("Dakar", "Africa", (14, 42, "N"), (17, 27, "W"), 0),
    ("Johannesburg", "Africa", (26, 12, "S"), (28, 3, "E"), 2),
    ("Kinshasa", "Africa", (4, 19, "S"), (15, 19, "E"), 1),
    ("Lagos", "Africa", (6, 27, "N"), (3, 24, "E"), 1),
    ("Nairobi", "Africa", (1, 17, "S"), (36, 49, "E"), 3),
    # Asia
    ("Bangkok", "Asia", (13, 45, "N"), (100, 30, "E"), 7),
    ("Beijing", "Asia", (39, 54, "N"), (116, 24, "E"), 8),
    ("Delhi", "Asia", (28, 39, "N"), (77, 13, "E"), 5.5),
    ("Dhaka", "Asia", (23, 43, "N"), (90, 25, "E"), 6),
    ("Dubai", "Asia", (25, 16, "N"), (55, 18, "E"), 4),
    ("Hong Kong", "Asia", (22, 17, "N"), (114, 10, "E"), 8),
    ("Jakarta", "Asia", (6, 12, "S"), (106, 49, "E"), 7),
    ("Jerusalem", "Asia", (31, 47, "N"), (35, 13, "E"), 2),
    ("Kabul", "Asia", (34, 32, "N"), (69, 10, "E"), 4.5),
    ("Karachi", "Asia", (24, 52, "N"), (67, 1, "E"), 5),
    ("Kathmandu", "Asia", (27, 42, "N"), (85, 19, "E"), 5.75),
    ("Manila", "Asia", (14, 35, "N"), (120, 59, "E"), 8),
    ("Mumbai", "Asia", (18, 58, "N"), (72, 50, "E"), 5.5),
    ("Seoul", "Asia", (37, 34, "N"), (126, 59, "E"), 9),
    ("Singapore", "Asia", (1, 17, "N"), (103, 51, "E"), 8),
    ("Tehran", "Asia", (35, 41, "N"), (51, 23, "E"), 3.5),
    ("Tokyo", "Asia", (35, 41, "N"), (139, 42, "E"), 9),
    ("Yangon", "Asia", (16, 47, "N"), (96, 9, "E"), 6.5),
    # Oceania
    ("Adelaide", "Oceania", (34, 56, "S"), (138, 36, "E"), 9.5),
    ("Auckland", "Oceania", (36, 51, "S"), (174, 46, "E"), 12),
    ("Darwin", "Oceania", (12, 28, "S"), (130, 51, "E"), 9.5),
    ("Perth", "Oceania", (31, 57, "S"), (115, 52, "E"), 8),
    ("Sydney", "Oceania", (33, 52, "S"), (151, 13, "E"), 10),
    # Antarctica
    ("McMurdo Station", "Antarctica", (77, 51, "S"), (166, 40, "E"), 12),
]

# The program's scan format "%[^,], %d, %d%c, %d, %d%c, %lf" as a pattern.
LINE = re.compile(r"^([^,]+), (-?\d+), (\d+)([A-Z]), (-?\d+), (\d+)([A-Z]), (-?\d+(?:\.\d+)?)$")

REQUIRED_ZONES = {"Delhi": 5.5, "Adelaide": 9.5, "Kathmandu": 5.75, "St. John's": -3.5,
                  "Tehran": 3.5, "Kabul": 4.5, "Yangon": 6.5, "Darwin": 9.5, "Toronto": -5}


def fail(message):
    sys.exit("make_cities.py: " + message)


def format_zone(zone):
    text = "%.2f" % zone
    return text.rstrip("0").rstrip(".")


def format_line(city):
    name, _continent, (lat_d, lat_m, ns), (lon_d, lon_m, ew), zone = city
    return "%s, %d, %d%s, %d, %d%s, %s\n" % (name, lat_d, lat_m, ns, lon_d, lon_m, ew,
                                            format_zone(zone))


def sort_keys(name):
    """The name's place under case-free comparisons that treat blanks and
    punctuation differently; all of them must give the same order."""
    lower = name.lower()
    return (lower, lower.replace(" ", ""), re.sub(r"[^a-z0-9]", "", lower))


def check(text):
    lines = text.split("\n")
    if lines[-1] != "" or len(lines) != CITY_COUNT + 1:
        fail("expected %d lines, each ended by a newline" % CITY_COUNT)
    lines = lines[:-1]
    names, places = [], []
    for line in lines:
        m = LINE.match(line)
        if not m:
            fail("line does not scan: %r" % line)
        name, lat_d, lat_m, ns, lon_d, lon_m, ew, zone = m.groups()
        if len(name) > NAME_LIMIT or not name.isascii() or name != name.strip():
            fail("bad name %r" % name)
        if ns not in "NS" or ew not in "EW" or int(lat_m) > 59 or int(lon_m) > 59 \
                or int(lat_d) > 90 or int(lon_d) > 180:
            fail("bad place in %r" % line)
        zone = float(zone)
        if not -12 <= zone <= 14 or (zone * 4) != int(zone * 4):
            fail("bad zone in %r" % line)
        lat = (int(lat_d) + int(lat_m) / 60.0) * (-1 if ns == "S" else 1)
        lon = (int(lon_d) + int(lon_m) / 60.0) * (-1 if ew == "W" else 1)
        # Local mean time should be within a few hours of the zone's time.
        if abs(lon / 15.0 - zone) > 3.0:
            fail("%s: zone %g is far from its longitude" % (name, zone))
        names.append(name)
        places.append((lat, lon))
    folded = [n.lower() for n in names]
    if len(set(folded)) != len(folded):
        fail("two names are equal without regard to case")
    for k in range(3):
        keys = [sort_keys(n)[k] for n in names]
        for a, b, ka, kb in zip(names, names[1:], keys, keys[1:]):
            if not ka < kb:
                fail("%r and %r sort differently when blanks or punctuation count" % (a, b))
    by_name = dict(zip(names, zip(places, lines)))
    for name, zone in REQUIRED_ZONES.items():
        if name not in by_name or float(by_name[name][1].rsplit(", ", 1)[1]) != zone:
            fail("%s missing or not in zone %g" % (name, zone))
    if any(t not in text for t in ("Toronto, 43, 39N, 79, 23W, -5\n",)):
        fail("Toronto's line is not as expected")
    continents = {c[1] for c in CITIES}
    expected = {"Africa", "Antarctica", "Asia", "Europe", "North America", "Oceania",
                "South America"}
    if continents != expected:
        fail("continents missing: %s" % sorted(expected - continents))
    for test, what in ((lambda p: p[0] > 0, "north"), (lambda p: p[0] < 0, "south"),
                       (lambda p: p[1] > 0, "east"), (lambda p: p[1] < 0, "west")):
        if not any(test(p) for p in places):
            fail("no city in the %s" % what)


def main():
    if len(CITIES) != CITY_COUNT:
        fail("the table holds %d cities, not %d" % (len(CITIES), CITY_COUNT))
    ordered = sorted(CITIES, key=lambda c: sort_keys(c[0]))
    text = "".join(format_line(c) for c in ordered)
    check(text)
    OUTPUT.parent.mkdir(parents=True, exist_ok=True)
    with open(OUTPUT, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    print("%d cities -> %s" % (CITY_COUNT, OUTPUT.relative_to(REPO)))


if __name__ == "__main__":
    main()
