#!/usr/bin/env python3
"""Writes assets/sprites/background/ground_strip.svg, the scrolling backdrop.

1920 x 1080 px = 19.2 x 10.8 world units. It tiles horizontally: every
outline is built from sines whose periods divide the width, and every prop
that crosses an edge is drawn again one width over, so the left and right
edges match exactly. The top of the near rail is at y = 540, the vertical
centre, where the train's wheels stand. Standard library only; fixed seed so
the output is stable.

Run from anywhere:  python3 tools/skins/make_background.py
"""

import math
import random
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / "assets" / "sprites" / "background" / "ground_strip.svg"

W, H = 1920, 1080
RAIL_TOP = 540
OUTLINE = "#1e1815"

SKY = ["#5aaeb0", "#6dbab8", "#84c6bf", "#a2d4c8"]
HILL_FAR = "#8fc2b0"
HILL_NEAR = "#74ab9a"
TOWN = "#4f7f7e"
TOWN_LIGHT = "#f2c86a"
GROUND = "#c8a468"
GROUND_FAR = "#cfb47f"
GROUND_DARK = "#bb9760"
GRASS = "#7f8a3e"
GRASS_DARK = "#626c2e"
BALLAST = "#9a8c7c"
BALLAST_DARK = "#7d7064"
BALLAST_LIGHT = "#b3a696"
SLEEPER = "#7a4a28"
SLEEPER_LIGHT = "#9a6236"
RAIL_HEAD = "#d3d4d2"
RAIL_WEB = "#6b6663"


def periodic(x, terms):
    """Sum of sines, each with a whole number of periods across the width."""
    return sum(a * math.sin(2 * math.pi * k * x / W + ph) for k, a, ph in terms)


def ridge(base, terms, fill, step=16):
    pts = ["%d,%.1f" % (x, base + periodic(x, terms)) for x in range(0, W + 1, step)]
    return '<polygon points="0,%d %s %d,%d" fill="%s"/>' % (H, " ".join(pts), W, H, fill)


def wrapped(svg_at, x, half_width):
    """Draw a prop at x, and again one width over if it crosses an edge."""
    out = [svg_at(x)]
    if x - half_width < 0:
        out.append(svg_at(x + W))
    if x + half_width > W:
        out.append(svg_at(x - W))
    return "".join(out)


def cloud(x, y, s):
    def at(cx):
        parts = []
        blobs = [(-38, 6, 24), (-12, -8, 30), (20, -4, 26), (44, 8, 18), (0, 10, 22)]
        for dx, dy, r in blobs:
            parts.append('<circle cx="%.1f" cy="%.1f" r="%.1f"/>' % (cx + dx * s, y + dy * s, r * s))
        base = ('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f"/>'
                % (cx - 60 * s, y + 4 * s, 122 * s, 26 * s, 13 * s))
        shade = ('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="#d7e9e2"/>'
                 % (cx - 56 * s, y + 16 * s, 114 * s, 14 * s, 7 * s))
        return '<g fill="#f4f1e6">%s%s</g>%s' % ("".join(parts), base, shade)
    return wrapped(at, x, 64 * s)


