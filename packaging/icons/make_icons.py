#!/usr/bin/python3
"""Draws the menu icons of kestrix and Pendrix into packaging/icons/hicolor/ (Pillow, python3-pil).

kestrix's icon is the product mark of assets/images/logo.png (make_artwork.logo), Pendrix's a
calculator in the same style. Each PNG size is drawn on its own (supersampled, then reduced), and
the same shapes are written out as the scalable SVG. The files are committed; run this again
after changing a design:
    /usr/bin/python3 packaging/icons/make_icons.py
"""

import os
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "assets", "tools"))
import make_artwork as art  # noqa: E402  (the product mark and its colours)

HICOLOR = os.path.join(HERE, "hicolor")
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
KESTRIX = "org.example.kestrix"
PENDRIX = "org.example.pendrix"
SS = 4

# The product mark in unit coordinates, as make_artwork.logo draws it.
MARK_LINE = [(0.16, 0.74), (0.36, 0.56), (0.52, 0.64), (0.80, 0.30)]

# Pendrix: an orange body, a display with a small rising line, and six keys (the last one dark).
PEN_TOP, PEN_BOTTOM, PEN_EDGE = (255, 196, 84), (220, 116, 22), (255, 230, 170)
DISPLAY = (0.18, 0.16, 0.82, 0.38)
DISPLAY_LINE = [(0.25, 0.33), (0.42, 0.26), (0.53, 0.30), (0.75, 0.21)]
KEY_ROWS, KEY_COLUMNS, KEY_GAP = 2, 3, 0.06
KEYS_BOX = (0.18, 0.46, 0.82, 0.84)


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


def keys():
    x0, y0, x1, y1 = KEYS_BOX
    w = (x1 - x0 - KEY_GAP * (KEY_COLUMNS - 1)) / KEY_COLUMNS
    h = (y1 - y0 - KEY_GAP * (KEY_ROWS - 1)) / KEY_ROWS
    for r in range(KEY_ROWS):
        for c in range(KEY_COLUMNS):
            x = x0 + c * (w + KEY_GAP)
            y = y0 + r * (h + KEY_GAP)
            last = r == KEY_ROWS - 1 and c == KEY_COLUMNS - 1
            yield (x, y, x + w, y + h), art.NAVY if last else (255, 250, 240)


def pendrix(size):
    s = size * SS
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    mask = Image.new("L", (s, s), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, s - 1, s - 1], radius=s // 5, fill=255)
    img.paste(art.gradient((s, s), PEN_TOP, PEN_BOTTOM), (0, 0), mask)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([SS, SS, s - 1 - SS, s - 1 - SS], radius=s // 5, outline=PEN_EDGE,
                        width=max(1, s // 40))
    box = [v * s for v in DISPLAY]
    d.rounded_rectangle(box, radius=s * 0.04, fill=(246, 250, 255), outline=art.NAVY_DARK,
                        width=max(1, s // 64))
    d.line([(x * s, y * s) for x, y in DISPLAY_LINE], fill=art.BLUE, width=max(2, s // 28),
           joint="curve")
    for (x0, y0, x1, y1), fill in keys():
        d.rounded_rectangle([x0 * s, y0 * s, x1 * s, y1 * s], radius=s * 0.03, fill=fill)
    return img.resize((size, size), Image.LANCZOS)


def kestrix_svg():
    s = 256
    points = " ".join("%g,%g" % (round(x * s, 2), round(y * s, 2)) for x, y in MARK_LINE)
    cx, cy = MARK_LINE[-1]
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 {s} {s}">
  <defs>
    <linearGradient id="body" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#408ce2"/>
      <stop offset="1" stop-color="#163e80"/>
    </linearGradient>
  </defs>
  <rect x="0" y="0" width="{s}" height="{s}" rx="{s / 5:g}" fill="url(#body)"/>
  <rect x="4" y="4" width="{s - 8}" height="{s - 8}" rx="{s / 5 - 4:g}" fill="none" stroke="#a0c8fa" stroke-width="{s / 40:g}"/>
  <polyline points="{points}" fill="none" stroke="#ffffff" stroke-width="{round(s / 11, 2):g}" stroke-linejoin="round"/>
  <circle cx="{cx * s:g}" cy="{cy * s:g}" r="{s * 0.10:g}" fill="{hex_colour(art.GOLD_LIGHT)}" stroke="{hex_colour(art.GOLD)}" stroke-width="{s / 40:g}"/>
</svg>
"""


def pendrix_svg():
    s = 256
    x0, y0, x1, y1 = (v * s for v in DISPLAY)
    points = " ".join("%g,%g" % (round(x * s, 2), round(y * s, 2)) for x, y in DISPLAY_LINE)
    key_rects = "\n".join(
        f'  <rect x="{kx0 * s:.2f}" y="{ky0 * s:.2f}" width="{(kx1 - kx0) * s:.2f}" '
        f'height="{(ky1 - ky0) * s:.2f}" rx="{s * 0.03:.2f}" fill="{hex_colour(fill)}"/>'
        for (kx0, ky0, kx1, ky1), fill in keys())
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 {s} {s}">
  <defs>
    <linearGradient id="body" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{hex_colour(PEN_TOP)}"/>
      <stop offset="1" stop-color="{hex_colour(PEN_BOTTOM)}"/>
    </linearGradient>
  </defs>
  <rect x="0" y="0" width="{s}" height="{s}" rx="{s / 5:g}" fill="url(#body)"/>
  <rect x="4" y="4" width="{s - 8}" height="{s - 8}" rx="{s / 5 - 4:g}" fill="none" stroke="{hex_colour(PEN_EDGE)}" stroke-width="{s / 40:g}"/>
  <rect x="{x0:.2f}" y="{y0:.2f}" width="{x1 - x0:.2f}" height="{y1 - y0:.2f}" rx="{s * 0.04:.2f}" fill="#f6faff" stroke="{hex_colour(art.NAVY_DARK)}" stroke-width="{s / 64:g}"/>
  <polyline points="{points}" fill="none" stroke="{hex_colour(art.BLUE)}" stroke-width="{s / 28:.2f}" stroke-linejoin="round"/>
{key_rects}
</svg>
"""


def main():
    for size in SIZES:
        folder = os.path.join(HICOLOR, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        art.logo(size).save(os.path.join(folder, KESTRIX + ".png"), "PNG", optimize=True)
        pendrix(size).save(os.path.join(folder, PENDRIX + ".png"), "PNG", optimize=True)
    folder = os.path.join(HICOLOR, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    for name, text in ((KESTRIX, kestrix_svg()), (PENDRIX, pendrix_svg())):
        with open(os.path.join(folder, name + ".svg"), "w", encoding="ascii") as out:
            out.write(text)


if __name__ == "__main__":
    main()
