#!/usr/bin/env python3
"""Writes the fifty train skins and their index.

One base drawing of the engine and tender (BASE below, a string.Template) is
filled with a per-skin palette, and a pattern is laid over the boiler and the
tender side. Output: assets/sprites/train/train_skin_NN.svg and
assets/sprites/train/skins.json. Standard library only; the game reads the
generated files, never this script.

Run from anywhere:  python3 tools/skins/make_skins.py

The drawing is 500 x 200 px = 5.0 x 2.0 world units (100 px per unit), pivot
at the canvas centre. The SVGs stick to what nanosvg rasterises: paths, basic
shapes, groups, fill/stroke/opacity; no text, clipping, masks or filters.
Patterns are therefore clipped to their panels here, in Python.
"""

import json
import math
from pathlib import Path
from string import Template

ROOT = Path(__file__).resolve().parents[2]
OUT_DIR = ROOT / "assets" / "sprites" / "train"

OUTLINE = "#1e1815"
STEEL = "#c9c2b8"
GLASS = "#6fbdb8"
LAMP = "#ffe9a6"

# Where the coal bucket sprite (1.0 x 0.7) goes: its centre, in canvas px and
# as an offset from the train's pivot in world units (y up).
BUCKET_PX = (88, 58)
BUCKET_OFFSET = ((BUCKET_PX[0] - 250) / 100.0, (100 - BUCKET_PX[1]) / 100.0)
# Top of the chimney, where the smoke comes out.
CHIMNEY_PX = (418, 8)
CHIMNEY_OFFSET = ((CHIMNEY_PX[0] - 250) / 100.0, (100 - CHIMNEY_PX[1]) / 100.0)

# Panels the pattern is laid on (x0, y0, x1, y1), inside their outlines.
BOILER = (270, 76, 438, 150)
TENDER = (20, 100, 156, 154)


# --- colour helpers ---------------------------------------------------------

def _rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def _hex(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, round(v))) for v in rgb)


def mix(a, b, t):
    ra, rb = _rgb(a), _rgb(b)
    return _hex([ra[i] + (rb[i] - ra[i]) * t for i in range(3)])


def shade(c, t=0.3):
    return mix(c, "#1a1010", t)


def light(c, t=0.3):
    return mix(c, "#fff6e6", t)


# --- geometry helpers -------------------------------------------------------

def clip_rect(poly, rect):
    """Sutherland-Hodgman clip of a polygon to an axis-aligned rectangle."""
    x0, y0, x1, y1 = rect
    edges = [
        (lambda p: p[0] >= x0, lambda a, b: _cut_x(a, b, x0)),
        (lambda p: p[0] <= x1, lambda a, b: _cut_x(a, b, x1)),
        (lambda p: p[1] >= y0, lambda a, b: _cut_y(a, b, y0)),
        (lambda p: p[1] <= y1, lambda a, b: _cut_y(a, b, y1)),
    ]
    out = list(poly)
    for inside, cut in edges:
        if not out:
            break
        src, out = out, []
        prev = src[-1]
        for cur in src:
            if inside(cur):
                if not inside(prev):
                    out.append(cut(prev, cur))
                out.append(cur)
            elif inside(prev):
                out.append(cut(prev, cur))
            prev = cur
    return out


def _cut_x(a, b, x):
    t = (x - a[0]) / (b[0] - a[0])
    return (x, a[1] + (b[1] - a[1]) * t)


def _cut_y(a, b, y):
    t = (y - a[1]) / (b[1] - a[1])
    return (a[0] + (b[0] - a[0]) * t, y)


def polygon(points, fill, extra=""):
    if len(points) < 3:
        return ""
    pts = " ".join("%.1f,%.1f" % p for p in points)
    return '<polygon points="%s" fill="%s"%s/>' % (pts, fill, extra)


def clipped(polys, rect, fill):
    return "".join(polygon(clip_rect(p, rect), fill) for p in polys)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# --- patterns: each returns SVG for one panel -------------------------------

def p_none(rect, c):
    return ""


def p_stripes(rect, c):
    x0, y0, x1, y1 = rect
    h = y1 - y0
    bands = [(y0 + h * 0.30, y0 + h * 0.42), (y0 + h * 0.52, y0 + h * 0.60)]
    return "".join(polygon([(x0, a), (x1, a), (x1, b), (x0, b)], c) for a, b in bands)


