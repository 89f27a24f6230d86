#!/usr/bin/python3
"""Builds Nocturo's built-in bitmaps.

Writes
  platform/gdi/bitmaps_data.cpp   every built-in bitmap as 16-colour pixel rows
  app/resources/nocturo.png       the 32 x 32 program icon (transparent corners)
  app/resources/nocturo-256.png   the same design drawn smoothly at 256 x 256
  app/resources/nocturo.svg       the same design as a scalable picture
  app/resources/nocturo.qrc       the Qt resource file listing the icon files

The eight globe pictures EARTH1..EARTH8 are orthographic views of a real world
map, the Blue Marble map that Debian's package `xplanet-images` ships as
/usr/share/xplanet/images/earth.jpg (NASA Visible Earth, not copyrighted). The
package is fetched with `apt-get download` and unpacked into tools/.cache/; the
map's SHA-256 is checked so the output never changes behind our back.

Needs only Debian packages: python3, python3-numpy, python3-pil
(apt-get install python3-numpy python3-pil), and apt-get/dpkg-deb.

Run from anywhere:  /usr/bin/python3 tools/make_earth.py [--preview DIR]
The output is deterministic: the same map gives byte-identical files.
"""

import argparse
import hashlib
import math
import subprocess
import sys
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw

ROOT = Path(__file__).resolve().parent.parent
CACHE = ROOT / "tools" / ".cache"
MAP_IN_PACKAGE = Path("usr/share/xplanet/images/earth.jpg")
MAP_SHA256 = "d4dc80a6ef571939d0abe04a9bed3d3d1e6cd63e59514be1c5e43a6b069e6f1e"

