#!/usr/bin/python3
"""Reference readings of the computer's clock in several time zones.

Writes tests/fixtures/zone_offsets.csv: for a few instants (Unix time) and
zones, the local date and time, the offset from Greenwich (summer time
included), whether summer time is in force, and the zone's standard offset
at that instant, in seconds.

The path is independent of the program's own: Python's zoneinfo reads the
tz database itself (the program goes through the C library's localtime_r),
and the standard offset is utcoffset() less dst(), not a search for a day
without summer time.

Run from the repository's top folder:
    /usr/bin/python3 tools/zone_offsets.py > tests/fixtures/zone_offsets.csv
"""

import datetime
import zoneinfo

ZONES = ["Asia/Tokyo", "America/Toronto", "Australia/Sydney", "Asia/Kolkata", "UTC",
         "Europe/London", "America/St_Johns", "Asia/Kathmandu", "Pacific/Auckland"]

# 2026: 15 January and 1 July at 12:00 Greenwich time; the minutes on either
# side of the spring and autumn changes in Toronto and Sydney.
INSTANTS = [1768478400, 1782907200,
            1772953199, 1772953200,   # 2026-03-08 06:59:59 / 07:00:00 UTC (Toronto springs ahead)
            1793512799, 1793512800,   # 2026-11-01 05:59:59 / 06:00:00 UTC (Toronto falls back)
            1775318399, 1775318400,   # 2026-04-04 15:59:59 / 16:00:00 UTC (Sydney falls back)
            1791043199, 1791043200]   # 2026-10-03 15:59:59 / 16:00:00 UTC (Sydney springs ahead)


def main():
    print("zone,unix_time,year,month,day,hour,minute,second,utc_offset_s,summer,standard_offset_s")
    for zone in ZONES:
        tz = zoneinfo.ZoneInfo(zone)
        for t in INSTANTS:
            local = datetime.datetime.fromtimestamp(t, tz)
            offset = int(local.utcoffset().total_seconds())
            dst = int(local.dst().total_seconds())
            print(f"{zone},{t},{local.year},{local.month},{local.day},{local.hour},"
                  f"{local.minute},{local.second},{offset},{1 if dst else 0},{offset - dst}")


if __name__ == "__main__":
    main()