def p_pinstripes(rect, c):
    x0, y0, x1, y1 = rect
    out = []
    y = y0 + 7
    while y < y1 - 4:
        out.append(polygon([(x0, y), (x1, y), (x1, y + 2.2), (x0, y + 2.2)], c))
        y += 9
    return "".join(out)


def p_diagonal(rect, c):
    x0, y0, x1, y1 = rect
    h = y1 - y0
    polys = []
    x = x0 - h
    while x < x1 + h:
        polys.append([(x, y1), (x + 12, y1), (x + 12 + h, y0), (x + h, y0)])
        x += 30
    return clipped(polys, rect, c)


def p_dots(rect, c):
    x0, y0, x1, y1 = rect
    out = []
    row = 0
    y = y0 + 10
    while y < y1 - 5:
        x = x0 + (10 if row % 2 == 0 else 22)
        while x < x1 - 5:
            out.append('<circle cx="%.1f" cy="%.1f" r="4.2" fill="%s"/>' % (x, y, c))
            x += 24
        y += 13
        row += 1
    return "".join(out)


def p_chevrons(rect, c):
    x0, y0, x1, y1 = rect
    cy = (y0 + y1) / 2
    h = (y1 - y0) / 2 + 2
    polys = []
    x = x0 - 20
    while x < x1 + 20:
        # pointing forward (+x), the way the train runs
        polys.append([(x, cy - h), (x + 9, cy - h), (x + 9 + h * 0.6, cy), (x + 9, cy + h),
                      (x, cy + h), (x + h * 0.6, cy)])
        x += 26
    return clipped(polys, rect, c)