# The standard 16-colour palette, indexed by the hex digit used in the rows.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (128, 128, 128),
    (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# The planet pictures, row by row (one palette digit per pixel); black is the
# part that stays transparent when the picture is ORed onto the sky.
PLANETS = {
    "SUN": "00bbbb00 0bbbbbb0 bbbbbbbb bbbbbbbb bbbbbbbb bbbbbbbb 0bbbbbb0 00bbbb00",
    "MERCURY": "00000000 00000000 00088000 0088f800 00808800 00088000 00000000 00000000",
    "VENUS": "00000000 00f7bf00 0f7bf7f0 07bf7fb0 0bf7fb70 0f7fb7f0 00fb7f00 00000000",
    "MARS": "00000000 00911900 09991190 01191110 01199990 01111910 00999900 00000000",
    "JUPITER": "00000000 00bbbb00 0bbbbbb0 0ffffff0 0bbb9bb0 0bbbbbb0 00ffff00 00000000",
    "SATURN": "000000ff 00bbbb0f 0bbbb8f0 0bbb8fb0 0bb8fbb0 0b8fbbb0 f0fbbb00 ff000000",
    "URANUS": "00000000 00cfca00 0acfcaa0 0acfcaa0 0acfcaa0 0acfcaa0 00cfca00 00000000",
    "NEPTUNE": "00000000 00cccc00 0cccccc0 0cccccc0 0cccccc0 0cccccc0 00cccc00 00000000",
    "PLUTO": "00000000 00000000 00077000 00777700 00777700 00077000 00000000 00000000",
    # A grey disc with a few darker seas, lit from the upper left.
    "MOON": "00000000 00f88800 0f888780 08877780 08878770 08777770 00777700 00000000",
}

EARTH_SIZE = 48
SUPERSAMPLE = 5          # sub-samples per pixel side when classifying land
SEA, LAND, SPACE = "c", "a", "0"


def fetch_map():
    """Returns the path of earth.jpg, unpacking the Debian package if needed."""
    target = CACHE / "xplanet-images" / MAP_IN_PACKAGE
    if not target.exists():
        CACHE.mkdir(parents=True, exist_ok=True)
        debs = sorted(CACHE.glob("xplanet-images_*.deb"))
        if not debs:
            subprocess.run(["apt-get", "download", "xplanet-images"], cwd=CACHE, check=True)
            debs = sorted(CACHE.glob("xplanet-images_*.deb"))
        if not debs:
            sys.exit("make_earth: could not download xplanet-images")
        subprocess.run(["dpkg-deb", "-x", str(debs[-1]), str(CACHE / "xplanet-images")],
                       check=True)
    digest = hashlib.sha256(target.read_bytes()).hexdigest()
    if digest != MAP_SHA256:
        sys.exit(f"make_earth: {target} has SHA-256 {digest}, expected {MAP_SHA256}")
    return target


def land_mask(map_path):
    """Boolean array [row, column] of the equirectangular map: True on land.

    The map's seas are dark and blue; land is green, brown, or white where it
    is ice (Antarctica and Greenland count as land).
    """
    rgb = np.asarray(Image.open(map_path).convert("RGB"), dtype=np.int32)
    r, g, b = rgb[..., 0], rgb[..., 1], rgb[..., 2]
    sea = (b > r + 25) & (b >= g) & (r + g + b < 500)
    return ~sea


def earth_picture(mask, centre_longitude):
    """Rows of palette digits of the globe seen from above (lat 0, centre_longitude)."""
    height, width = mask.shape
    n = EARTH_SIZE
    radius = n / 2.0
    rows = []
    for j in range(n):
        row = []
        for i in range(n):
            cx = (i + 0.5 - radius) / radius
            cy = (radius - (j + 0.5)) / radius
            if cx * cx + cy * cy > 1.0:
                row.append(SPACE)
                continue
            land = total = 0
            for sj in range(SUPERSAMPLE):
                for si in range(SUPERSAMPLE):
                    x = (i + (si + 0.5) / SUPERSAMPLE - radius) / radius
                    y = (radius - (j + (sj + 0.5) / SUPERSAMPLE)) / radius
                    rho2 = x * x + y * y
                    if rho2 > 1.0:
                        continue
                    z = math.sqrt(1.0 - rho2)
                    lat = math.asin(y)
                    lon = centre_longitude + math.atan2(x, z)
                    u = (math.degrees(lon) + 180.0) / 360.0 % 1.0
                    v = (90.0 - math.degrees(lat)) / 180.0
                    col = min(int(u * width), width - 1)
                    line = min(int(v * height), height - 1)
                    total += 1
                    land += int(mask[line, col])
            row.append(LAND if 2 * land > total else SEA)
        rows.append("".join(row))
    return rows


def icon_geometry(size):
    """The icon's shapes in a size x size square (pixel units, floats)."""
    s = size / 32.0
    return {
        "disc": (16.0 * s, 16.0 * s, 15.5 * s),
        "moon": (12.5 * s, 15.0 * s, 8.5 * s),
        "bite": (16.5 * s, 12.0 * s, 7.5 * s),
        "stars": [((22.5 * s, 20.5 * s), 2.2 * s), ((24.5 * s, 9.5 * s), 1.2 * s),
                  ((17.5 * s, 26.5 * s), 0.8 * s), ((8.5 * s, 6.5 * s), 0.8 * s),
                  ((27.5 * s, 15.5 * s), 0.8 * s)],
    }


def icon_rows():
    """The 32 x 32 icon in palette digits: a night sky disc, a crescent, stars."""
    geo = icon_geometry(32)
    dx, dy, dr = geo["disc"]
    mx, my, mr = geo["moon"]
    bx, by, br = geo["bite"]
    rows = []
    for j in range(32):
        row = []
        for i in range(32):
            x, y = i + 0.5, j + 0.5
            d = math.hypot(x - dx, y - dy)
            if d > dr:
                c = "0"
            elif d > dr - 1.0:
                c = "c"                      # a bright rim round the sky
            else:
                c = "4"                      # dark blue sky
            if math.hypot(x - mx, y - my) <= mr and math.hypot(x - bx, y - by) > br:
                c = "b"                      # yellow crescent
            row.append(c)
        rows.append(row)
    for (sx, sy), size in geo["stars"]:
        i, j = int(sx), int(sy)
        rows[j][i] = "f"
        if size > 2.0:                       # one bigger star with silver rays
            for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                rows[j + dj][i + di] = "8"
    return ["".join(r) for r in rows]


def icon_svg():
    g = icon_geometry(256)
    dx, dy, dr = g["disc"]
    mx, my, mr = g["moon"]
    bx, by, br = g["bite"]
    stars = "\n".join(
        f'  <circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="#ffffff"/>'
        for (x, y), r in g["stars"])
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <defs>
    <mask id="crescent">
      <circle cx="{mx:.1f}" cy="{my:.1f}" r="{mr:.1f}" fill="#ffffff"/>
      <circle cx="{bx:.1f}" cy="{by:.1f}" r="{br:.1f}" fill="#000000"/>
    </mask>
  </defs>
  <circle cx="{dx:.1f}" cy="{dy:.1f}" r="{dr - 4:.1f}" fill="#000080" stroke="#0000ff" stroke-width="8"/>
  <rect width="256" height="256" fill="#ffff00" mask="url(#crescent)"/>
{stars}
</svg>
"""


def icon_large(size=256):
    """The icon drawn smoothly: supersampled, then reduced."""
    big = size * 4
    g = icon_geometry(big)
    img = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)

    def circle(cx, cy, r, fill):
        draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=fill)

    dx, dy, dr = g["disc"]
    circle(dx, dy, dr, (0, 0, 255, 255))
    circle(dx, dy, dr - big / 32.0, (0, 0, 128, 255))
    moon = Image.new("L", (big, big), 0)
    md = ImageDraw.Draw(moon)
    mx, my, mr = g["moon"]
    bx, by, br = g["bite"]
    md.ellipse((mx - mr, my - mr, mx + mr, my + mr), fill=255)
    md.ellipse((bx - br, by - br, bx + br, by + br), fill=0)
    img.paste((255, 255, 0, 255), (0, 0), moon)
    for (sx, sy), r in g["stars"]:
        circle(sx, sy, r, (255, 255, 255, 255))
    return img.resize((size, size), Image.LANCZOS)


def rows_to_image(rows, transparent_black=False):
    h, w = len(rows), len(rows[0])
    img = Image.new("RGBA", (w, h))
    for j, row in enumerate(rows):
        for i, c in enumerate(row):
            rgb = PALETTE[int(c, 16)]
            alpha = 0 if (transparent_black and c == "0") else 255
            img.putpixel((i, j), rgb + (alpha,))
    return img


def write_if_changed(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)
        print(f"wrote {path.relative_to(ROOT)}")


def cpp_source(bitmaps):
    out = [
        "// Generated by tools/make_earth.py: do not edit by hand.",
        "// The built-in bitmaps as rows of standard 16-colour palette digits. The",
        "// globe pictures are orthographic views of NASA's Blue Marble map as",
        "// shipped by Debian's xplanet-images package.",
        '#include "platform/gdi/bitmaps_data.h"',
        "",
        "namespace nocturo::gdi::detail {",
        "",
        "const BuiltinBitmap kBuiltinBitmaps[] = {",
    ]
    for name, rows in bitmaps:
        out.append(f'    {{"{name}", {len(rows[0])}, {len(rows)},')
        for k, row in enumerate(rows):
            end = "}," if k == len(rows) - 1 else ""
            out.append(f'     "{row}"{end}')
    out += [
        "};",
        "",
        "const int kBuiltinBitmapCount = static_cast<int>(sizeof kBuiltinBitmaps / "
        "sizeof kBuiltinBitmaps[0]);",
        "",
        "}  // namespace nocturo::gdi::detail",
        "",
    ]
    return "\n".join(out)


def png_bytes(img):
    import io
    buf = io.BytesIO()
    img.save(buf, format="PNG", optimize=False)
    return buf.getvalue()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", type=Path,
                        help="also write enlarged PNG previews of every bitmap here")
    args = parser.parse_args()

    mask = land_mask(fetch_map())
    bitmaps = [(name, rows.split()) for name, rows in PLANETS.items()]
    for k in range(8):
        bitmaps.append((f"EARTH{k + 1}", earth_picture(mask, math.radians(45.0 * k))))
    icon = icon_rows()
    bitmaps.append(("NOCTURO", icon))

    for name, rows in bitmaps:
        assert all(len(r) == len(rows[0]) for r in rows), name
        assert all(c in "0123456789abcdef" for r in rows for c in r), name

    write_if_changed(ROOT / "platform" / "gdi" / "bitmaps_data.cpp", cpp_source(bitmaps))
    res = ROOT / "app" / "resources"
    write_if_changed(res / "nocturo.png", png_bytes(rows_to_image(icon, transparent_black=True)))
    write_if_changed(res / "nocturo-256.png", png_bytes(icon_large()))
    write_if_changed(res / "nocturo.svg", icon_svg())
    write_if_changed(res / "nocturo.qrc", """<!DOCTYPE RCC>
<RCC version="1.0">
  <qresource prefix="/">
    <file>nocturo.png</file>
    <file>nocturo-256.png</file>
  </qresource>
</RCC>
""")

    if args.preview:
        args.preview.mkdir(parents=True, exist_ok=True)
        for name, rows in bitmaps:
            scale = 8 if len(rows) <= 8 else 4
            img = rows_to_image(rows).convert("RGB")
            img = img.resize((img.width * scale, img.height * scale), Image.NEAREST)
            img.save(args.preview / f"{name.lower()}.png")
        # All globes side by side, for a quick look.
        strip = Image.new("RGB", (8 * 52 * 3, 52 * 3), (40, 40, 40))
        for k in range(8):
            img = rows_to_image(bitmaps[len(PLANETS) + k][1]).convert("RGB")
            img = img.resize((48 * 3, 48 * 3), Image.NEAREST)
            strip.paste(img, (k * 52 * 3 + 6, 6))
        strip.save(args.preview / "earths.png")


if __name__ == "__main__":
    main()