def building(x, base, w, h, kind, rng):
    """Town silhouette pieces in one flat colour, with a few lit windows."""
    def at(cx):
        s = []
        if kind == "shed":
            s.append('<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f"/>' % (
                cx - w / 2, base, cx - w / 2, base - h, cx, base - h - w * 0.25,
                cx + w / 2, base - h, cx + w / 2, base))
        elif kind == "saw":
            n = 3
            pts = ["%.1f,%.1f" % (cx - w / 2, base)]
            for i in range(n):
                x0 = cx - w / 2 + w * i / n
                pts += ["%.1f,%.1f" % (x0, base - h), "%.1f,%.1f" % (x0 + w / n, base - h - 16),
                        "%.1f,%.1f" % (x0 + w / n, base - h)]
            pts.append("%.1f,%.1f" % (cx + w / 2, base))
            s.append('<polygon points="%s"/>' % " ".join(pts))
        elif kind == "stack":
            s.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f"/>'
                     % (cx - w / 2, base - h * 0.45, w, h * 0.45))
            s.append('<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f"/>' % (
                cx - 9, base - h * 0.45, cx - 6, base - h, cx + 6, base - h, cx + 9, base - h * 0.45))
            s.append('<rect x="%.1f" y="%.1f" width="16" height="4"/>' % (cx - 8, base - h - 2))
            # a lazy smoke trail drifting back
            for i, r in enumerate((7, 9, 11)):
                s.append('<circle cx="%.1f" cy="%.1f" r="%d" fill="#c6ddd4" opacity="%.2f"/>'
                         % (cx - 6 - i * 15, base - h - 12 - i * 9, r, 0.8 - i * 0.2))
        elif kind == "tower":
            s.append('<rect x="%.1f" y="%.1f" width="4" height="%.1f"/>' % (cx - w / 2 + 4, base - h * 0.6, h * 0.6))
            s.append('<rect x="%.1f" y="%.1f" width="4" height="%.1f"/>' % (cx + w / 2 - 8, base - h * 0.6, h * 0.6))
            s.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="4"/>'
                     % (cx - w / 2, base - h, w, h * 0.42))
            s.append('<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f"/>' % (
                cx - w / 2 - 3, base - h, cx, base - h - 12, cx + w / 2 + 3, base - h))
        else:  # house
            s.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f"/>' % (cx - w / 2, base - h, w, h))
            s.append('<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f"/>' % (
                cx - w / 2 - 4, base - h, cx, base - h - w * 0.45, cx + w / 2 + 4, base - h))
        for wx, wy in lit:
            s.append('<rect x="%.1f" y="%.1f" width="5" height="6" fill="%s"/>'
                     % (cx + wx, base - wy, TOWN_LIGHT))
        return "".join(s)

    lit = []
    if kind in ("shed", "saw", "house"):
        for _ in range(rng.randint(0, 2)):
            lit.append((rng.uniform(-w / 2 + 4, w / 2 - 9), rng.uniform(10, max(12, h - 6))))
    return wrapped(at, x, w / 2 + 30)


def tuft(x, y, s, rng):
    def at(cx):
        blades = []
        for i, (dx, hgt, lean) in enumerate(((-6, 12, -4), (-2, 17, -1), (3, 14, 3), (7, 10, 5))):
            blades.append('<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f"/>' % (
                cx + (dx - 2.5) * s, y, cx + (dx + lean) * s, y - hgt * s, cx + (dx + 2.5) * s, y))
        return ('<g fill="%s" stroke="%s" stroke-width="1.5" stroke-linejoin="round">%s</g>'
                % (GRASS, GRASS_DARK, "".join(blades)))
    return wrapped(at, x, 12 * s)


def pebble(x, y, r, rng):
    rx, ry = r, r * rng.uniform(0.55, 0.75)
    def at(cx):
        return ('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#a89070" stroke="#7f6a4e" '
                'stroke-width="1.5"/><ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#c4ad8a"/>'
                % (cx, y, rx, ry, cx - rx * 0.25, y - ry * 0.3, rx * 0.45, ry * 0.35))
    return wrapped(at, x, rx + 2)


def patch(x, y, rx, ry, fill):
    def at(cx):
        return '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>' % (cx, y, rx, ry, fill)
    return wrapped(at, x, rx)


def flower(x, y, colour):
    def at(cx):
        return ('<g><circle cx="%.1f" cy="%.1f" r="3.2" fill="%s" stroke="%s" stroke-width="1"/>'
                '<circle cx="%.1f" cy="%.1f" r="3.2" fill="%s" stroke="%s" stroke-width="1"/>'
                '<circle cx="%.1f" cy="%.1f" r="1.6" fill="#f6e3a0"/></g>'
                % (cx - 2.5, y, colour, GRASS_DARK, cx + 2.5, y - 1, colour, GRASS_DARK, cx, y - 0.5))
    return wrapped(at, x, 6)