def p_stars(rect, c):
    x0, y0, x1, y1 = rect
    out = []
    cols = max(2, int((x1 - x0) // 34))
    step = (x1 - x0) / cols
    rows = 2 if y1 - y0 > 60 else 2
    vstep = (y1 - y0) / rows
    for j in range(rows):
        for i in range(cols):
            cx = x0 + step * (i + 0.5) + (step * 0.25 if j % 2 else -step * 0.1)
            cy = y0 + vstep * (j + 0.5)
            r = min(step, vstep) * 0.34
            pts = star_points(cx, cy, r, r * 0.45)
            out.append(clipped([pts], rect, c))
    return "".join(out)


def p_checks(rect, c):
    x0, y0, x1, y1 = rect
    s = 12
    polys = []
    j = 0
    y = y0 + (y1 - y0) * 0.28
    for j in range(3):
        x = x0 + (s if j % 2 else 0)
        while x < x1:
            polys.append([(x, y), (x + s, y), (x + s, y + s), (x, y + s)])
            x += 2 * s
        y += s
    return clipped(polys, rect, c)


def p_rivets(rect, c):
    x0, y0, x1, y1 = rect
    out = []
    for y in (y0 + 6, y1 - 6):
        x = x0 + 8
        while x < x1 - 4:
            out.append('<circle cx="%.1f" cy="%.1f" r="2.8" fill="%s" stroke="%s" '
                       'stroke-width="1.2"/>' % (x, y, c, OUTLINE))
            x += 14
    mid = (y0 + y1) / 2
    out.append(polygon([(x0, mid - 1.5), (x1, mid - 1.5), (x1, mid + 1.5), (x0, mid + 1.5)],
                       c, ' opacity="0.8"'))
    return "".join(out)


def p_flames(rect, c):
    """Flames licking back from the front of the panel."""
    x0, y0, x1, y1 = rect
    h = y1 - y0
    w = x1 - x0
    tongues = [(0.50, 0.95), (0.70, 0.75), (0.35, 0.62), (0.85, 0.55), (0.20, 0.42)]
    polys = []
    for cy_t, length in tongues:
        cy = y0 + h * cy_t
        base_x = x1 + 2
        tip_x = x1 - w * length
        thick = h * 0.16
        pts = []
        steps = 14
        for k in range(steps + 1):  # upper edge, wavy
            t = k / steps
            x = base_x + (tip_x - base_x) * t
            y = cy - thick * (1 - t) ** 0.7 - 3 * math.sin(t * math.pi * 2)
            pts.append((x, y))
        for k in range(steps, -1, -1):  # lower edge
            t = k / steps
            x = base_x + (tip_x - base_x) * t * 0.92
            y = cy + thick * (1 - t) ** 0.9 - 3 * math.sin(t * math.pi * 2 + 0.8)
            pts.append((x, y))
        polys.append(pts)
    return clipped(polys, rect, c)


def p_waves(rect, c):
    x0, y0, x1, y1 = rect
    h = y1 - y0
    out = []
    for base in (0.38, 0.66):
        top = []
        bot = []
        n = 48
        for k in range(n + 1):
            x = x0 + (x1 - x0) * k / n
            yy = y0 + h * base + 4.5 * math.sin((x - x0) / 11.0)
            top.append((x, yy - 3.5))
            bot.append((x, yy + 3.5))
        out.append(clipped([top + bot[::-1]], rect, c))
    return "".join(out)


def p_zigzag(rect, c):
    x0, y0, x1, y1 = rect
    cy = (y0 + y1) / 2
    amp = (y1 - y0) * 0.18
    top, bot = [], []
    x = x0 - 10
    k = 0
    while x <= x1 + 12:
        yy = cy + (-amp if k % 2 == 0 else amp)
        top.append((x, yy - 5))
        bot.append((x, yy + 5))
        x += 12
        k += 1
    return clipped([top + bot[::-1]], rect, c)


def p_diamonds(rect, c):
    x0, y0, x1, y1 = rect
    cy = (y0 + y1) / 2
    r = (y1 - y0) * 0.22
    polys = []
    x = x0 + r + 4
    while x < x1 - r:
        polys.append([(x, cy - r), (x + r * 0.7, cy), (x, cy + r), (x - r * 0.7, cy)])
        x += r * 1.9
    out = clipped(polys, rect, c)
    for y in (cy - r - 5, cy + r + 3):
        out += polygon([(x0, y), (x1, y), (x1, y + 2), (x0, y + 2)], c)
    return out


def p_lightning(rect, c):
    x0, y0, x1, y1 = rect
    h = y1 - y0
    w = x1 - x0
    # one bolt running along the panel, thick in the middle
    pts_top = [(0.0, 0.42), (0.30, 0.30), (0.28, 0.44), (0.62, 0.30), (0.60, 0.44), (1.0, 0.30)]
    pts_bot = [(1.0, 0.48), (0.66, 0.60), (0.68, 0.48), (0.34, 0.62), (0.36, 0.50), (0.0, 0.60)]
    poly = [(x0 + w * u, y0 + h * v) for u, v in pts_top + pts_bot]
    return clipped([poly], rect, c)


def p_racing(rect, c):
    x0, y0, x1, y1 = rect
    h = y1 - y0
    a, b = y0 + h * 0.36, y0 + h * 0.64
    out = polygon([(x0, a), (x1, a), (x1, b), (x0, b)], c)
    for y in (a - 6, b + 3):
        out += polygon([(x0, y), (x1, y), (x1, y + 3), (x0, y + 3)], c)
    return out


def p_hearts(rect, c):
    x0, y0, x1, y1 = rect
    out = []
    s = 6.5
    row = 0
    y = y0 + 15
    while y < y1 - 6:
        x = x0 + (16 if row % 2 == 0 else 34)
        while x < x1 - 8:
            pts = []
            for k in range(28):
                t = 2 * math.pi * k / 28
                hx = 16 * math.sin(t) ** 3
                hy = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
                pts.append((x + hx * s / 16, y - hy * s / 16))
            out.append(clipped([pts], rect, c))
            x += 36
        y += 24
        row += 1
    return "".join(out)


def p_scales(rect, c):
    """Overlapping half-circles, like dragon scales."""
    x0, y0, x1, y1 = rect
    out = []
    r = 8
    row = 0
    y = y0 + 4
    while y < y1 + r:
        x = x0 + (0 if row % 2 == 0 else r)
        while x < x1 + r:
            pts = [(x + r * math.cos(math.radians(a)), y + r * math.sin(math.radians(a)))
                   for a in range(0, 181, 15)]
            ring = pts + [(x - r + 3, y), ] + [
                (x + (r - 3) * math.cos(math.radians(a)), y + (r - 3) * math.sin(math.radians(a)))
                for a in range(180, -1, -15)]
            out.append(clipped([ring], rect, c))
            x += 2 * r
        y += r + 2
        row += 1
    return "".join(out)


PATTERNS = {
    "none": p_none,
    "stripes": p_stripes,
    "pinstripes": p_pinstripes,
    "diagonal": p_diagonal,
    "dots": p_dots,
    "chevrons": p_chevrons,
    "stars": p_stars,
    "checks": p_checks,
    "rivets": p_rivets,
    "flames": p_flames,
    "waves": p_waves,
    "zigzag": p_zigzag,
    "diamonds": p_diamonds,
    "lightning": p_lightning,
    "racing": p_racing,
    "hearts": p_hearts,
    "scales": p_scales,
}


# --- the base drawing --------------------------------------------------------

def wheel(cx, cy, r, spokes, counterweight=False):
    """A wheel with tyre, spokes and hub; colours are template fields."""
    s = ['<g>']
    s.append('<circle cx="%g" cy="%g" r="%g" fill="$dark" stroke="$out" stroke-width="3"/>'
             % (cx, cy, r))
    s.append('<circle cx="%g" cy="%g" r="%g" fill="$wheel"/>' % (cx, cy, r - 5))
    if counterweight:
        a0, a1 = math.radians(200), math.radians(290)
        rr = r - 6
        s.append('<path d="M%.1f,%.1f A%.1f,%.1f 0 0 1 %.1f,%.1f Q%.1f,%.1f %.1f,%.1f Z" '
                 'fill="$wheel_sh"/>' % (
                     cx + rr * math.cos(a0), cy + rr * math.sin(a0), rr, rr,
                     cx + rr * math.cos(a1), cy + rr * math.sin(a1),
                     cx, cy, cx + rr * math.cos(a0), cy + rr * math.sin(a0)))
    for k in range(spokes):
        a = 2 * math.pi * k / spokes + 0.2
        s.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="$dark" '
                 'stroke-width="2.6" stroke-linecap="round"/>' % (
                     cx, cy, cx + (r - 5) * math.cos(a), cy + (r - 5) * math.sin(a)))
    s.append('<circle cx="%g" cy="%g" r="%g" fill="none" stroke="$out" stroke-width="2"/>'
             % (cx, cy, r - 5))
    s.append('<circle cx="%g" cy="%g" r="%g" fill="$trim" stroke="$out" stroke-width="2"/>'
             % (cx, cy, max(4, r * 0.26)))
    s.append('<circle cx="%g" cy="%g" r="1.6" fill="$out"/>' % (cx, cy))
    # soft sheen on the upper left of the tyre
    s.append('<path d="M%.1f,%.1f A%g,%g 0 0 1 %.1f,%.1f" fill="none" stroke="#ffffff" '
             'stroke-opacity="0.25" stroke-width="2" stroke-linecap="round"/>' % (
                 cx - (r - 2.5) * 0.94, cy - (r - 2.5) * 0.34, r - 2.5, r - 2.5,
                 cx - (r - 2.5) * 0.34, cy - (r - 2.5) * 0.94))
    s.append('</g>')
    return "".join(s)


def build_base():
    o = 'stroke="$out" stroke-width="3"'
    parts = []
    add = parts.append
    add('<svg xmlns="http://www.w3.org/2000/svg" width="500" height="200" viewBox="0 0 500 200">')
    add('<!-- $title. Pivot: canvas centre (250,100). Wheels touch the bottom edge, '
        '1.0 unit below the pivot. Bucket spot: centre at px (%d,%d) = (%.2f, %.2f) units '
        'from the pivot (y up), on the tender deck. Chimney top: px (%d,%d) = (%.2f, %.2f). -->'
        % (BUCKET_PX + BUCKET_OFFSET + CHIMNEY_PX + CHIMNEY_OFFSET))
    add('<g stroke-linejoin="round">')

    # --- tender ---
    add('<rect x="12" y="156" width="152" height="12" rx="3" fill="$dark" %s/>' % o)
    add('<rect x="18" y="98" width="140" height="58" rx="5" fill="$body"/>')
    add('<g>$pattern_tender</g>')
    add('<rect x="18" y="136" width="140" height="20" fill="#1a0a05" opacity="0.22"/>')
    add('<rect x="22" y="102" width="132" height="6" rx="3" fill="#fff8e8" opacity="0.22"/>')
    add('<rect x="27" y="108" width="122" height="40" rx="4" fill="none" stroke="$trim" '
        'stroke-width="2.5"/>')
    add('<rect x="18" y="98" width="140" height="58" rx="5" fill="none" %s/>' % o)
    # deck coping the bucket stands on
    add('<rect x="10" y="89" width="156" height="11" rx="3" fill="$dark" %s/>' % o)
    add('<rect x="14" y="91" width="148" height="3" rx="1.5" fill="#ffffff" opacity="0.18"/>')
    # rear grab rail and tail lamp
    add('<path d="M24,104 L24,150" stroke="$out" stroke-width="6" stroke-linecap="round"/>')
    add('<path d="M24,104 L24,150" stroke="$trim" stroke-width="2.5" stroke-linecap="round"/>')
    add('<rect x="6" y="70" width="14" height="20" rx="3" fill="$dark" %s/>' % o)
    add('<circle cx="8" cy="80" r="4.5" fill="#e0402a" stroke="$out" stroke-width="2"/>')
    add('<circle cx="7" cy="78.5" r="1.5" fill="#ffd0b8"/>')
    # axle boxes
    for x in (56, 120):
        add('<rect x="%d" y="158" width="16" height="12" rx="2" fill="$trim" %s/>' % (x - 8, o))
    add(wheel(56, 180, 18, 6))
    add(wheel(120, 180, 18, 6))

    # coupling
    add('<rect x="158" y="157" width="22" height="7" rx="2" fill="$dark" %s/>' % o)

    # --- cab ---
    add('<rect x="176" y="48" width="96" height="110" fill="$body"/>')
    add('<rect x="176" y="136" width="96" height="22" fill="#1a0a05" opacity="0.22"/>')
    add('<rect x="180" y="54" width="6" height="80" fill="#fff8e8" opacity="0.2"/>')
    add('<rect x="176" y="48" width="96" height="110" fill="none" %s/>' % o)
    # window
    add('<rect x="192" y="60" width="60" height="48" rx="10" fill="$trim" %s/>' % o)
    add('<rect x="199" y="66" width="46" height="36" rx="6" fill="%s" stroke="$out" '
        'stroke-width="2"/>' % GLASS)
    add('<polygon points="205,98 224,68 234,68 215,98" fill="#ffffff" opacity="0.35"/>')
    add('<polygon points="220,98 236,72 240,72 224,98" fill="#ffffff" opacity="0.25"/>')
    add('<rect x="199" y="66" width="46" height="36" rx="6" fill="none" stroke="$out" '
        'stroke-width="2"/>')
    # lower beading and number plate
    add('<rect x="186" y="116" width="76" height="32" rx="4" fill="none" stroke="$trim" '
        'stroke-width="2.5"/>')
    add('<ellipse cx="224" cy="132" rx="15" ry="9" fill="$trim" %s/>' % o)
    add('<ellipse cx="224" cy="132" rx="9" ry="4.5" fill="none" stroke="$trim_sh" '
        'stroke-width="2"/>')
    # roof
    add('<path d="M164,52 Q224,20 286,52 L286,58 L164,58 Z" fill="$dark" %s/>' % o)
    add('<path d="M178,48 Q224,28 272,48" fill="none" stroke="#ffffff" stroke-opacity="0.22" '
        'stroke-width="3" stroke-linecap="round"/>')

    # --- chimney, dome and whistle sit behind the boiler's top edge ---
    add('<path d="M405,78 L407,28 L401,16 L435,16 L429,28 L431,78 Z" fill="$dark" %s/>' % o)
    add('<rect x="409" y="30" width="5" height="44" fill="#ffffff" opacity="0.16"/>')
    add('<rect x="396" y="7" width="44" height="12" rx="3" fill="$trim" %s/>' % o)
    add('<rect x="400" y="9" width="36" height="3" rx="1.5" fill="#ffffff" opacity="0.4"/>')
    add('<path d="M322,78 C322,60 333,50 348,50 C363,50 374,60 374,78 Z" fill="$trim" %s/>' % o)
    add('<path d="M332,70 C333,62 339,56 347,55" fill="none" stroke="#ffffff" '
        'stroke-opacity="0.5" stroke-width="3" stroke-linecap="round"/>')
    add('<rect x="341" y="42" width="14" height="9" rx="3" fill="$trim_sh" %s/>' % o)
    add('<rect x="281" y="58" width="7" height="18" fill="$trim" stroke="$out" stroke-width="2"/>')
    add('<path d="M278,60 L291,60 L288,50 L281,50 Z" fill="$trim" stroke="$out" '
        'stroke-width="2"/>')

    # --- boiler ---
    add('<rect x="268" y="74" width="172" height="78" fill="$body"/>')
    add('<g>$pattern_boiler</g>')
    add('<rect x="268" y="80" width="172" height="9" fill="#fff8e8" opacity="0.24"/>')
    add('<rect x="268" y="128" width="172" height="24" fill="#1a0a05" opacity="0.22"/>')
    for x in (296, 352, 400):
        add('<rect x="%d" y="74" width="7" height="78" fill="$trim" stroke="$out" '
            'stroke-width="2"/>' % x)
    add('<line x1="276" y1="100" x2="430" y2="100" stroke="$trim" stroke-width="2.5" '
        'stroke-linecap="round"/>')
    add('<rect x="268" y="74" width="172" height="78" fill="none" %s/>' % o)

    # --- smokebox and lamp ---
    add('<path d="M436,68 L461,68 Q473,68 473,80 L473,142 Q473,156 461,156 L436,156 Z" '
        'fill="$dark" %s/>' % o)
    add('<rect x="442" y="74" width="6" height="74" rx="3" fill="#ffffff" opacity="0.16"/>')
    for y in (80, 96, 112, 128, 144):
        add('<circle cx="465" cy="%d" r="2.4" fill="$trim" stroke="$out" stroke-width="1"/>' % y)
    add('<rect x="448" y="50" width="22" height="19" rx="4" fill="$trim" %s/>' % o)
    add('<rect x="452" y="44" width="12" height="7" rx="2" fill="$dark" stroke="$out" '
        'stroke-width="2"/>')
    add('<circle cx="470" cy="59.5" r="7" fill="%s" %s/>' % (LAMP, o))
    add('<circle cx="471.5" cy="57.5" r="2.5" fill="#ffffff"/>')

    # --- running board, cylinder, buffer beam, cowcatcher ---
    add('<rect x="262" y="150" width="218" height="10" rx="2" fill="$dark" %s/>' % o)
    add('<line x1="266" y1="153" x2="476" y2="153" stroke="$trim" stroke-width="2"/>')
    add('<rect x="398" y="158" width="48" height="24" rx="6" fill="$dark" %s/>' % o)
    add('<rect x="404" y="158" width="6" height="24" fill="$trim" stroke="$out" stroke-width="2"/>')
    add('<rect x="434" y="158" width="6" height="24" fill="$trim" stroke="$out" stroke-width="2"/>')
    add('<rect x="410" y="161" width="24" height="4" fill="#ffffff" opacity="0.16"/>')
    add('<rect x="474" y="146" width="12" height="24" rx="2" fill="$body" %s/>' % o)
    add('<rect x="486" y="151" width="7" height="7" rx="2" fill="$trim" stroke="$out" '
        'stroke-width="2"/>')
    add('<polygon points="466,170 486,170 497,196 466,196" fill="$dark" %s/>' % o)
    for x in (474, 482):
        add('<line x1="%d" y1="173" x2="%d" y2="194" stroke="$trim" stroke-width="2"/>'
            % (x, x + (x - 466) * 0.35))
    add('<rect x="220" y="158" width="18" height="12" rx="2" fill="$trim" %s/>' % o)

    # --- wheels and rods ---
    add(wheel(229, 180, 18, 6))
    add(wheel(306, 170, 28, 10, counterweight=True))
    add(wheel(370, 170, 28, 10, counterweight=True))
    add(wheel(458, 184, 14, 6))
    add('<path d="M370,180 L418,170" stroke="$out" stroke-width="8" stroke-linecap="round"/>')
    add('<path d="M370,180 L418,170" stroke="%s" stroke-width="4" stroke-linecap="round"/>'
        % STEEL)
    add('<rect x="300" y="176" width="76" height="8" rx="4" fill="%s" %s/>' % (STEEL, o))
    for x in (306, 370):
        add('<circle cx="%d" cy="180" r="4" fill="$trim" stroke="$out" stroke-width="2"/>' % x)

    add('</g></svg>')
    return Template("\n".join(parts) + "\n")


BASE = build_base()


# --- the fifty looks ---------------------------------------------------------
# palette: [body, dark, trim, pattern, wheel]

SKINS = [
    ("Classic", ["#c0392b", "#2b2522", "#d9a23d", "#d9a23d", "#c0392b"], "none"),
    ("Midnight Mail", ["#2c3e6b", "#1c1f2b", "#c8ccd4", "#f5d27a", "#2c3e6b"], "stars"),
    ("Brass Baron", ["#d9a23d", "#3a2c22", "#f3d58a", "#a8742a", "#3a2c22"], "rivets"),
    ("Emerald Flyer", ["#2e7d4f", "#1f2a24", "#d9a23d", "#f3e2c0", "#a12f24"], "pinstripes"),
    ("Coal Runner", ["#3a3532", "#1b1816", "#d9a23d", "#5b5653", "#c0392b"], "checks"),
    ("Teal Tempest", ["#3a9a9c", "#23383a", "#f0c565", "#f3f0e6", "#23383a"], "waves"),
    ("Firebox", ["#b8322a", "#2b2020", "#f2b631", "#f28c28", "#2b2020"], "flames"),
    ("Royal Purple", ["#6b3f8c", "#241c2e", "#e0b84e", "#e0b84e", "#6b3f8c"], "diamonds"),
    ("Sunrise Special", ["#e8862e", "#3b2418", "#f6d36b", "#c0392b", "#3b2418"], "stripes"),
    ("Steel Ghost", ["#8f9aa3", "#2b3036", "#dde3e8", "#5d6a75", "#2b3036"], "rivets"),
    ("Candy Cane", ["#f3ece0", "#2b2522", "#c0392b", "#c0392b", "#c0392b"], "diagonal"),
    ("Racing Green", ["#1f5a3a", "#151d18", "#e8e2d0", "#f2b631", "#1f5a3a"], "racing"),
    ("Ocean Liner", ["#24507a", "#17222e", "#f3ece0", "#f3ece0", "#c0392b"], "waves"),
    ("Thunderbolt", ["#2d2f3a", "#15161c", "#f2c230", "#f2c230", "#2d2f3a"], "lightning"),
    ("Rose Garden", ["#d46a86", "#3a2230", "#f3d58a", "#fbe3e8", "#3a2230"], "hearts"),
    ("Desert Sand", ["#d9b27a", "#5a3d24", "#f3e2c0", "#b07a45", "#5a3d24"], "zigzag"),
    ("Dragon Scale", ["#3f7a3a", "#1f2a1c", "#d9a23d", "#2c5a28", "#8a2a20"], "scales"),
    ("Chevron Charge", ["#c0392b", "#2b2522", "#f2b631", "#f2b631", "#2b2522"], "chevrons"),
    ("Polka Parade", ["#3a9a9c", "#23383a", "#f3d58a", "#f3ece0", "#c0392b"], "dots"),
    ("Iron Duke", ["#5b5653", "#1e1b19", "#b87333", "#7a7470", "#1e1b19"], "rivets"),
    ("Cherry Bomb", ["#a3162e", "#2a1418", "#f0c565", "#2a1418", "#a3162e"], "dots"),
    ("Arctic Express", ["#dfeef0", "#2f4a5a", "#8fcfe0", "#6aa8c0", "#2f4a5a"], "stars"),
    ("Golden Hour", ["#e0a43a", "#4a2a1a", "#fff0b8", "#c0602a", "#4a2a1a"], "waves"),
    ("Night Owl", ["#1f2440", "#0f111c", "#a0a8d8", "#f5d27a", "#3a3f6b"], "diamonds"),
    ("Copper Kettle", ["#b8673a", "#3a2418", "#f0c08a", "#8a4a28", "#3a2418"], "pinstripes"),
    ("Checkered Flag", ["#f3ece0", "#1e1b19", "#c0392b", "#1e1b19", "#1e1b19"], "checks"),
    ("Lava Flow", ["#2b2020", "#140e0e", "#f28c28", "#e0402a", "#e0402a"], "flames"),
    ("Mint Julep", ["#8fd0b0", "#2a4a3e", "#f3ece0", "#f3ece0", "#2a4a3e"], "stripes"),
    ("Blue Streak", ["#2f6fb0", "#1a2638", "#e8e2d0", "#f3ece0", "#1a2638"], "racing"),
    ("Pumpkin Patch", ["#e0762a", "#2e2a1a", "#7aa040", "#2e2a1a", "#2e2a1a"], "zigzag"),
    ("Starlight", ["#4a3a7a", "#1c1630", "#f5d27a", "#f5d27a", "#1c1630"], "stars"),
    ("Rust Bucket", ["#9a5a36", "#3a2a22", "#c8b090", "#6e3a22", "#3a2a22"], "rivets"),
    ("Harlequin", ["#c0392b", "#1e1b19", "#f2b631", "#2f6fb0", "#1e1b19"], "diamonds"),
    ("Storm Front", ["#5f7480", "#1e262c", "#f2c230", "#f2c230", "#1e262c"], "lightning"),
    ("Seaside", ["#f3ece0", "#24507a", "#d9a23d", "#2f6fb0", "#24507a"], "stripes"),
    ("Wild West", ["#8a3a22", "#2a1c14", "#d9a23d", "#f3e2c0", "#8a3a22"], "chevrons"),
    ("Sweetheart", ["#f3b0c0", "#5a2a3a", "#c0392b", "#c0392b", "#5a2a3a"], "hearts"),
    ("Forest Ranger", ["#55703a", "#232a1a", "#c9a25a", "#3a4e28", "#232a1a"], "scales"),
    ("Sky Pilot", ["#6fbdc8", "#24384a", "#f3ece0", "#f3ece0", "#c0392b"], "chevrons"),
    ("Bumblebee", ["#f2c230", "#1e1b19", "#1e1b19", "#1e1b19", "#1e1b19"], "stripes"),
    ("Volcano", ["#5a2418", "#1a0e0a", "#f2b631", "#f28c28", "#1a0e0a"], "flames"),
    ("Lilac Lane", ["#a08ac8", "#30283e", "#f3ece0", "#f3ece0", "#30283e"], "dots"),
    ("Silver Bullet", ["#b8bec4", "#23282d", "#e9edf0", "#2f6fb0", "#23282d"], "racing"),
    ("Tiger Line", ["#e8862e", "#1e1b19", "#1e1b19", "#1e1b19", "#1e1b19"], "zigzag"),
    ("Deep Sea", ["#1f4a5a", "#0f1e24", "#6fc0b8", "#6fc0b8", "#0f1e24"], "scales"),
    ("Postal Red", ["#d0342c", "#1e1b19", "#f2c230", "#f2c230", "#1e1b19"], "pinstripes"),
    ("Lucky Clover", ["#3f9a4a", "#1c2a1e", "#f3d58a", "#f3ece0", "#1c2a1e"], "hearts"),
    ("Sunburst", ["#f2a62a", "#5a2418", "#fff0b8", "#c0392b", "#5a2418"], "diagonal"),
    ("Electric Blue", ["#1e7ac8", "#101c2c", "#f2c230", "#f2c230", "#101c2c"], "lightning"),
    ("Golden Jubilee", ["#2b2522", "#1b1816", "#f0c565", "#d9a23d", "#d9a23d"], "stars"),
]


def render(title, palette, pattern):
    body, dark, trim, pat, wheel_c = palette
    fill = PATTERNS[pattern]
    return BASE.substitute(
        title=title,
        out=OUTLINE,
        body=body,
        dark=dark,
        trim=trim,
        trim_sh=shade(trim, 0.35),
        wheel=wheel_c,
        wheel_sh=shade(wheel_c, 0.35),
        pattern_boiler=fill(BOILER, pat),
        pattern_tender=fill(TENDER, pat),
    )


def main():
    assert len(SKINS) == 50, len(SKINS)
    assert len({t for t, _, _ in SKINS}) == 50, "titles must be unique"
    OUT_DIR.mkdir(parents=True, exist_ok=True)
    index = []
    for i, (title, palette, pattern) in enumerate(SKINS, start=1):
        name = "train_skin_%02d.svg" % i
        (OUT_DIR / name).write_text(render(title, palette, pattern))
        index.append({"file": "train/" + name, "title": title, "palette": palette,
                      "pattern": pattern})
    (OUT_DIR / "skins.json").write_text(json.dumps(index, indent=2) + "\n")
    print("wrote %d skins to %s" % (len(index), OUT_DIR))


if __name__ == "__main__":
    main()
