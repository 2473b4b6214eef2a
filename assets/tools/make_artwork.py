#!/usr/bin/python3
"""Draws the client's artwork into assets/images/ (Pillow, python3-pil; Noto Sans CJK fonts).

The pictures are committed; run this again after changing a design:
    /usr/bin/python3 assets/tools/make_artwork.py
Output is deterministic (fixed random seeds), so unchanged designs give unchanged files.
"""

import math
import os
import random

from PIL import Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.join(os.path.dirname(HERE), "images")

SANS = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
SANS_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
SC_INDEX = 2  # Noto Sans CJK SC inside the collections

NAVY = (27, 63, 115)
NAVY_DARK = (14, 36, 71)
BLUE = (47, 111, 192)
SKY = (111, 168, 232)
GOLD = (240, 160, 32)
GOLD_LIGHT = (255, 205, 96)
RED = (214, 54, 48)
GREEN = (38, 150, 72)
WHITE = (255, 255, 255)

SS = 3  # supersampling factor for smooth edges


def font(size, bold=False):
    return ImageFont.truetype(SANS_BOLD if bold else SANS, size, index=SC_INDEX)


def gradient(size, top, bottom, horizontal=False):
    w, h = size
    img = Image.new("RGB", size, top)
    px = img.load()
    span = (w if horizontal else h) - 1 or 1
    for y in range(h):
        for x in range(w):
            t = (x if horizontal else y) / span
            px[x, y] = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
    return img


def big(size):
    return (size[0] * SS, size[1] * SS)


def shrink(img, size):
    return img.resize(size, Image.LANCZOS)


def text_center(draw, box, text, fnt, fill, shadow=None):
    x0, y0, x1, y1 = box
    l, t, r, b = draw.textbbox((0, 0), text, font=fnt)
    x = x0 + (x1 - x0 - (r - l)) / 2 - l
    y = y0 + (y1 - y0 - (b - t)) / 2 - t
    if shadow:
        draw.text((x + SS, y + SS), text, font=fnt, fill=shadow)
    draw.text((x, y), text, font=fnt, fill=fill)


def candles(draw, box, count, seed, up, down, alpha_fill=None, width_ratio=0.55):
    """A row of candlesticks drifting upwards inside box."""
    rnd = random.Random(seed)
    x0, y0, x1, y1 = box
    step = (x1 - x0) / count
    price = 0.35
    for i in range(count):
        o = price
        c = min(0.95, max(0.05, o + rnd.uniform(-0.09, 0.13)))
        hi = max(o, c) + rnd.uniform(0.01, 0.06)
        lo = min(o, c) - rnd.uniform(0.01, 0.06)
        price = c
        cx = x0 + step * (i + 0.5)
        to_y = lambda v: y1 - (y1 - y0) * v
        colour = up if c >= o else down
        draw.line([(cx, to_y(hi)), (cx, to_y(lo))], fill=colour, width=max(1, SS))
        bw = step * width_ratio / 2
        top, bottom = sorted((to_y(o), to_y(c)))
        draw.rectangle([cx - bw, top, cx + bw, max(bottom, top + SS)], fill=colour)


def rising_line(draw, box, points, seed, fill, width):
    rnd = random.Random(seed)
    x0, y0, x1, y1 = box
    pts = []
    v = 0.2
    for i in range(points):
        v = min(0.95, max(0.05, v + rnd.uniform(-0.08, 0.14)))
        pts.append((x0 + (x1 - x0) * i / (points - 1), y1 - (y1 - y0) * v))
    draw.line(pts, fill=fill, width=width, joint="curve")
    return pts