def build():
    rng = random.Random(1872)
    p = []
    add = p.append
    add('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
        % (W, H, W, H))
    add('<!-- Scrolling backdrop, 19.2 x 10.8 units, pivot at the centre. Tiles horizontally. '
        'Near rail top at y=540 (the vertical centre): the train stands there. -->')

    # sky in flat bands, lighter toward the horizon
    bands = [(0, 90), (90, 150), (150, 200), (200, 300)]
    for (y0, y1), c in zip(bands, SKY):
        add('<rect x="0" y="%d" width="%d" height="%d" fill="%s"/>' % (y0, W, y1 - y0, c))
    for x, y, s in ((140, 60, 1.0), (620, 110, 0.7), (1010, 48, 1.25), (1460, 120, 0.8),
                    (1840, 70, 0.9)):
        add(cloud(x, y, s))

    # hills, far then near
    add(ridge(215, [(2, 18, 0.4), (5, 9, 1.9), (9, 5, 0.2)], HILL_FAR))
    add(ridge(248, [(3, 14, 2.2), (7, 7, 0.7), (13, 3, 1.3)], HILL_NEAR))

    # the town on the horizon
    town = ['<g fill="%s">' % TOWN]
    base = 284
    x = 30
    kinds = ["shed", "stack", "house", "saw", "house", "tower", "shed", "stack", "house"]
    k = 0
    while x < W - 40:
        kind = kinds[k % len(kinds)]
        k += 1
        if rng.random() < 0.22:  # gaps keep the skyline from reading as a wall
            x += rng.randint(40, 90)
            continue
        w = {"shed": rng.randint(60, 90), "saw": rng.randint(80, 110), "stack": 26,
             "tower": 34, "house": rng.randint(30, 44)}[kind]
        h = {"shed": rng.randint(28, 40), "saw": rng.randint(26, 34), "stack": rng.randint(80, 110),
             "tower": rng.randint(60, 76), "house": rng.randint(22, 32)}[kind]
        town.append(building(x + w / 2, base, w, h, kind, rng))
        x += w + rng.randint(6, 26)
    town.append('</g>')
    add("".join(town))

    # ground: a paler strip at the horizon, then the field
    add('<rect x="0" y="280" width="%d" height="%d" fill="%s"/>' % (W, H - 280, GROUND))
    add(ridge(282, [(4, 3, 0.3), (11, 2, 1.1)], GROUND_FAR))
    add(ridge(318, [(3, 4, 1.7), (8, 2.5, 0.4)], GROUND))
    add('<rect x="0" y="300" width="%d" height="3" fill="#b89a63" opacity="0.5"/>' % W)

    # telegraph poles along the far side; eight spans, so the wires wrap too
    poles = ['<g stroke="#6b5a40" stroke-linecap="round">']
    span = W // 8
    for i in range(8):
        x = i * span + 60
        poles.append('<line x1="%d" y1="326" x2="%d" y2="262" stroke-width="4"/>' % (x, x))
        poles.append('<line x1="%d" y1="270" x2="%d" y2="270" stroke-width="3"/>' % (x - 12, x + 12))
    for i in range(-1, 8):  # the span left of the first pole is the last one, wrapped
        x = i * span + 60
        for dx in (-10, 10):
            poles.append('<path d="M%d,270 Q%d,%d %d,270" fill="none" stroke-width="1.2" '
                         'stroke-opacity="0.7"/>' % (x + dx, x + dx + span / 2, 286, x + dx + span))
    poles.append('</g>')
    add("".join(poles))

    # dirt patches and lighter sandy spots
    for _ in range(20):
        y = rng.uniform(340, H - 30)
        if 440 < y < 600:
            continue
        add(patch(rng.uniform(0, W), y, rng.uniform(50, 130), rng.uniform(10, 22),
                  GROUND_DARK if rng.random() < 0.6 else "#d4b57c"))

    # ballast bed
    add('<rect x="0" y="470" width="%d" height="104" fill="%s"/>' % (W, BALLAST))
    add('<rect x="0" y="470" width="%d" height="10" fill="%s"/>' % (W, BALLAST_LIGHT))
    add('<rect x="0" y="560" width="%d" height="14" fill="%s"/>' % (W, BALLAST_DARK))
    add('<line x1="0" y1="470" x2="%d" y2="470" stroke="#8a7a62" stroke-width="3"/>' % W)
    add('<line x1="0" y1="574" x2="%d" y2="574" stroke="#6d5f50" stroke-width="3"/>' % W)
    stones = []
    for _ in range(260):
        x = rng.uniform(0, W)
        y = rng.uniform(476, 570)
        r = rng.uniform(2, 4.5)
        c = rng.choice([BALLAST_DARK, BALLAST_LIGHT, "#8c7e6e"])
        stones.append(wrapped(lambda cx, y=y, r=r, c=c: '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" '
                              'ry="%.1f" fill="%s"/>' % (cx, y, r, r * 0.7, c), x, r))
    add("".join(stones))

    # sleepers: 30 across the width, so the spacing divides it
    sleepers = ['<g stroke="%s" stroke-width="3" stroke-linejoin="round">' % OUTLINE]
    spacing = W // 30
    for i in range(30):
        cx = i * spacing + spacing / 2
        sleepers.append('<polygon points="%.1f,486 %.1f,486 %.1f,566 %.1f,566" fill="%s"/>'
                        % (cx - 13, cx + 13, cx + 16, cx - 16, SLEEPER))
        sleepers.append('<polygon points="%.1f,489 %.1f,489 %.1f,563 %.1f,563" fill="%s" '
                        'stroke="none"/>' % (cx - 10, cx - 5, cx - 6, cx - 12, SLEEPER_LIGHT))
        sleepers.append('<line x1="%.1f" y1="520" x2="%.1f" y2="520" stroke="#5c3519" '
                        'stroke-width="2"/>' % (cx - 12, cx + 12))
    sleepers.append('</g>')
    add("".join(sleepers))

    # rails: far one, then the near one whose top is the centre line
    for top in (500, RAIL_TOP):
        add('<rect x="-4" y="%d" width="%d" height="16" fill="%s" stroke="%s" stroke-width="3"/>'
            % (top, W + 8, RAIL_WEB, OUTLINE))
        add('<rect x="-4" y="%d" width="%d" height="6" fill="%s"/>' % (top + 1.5, W + 8, RAIL_HEAD))
        add('<rect x="-4" y="%d" width="%d" height="2" fill="#ffffff" opacity="0.6"/>'
            % (top + 2, W + 8))
        # chairs holding the rail to each sleeper
        chairs = []
        for i in range(30):
            cx = i * spacing + spacing / 2
            chairs.append('<rect x="%.1f" y="%d" width="14" height="5" rx="1.5" fill="#4d4845" '
                          'stroke="%s" stroke-width="1.5"/>' % (cx - 7, top + 14, OUTLINE))
        add("".join(chairs))

    # grass, pebbles and flowers, kept off the track
    for _ in range(90):
        y = rng.uniform(320, H - 10)
        if 455 < y < 600:
            continue
        add(tuft(rng.uniform(0, W), y, rng.uniform(0.8, 1.4), rng))
    for _ in range(60):
        y = rng.uniform(330, H - 10)
        if 455 < y < 595:
            continue
        add(pebble(rng.uniform(0, W), y, rng.uniform(4, 9), rng))
    for _ in range(22):
        y = rng.uniform(340, H - 20)
        if 455 < y < 600:
            continue
        add(flower(rng.uniform(0, W), y, rng.choice(["#e86a4a", "#f2e4c6", "#e8b84a"])))

    add('</svg>')
    return "\n".join(p) + "\n"


def main():
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_text(build())
    print("wrote", OUT)


if __name__ == "__main__":
    main()