def logo(size):
    """Rounded square in blue with a rising line and a gold point: the product mark."""
    s = size * SS
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    mask = Image.new("L", (s, s), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, s - 1, s - 1], radius=s // 5, fill=255)
    body = gradient((s, s), (64, 140, 226), (22, 62, 128))
    img.paste(body, (0, 0), mask)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([SS, SS, s - 1 - SS, s - 1 - SS], radius=s // 5, outline=(160, 200, 250),
                        width=max(1, s // 40))
    pts = [(0.16, 0.74), (0.36, 0.56), (0.52, 0.64), (0.80, 0.30)]
    pts = [(x * s, y * s) for x, y in pts]
    d.line(pts, fill=WHITE, width=max(2, s // 11), joint="curve")
    r = s * 0.10
    cx, cy = pts[-1]
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=GOLD_LIGHT, outline=GOLD, width=max(1, s // 40))
    return img.resize((size, size), Image.LANCZOS)


def save_jpg(img, name):
    img.convert("RGB").save(os.path.join(IMAGES, name), "JPEG", quality=90, optimize=True)


def save_png(img, name):
    img.save(os.path.join(IMAGES, name), "PNG", optimize=True)


def save_bmp(img, name):
    img.convert("RGB").save(os.path.join(IMAGES, name), "BMP")


def banner():
    size = (420, 100)
    img = gradient(big(size), (36, 86, 156), NAVY_DARK)
    d = ImageDraw.Draw(img, "RGBA")
    # faint chart on the right
    candles(d, (200 * SS, 18 * SS, 410 * SS, 92 * SS), 22, 7, (255, 120, 110, 70), (120, 220, 150, 60))
    rising_line(d, (180 * SS, 20 * SS, 415 * SS, 80 * SS), 14, 11, (255, 205, 96, 120), 2 * SS)
    d.rectangle([0, big(size)[1] - 3 * SS, big(size)[0], big(size)[1]], fill=GOLD + (255,))
    img = shrink(img, size)
    mark = logo(60)
    img.paste(mark, (18, 18), mark)
    d = ImageDraw.Draw(img)
    d.text((90, 16), "QuorvelVantelo", font=font(27, True), fill=WHITE)
    d.text((305, 16), "2.0", font=font(27, True), fill=GOLD_LIGHT)
    d.text((91, 56), "前瞻资讯平台  ·  投资日历", font=font(15), fill=(190, 215, 245))
    save_jpg(img, "banner.jpg")


def login_background():
    size = (420, 230)
    img = gradient(big(size), (244, 248, 253), (214, 228, 245))
    d = ImageDraw.Draw(img, "RGBA")
    w, h = big(size)
    for x in range(0, w, 28 * SS):
        d.line([(x, 0), (x, h)], fill=(120, 160, 210, 22), width=SS)
    for y in range(0, h, 28 * SS):
        d.line([(0, y), (w, y)], fill=(120, 160, 210, 22), width=SS)
    pts = rising_line(d, (0, 150 * SS, w, 222 * SS), 16, 5, (47, 111, 192, 60), 3 * SS)
    poly = pts + [(w, h), (0, h)]
    d.polygon(poly, fill=(47, 111, 192, 24))
    d.rounded_rectangle([50 * SS, 20 * SS, 370 * SS, 206 * SS], radius=10 * SS,
                        fill=(255, 255, 255, 150), outline=(150, 180, 220, 160), width=SS)
    save_jpg(shrink(img, size), "bg.jpg")


def start_picture(name, seed, title, subtitle, motif):
    size = (625, 311)
    img = gradient(big(size), (30, 78, 146), (10, 28, 58))
    d = ImageDraw.Draw(img, "RGBA")
    w, h = big(size)
    rnd = random.Random(seed)
    for _ in range(70):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h * 0.6)
        r = rnd.uniform(0.6, 1.8) * SS
        d.ellipse([x - r, y - r, x + r, y + r], fill=(200, 225, 255, rnd.randint(30, 110)))
    if motif == "candles":
        candles(d, (370 * SS, 70 * SS, 612 * SS, 270 * SS), 18, seed, (235, 90, 80, 170), (80, 200, 120, 150))
        rising_line(d, (360 * SS, 60 * SS, 615 * SS, 230 * SS), 14, seed + 1, (255, 205, 96, 220), 3 * SS)
    elif motif == "calendar":
        x0, y0 = 414 * SS, 78 * SS
        cw, ch = 28 * SS, 26 * SS
        d.rounded_rectangle([x0 - 8 * SS, y0 - 34 * SS, x0 + 7 * cw + 8 * SS, y0 + 6 * ch + 8 * SS],
                            radius=8 * SS, fill=(255, 255, 255, 40), outline=(180, 210, 250, 120), width=SS)
        d.rectangle([x0 - 8 * SS, y0 - 34 * SS, x0 + 7 * cw + 8 * SS, y0 - 8 * SS], fill=(214, 54, 48, 200))
        n = 1
        f = font(12 * SS)
        for row in range(6):
            for col in range(7):
                if row == 0 and col < 3 or n > 30:
                    continue
                bx, by = x0 + col * cw, y0 + row * ch
                hot = n in (8, 15, 23)
                if hot:
                    d.ellipse([bx + 4 * SS, by + 1 * SS, bx + cw - 4 * SS, by + ch - 1 * SS], fill=GOLD + (230,))
                text_center(d, (bx, by, bx + cw, by + ch), str(n), f, NAVY_DARK + (255,) if hot else (230, 240, 255, 230))
                n += 1
    else:
        d.polygon([(330 * SS, 250 * SS), (470 * SS, 120 * SS), (520 * SS, 170 * SS), (600 * SS, 70 * SS),
                   (600 * SS, 250 * SS)], fill=(47, 111, 192, 90))
        pts = [(330, 250), (470, 120), (520, 170), (600, 70)]
        d.line([(x * SS, y * SS) for x, y in pts], fill=GOLD_LIGHT + (240,), width=5 * SS, joint="curve")
        d.polygon([(600 * SS, 50 * SS), (586 * SS, 86 * SS), (616 * SS, 80 * SS)], fill=GOLD_LIGHT + (240,))
    d.rectangle([0, h - 4 * SS, w, h], fill=GOLD + (255,))
    img = shrink(img, size)
    mark = logo(54)
    img.paste(mark, (34, 44), mark)
    d = ImageDraw.Draw(img)
    d.text((100, 46), "QuorvelVantelo", font=font(30, True), fill=WHITE)
    d.text((100, 86), "2.0", font=font(18, True), fill=GOLD_LIGHT)
    d.text((36, 150), title, font=font(22 if len(title) > 12 else 24, True), fill=WHITE)
    d.text((36, 192), subtitle, font=font(15), fill=(185, 210, 245))
    d.text((36, 268), "正在加载，请稍候……", font=font(13), fill=(160, 190, 230))
    save_jpg(img, name)


CHANNELS = [
    ("前瞻信息", "telescope"),
    ("投资日历", "calendar"),
    ("参考资讯", "paper"),
    ("精彩回顾", "star"),
]


def channel_icon(d, kind, box, colour):
    x0, y0, x1, y1 = box
    w = x1 - x0
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    lw = max(2, int(w / 10))
    if kind == "telescope":
        d.ellipse([x0 + w * 0.12, y0 + w * 0.12, x1 - w * 0.30, y1 - w * 0.30], outline=colour, width=lw)
        d.line([(x1 - w * 0.36, y1 - w * 0.36), (x1 - w * 0.06, y1 - w * 0.06)], fill=colour, width=lw + 1)
    elif kind == "calendar":
        d.rounded_rectangle([x0 + w * 0.1, y0 + w * 0.2, x1 - w * 0.1, y1 - w * 0.08], radius=w * 0.08,
                            outline=colour, width=lw)
        d.line([(x0 + w * 0.1, y0 + w * 0.42), (x1 - w * 0.1, y0 + w * 0.42)], fill=colour, width=lw)
        for fx in (0.32, 0.68):
            d.line([(x0 + w * fx, y0 + w * 0.08), (x0 + w * fx, y0 + w * 0.3)], fill=colour, width=lw)
        d.rectangle([cx - w * 0.08, cy + w * 0.08, cx + w * 0.08, cy + w * 0.24], fill=colour)
    elif kind == "paper":
        d.rounded_rectangle([x0 + w * 0.16, y0 + w * 0.08, x1 - w * 0.16, y1 - w * 0.08], radius=w * 0.06,
                            outline=colour, width=lw)
        for fy in (0.32, 0.5, 0.68):
            d.line([(x0 + w * 0.3, y0 + w * fy), (x1 - w * 0.3, y0 + w * fy)], fill=colour, width=lw)
    else:
        pts = []
        for i in range(10):
            a = -math.pi / 2 + i * math.pi / 5
            r = w * (0.44 if i % 2 == 0 else 0.19)
            pts.append((cx + r * math.cos(a), cy + 0.04 * w + r * math.sin(a)))
        d.polygon(pts, outline=colour, width=lw)


def channel_button(name, kind, pressed):
    size = (141, 48)
    if pressed:
        img = gradient(big(size), (255, 214, 120), (232, 142, 20))
        text_fill, icon_fill, edge = NAVY_DARK, NAVY_DARK, (176, 104, 8)
    else:
        img = gradient(big(size), (70, 132, 210), (30, 74, 140))
        text_fill, icon_fill, edge = WHITE, (205, 226, 252), (16, 44, 90)
    d = ImageDraw.Draw(img, "RGBA")
    w, h = big(size)
    d.rectangle([0, 0, w - 1, h - 1], outline=edge, width=SS)
    d.line([(SS, SS), (w - 2 * SS, SS)], fill=(255, 255, 255, 110), width=SS)
    channel_icon(d, kind, (12 * SS, 10 * SS, 40 * SS, 38 * SS), icon_fill)
    text_center(d, (42 * SS, 0, w - 8 * SS, h), name, font(18 * SS, True), text_fill,
                shadow=None if pressed else (10, 30, 70))
    save_bmp(shrink(img, size), name + ("-按下" if pressed else "") + ".bmp")


def small_button(name, label, top, bottom, text_fill, edge):
    size = (84, 30)
    img = Image.new("RGBA", big(size), (0, 0, 0, 0))
    mask = Image.new("L", big(size), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, big(size)[0] - 1, big(size)[1] - 1], radius=5 * SS, fill=255)
    img.paste(gradient(big(size), top, bottom), (0, 0), mask)
    d = ImageDraw.Draw(img, "RGBA")
    d.rounded_rectangle([0, 0, big(size)[0] - 1, big(size)[1] - 1], radius=5 * SS, outline=edge, width=SS)
    text_center(d, (0, 0, big(size)[0], big(size)[1]), label, font(14 * SS, True), text_fill)
    save_png(shrink(img, size), name)


def page_pictures():
    # Top banner of the built content pages.
    size = (760, 60)
    img = gradient(big(size), (40, 96, 170), NAVY_DARK, horizontal=True)
    d = ImageDraw.Draw(img, "RGBA")
    candles(d, (470 * SS, 8 * SS, 750 * SS, 54 * SS), 26, 3, (255, 140, 120, 80), (130, 230, 160, 70))
    img = shrink(img, size)
    mark = logo(40)
    img.paste(mark, (14, 10), mark)
    d = ImageDraw.Draw(img)
    d.text((64, 10), "QuorvelVantelo", font=font(20, True), fill=WHITE)
    d.text((66, 36), "前瞻资讯 · 每日精选", font=font(12), fill=(190, 215, 245))
    save_jpg(img, "022.jpg")

    bands = [
        ("011_01.jpg", 67, "投资有风险，入市需谨慎。本资讯仅供参考，不构成投资建议。"),
        ("011_02.jpg", 74, "QuorvelVantelo —— 告诉您未来一段时间里影响股价的重要信息"),
        ("011_03.jpg", 85, "版权所有 © Quorvel  保留所有权利"),
    ]
    for i, (name, height, line) in enumerate(bands):
        size = (760, height)
        top = (226, 234, 245) if i == 0 else (30, 70, 130) if i == 1 else (18, 44, 84)
        bottom = (206, 218, 236) if i == 0 else (20, 52, 104) if i == 1 else (10, 28, 58)
        img = gradient(size, top, bottom)
        d = ImageDraw.Draw(img)
        if i == 0:
            d.line([(0, 0), (760, 0)], fill=GOLD, width=3)
        fill = (60, 80, 110) if i == 0 else (220, 232, 250)
        l, t, r, b = d.textbbox((0, 0), line, font=font(14))
        d.text(((760 - (r - l)) / 2, (height - (b - t)) / 2 - t), line, font=font(14), fill=fill)
        save_jpg(img, name)

    size = (100, 100)
    img = gradient(big(size), (236, 243, 252), (206, 222, 242))
    d = ImageDraw.Draw(img, "RGBA")
    for i, hgt in enumerate([30, 46, 38, 58, 50, 70]):
        bx = (10 + i * 14) * SS
        d.rectangle([bx, (90 - hgt) * SS, bx + 9 * SS, 90 * SS], fill=(RED if i % 2 else GREEN) + (200,))
    save_jpg(shrink(img, size), "222.jpg")


def grid_pictures():
    """ImageList5: 32 × 32 cells. 0 unread mark, 1 favourite, 2 reminder, 3 note, 4 opened mark,
    5 stock."""
    cells = 6
    c = 32 * SS
    img = Image.new("RGBA", (c * cells, c), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    lw = 2 * SS

    def envelope(x, body, edge, flap, open_):
        top = 10 * SS if not open_ else 13 * SS
        d.rounded_rectangle([x + 5 * SS, top, x + 27 * SS, 26 * SS], radius=2 * SS, fill=body, outline=edge, width=lw)
        if open_:
            d.polygon([(x + 5 * SS, 13 * SS), (x + 16 * SS, 5 * SS), (x + 27 * SS, 13 * SS)], fill=body, outline=edge)
            d.line([(x + 5 * SS, 13 * SS), (x + 16 * SS, 20 * SS), (x + 27 * SS, 13 * SS)], fill=flap, width=lw)
        else:
            d.line([(x + 5 * SS, top), (x + 16 * SS, 19 * SS), (x + 27 * SS, top)], fill=flap, width=lw)

    envelope(0, (228, 240, 255), BLUE, BLUE, False)
    d.ellipse([22 * SS, 4 * SS, 30 * SS, 12 * SS], fill=RED)
    x = c
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = (12 if i % 2 == 0 else 5) * SS
        pts.append((x + 16 * SS + r * math.cos(a), 17 * SS + r * math.sin(a)))
    d.polygon(pts, fill=GOLD_LIGHT, outline=GOLD)
    x = 2 * c
    d.pieslice([x + 7 * SS, 6 * SS, x + 25 * SS, 26 * SS], 180, 360, fill=GOLD_LIGHT, outline=GOLD, width=lw)
    d.rectangle([x + 7 * SS, 16 * SS, x + 25 * SS, 23 * SS], fill=GOLD_LIGHT)
    d.line([(x + 5 * SS, 23 * SS), (x + 27 * SS, 23 * SS)], fill=GOLD, width=lw)
    d.ellipse([x + 13 * SS, 23 * SS, x + 19 * SS, 29 * SS], fill=GOLD)
    x = 3 * c
    d.rectangle([x + 8 * SS, 5 * SS, x + 24 * SS, 27 * SS], fill=WHITE, outline=(120, 130, 150), width=lw)
    for fy in (11, 16, 21):
        d.line([(x + 11 * SS, fy * SS), (x + 21 * SS, fy * SS)], fill=BLUE, width=SS)
    envelope(4 * c, (236, 236, 236), (150, 150, 150), (170, 170, 170), True)
    x = 5 * c
    for i, (hgt, colour) in enumerate([(10, GREEN), (16, RED), (13, GREEN), (22, RED)]):
        bx = x + (5 + i * 6) * SS
        d.rectangle([bx, (28 - hgt) * SS, bx + 4 * SS, 28 * SS], fill=colour)
    save_png(img.resize((32 * cells, 32), Image.LANCZOS), "imagelist5.png")


def main():
    os.makedirs(IMAGES, exist_ok=True)
    banner()
    login_background()
    start_picture("start.jpg", 1, "国内首款前瞻资讯平台", "告诉您未来一段时间里影响股价的重要信息", "candles")
    start_picture("start1.jpg", 2, "投资就要看日历，提前布局好收益", "投资日历 · 重组进展 · 每月前瞻", "calendar")
    start_picture("start2.jpg", 3, "预知未来，敢于提前布局", "实盘操作最佳信息伙伴", "arrow")
    for name, kind in CHANNELS:
        channel_button(name, kind, False)
        channel_button(name, kind, True)
    small_button("login.png", "登 录", (78, 146, 226), (32, 86, 166), WHITE, (22, 60, 120))
    small_button("login-down.png", "登 录", (32, 86, 166), (22, 64, 130), (230, 240, 255), (14, 40, 90))
    small_button("proxy.png", "代理设置", (250, 252, 255), (214, 224, 238), NAVY, (130, 150, 180))
    small_button("proxy-down.png", "代理设置", (214, 224, 238), (194, 206, 224), NAVY_DARK, (110, 130, 160))
    page_pictures()
    grid_pictures()
    check = Image.new("RGBA", (12 * SS, 12 * SS), (0, 0, 0, 0))
    ImageDraw.Draw(check).line([(2 * SS, 6 * SS), (5 * SS, 9 * SS), (10 * SS, 3 * SS)], fill=WHITE,
                               width=2 * SS, joint="curve")
    save_png(check.resize((12, 12), Image.LANCZOS), "check.png")
    save_png(logo(32), "tray.png")
    save_png(logo(64), "logo.png")


if __name__ == "__main__":
    main()
