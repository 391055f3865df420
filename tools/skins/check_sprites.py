#!/usr/bin/env python3
"""Checks assets/sprites/ for what the game's SVG rasteriser (nanosvg inside
SDL2_image) can draw, and that every expected sprite is there at its size.

Run from anywhere:  python3 tools/skins/check_sprites.py
Exits non-zero and lists the problems when something is off.
"""

import json
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SPRITES = ROOT / "assets" / "sprites"
NS = "{http://www.w3.org/2000/svg}"

ALLOWED = {
    "svg", "g", "path", "rect", "circle", "ellipse", "line", "polyline", "polygon",
    "defs", "linearGradient", "radialGradient", "stop",
}

# file -> (width, height) in canvas px
EXPECTED = {
    "world/train_bucket.svg": (100, 70),
    "world/smoke_puff.svg": (60, 60),
    "world/coal.svg": (45, 40),
    "world/gear.svg": (50, 50),
    "world/barrier_small.svg": (80, 80),
    "world/barrier_large.svg": (160, 100),
    "world/player_arrow.svg": (60, 60),
    "world/move_target.svg": (80, 80),
    "world/shadow.svg": (100, 30),
    "character/stoker_body.svg": (90, 120),
    "character/shovel.svg": (100, 30),
    "enemies/enemy_regular.svg": (100, 100),
    "enemies/enemy_speedy.svg": (80, 80),
    "enemies/enemy_tanky.svg": (140, 130),
    "enemies/enemy_regular_arm.svg": (64, 28),
    "enemies/enemy_speedy_arm.svg": (52, 20),
    "enemies/enemy_tanky_arm.svg": (80, 40),
    "background/ground_strip.svg": (1920, 1080),
    "background/scenery_tree.svg": (100, 120),
    "background/scenery_rock.svg": (100, 70),
    "background/scenery_bush.svg": (100, 60),
    "ui/button.svg": (360, 110),
    "ui/button_small.svg": (120, 120),
    "ui/panel.svg": (600, 400),
    "ui/coin.svg": (64, 64),
    "ui/lock.svg": (64, 64),
    "ui/star_full.svg": (64, 64),
    "ui/star_empty.svg": (64, 64),
    "ui/joystick_base.svg": (240, 240),
    "ui/joystick_knob.svg": (110, 110),
    "ui/health_bar_frame.svg": (300, 40),
    "ui/health_bar_fill.svg": (292, 32),
    "ui/white.svg": (8, 8),
    "branding/studio_logo.svg": (800, 400),
    "branding/app_icon.svg": (512, 512),
}
for _icon in ("pause", "play", "home", "shop", "missions", "options", "credits", "music_on",
              "music_off", "sound_on", "sound_off", "vibration_on", "vibration_off",
              "tutorial_on", "tutorial_off", "swing", "close", "back", "video"):
    EXPECTED["ui/icon_%s.svg" % _icon] = (96, 96)
for _i in range(1, 51):
    EXPECTED["train/train_skin_%02d.svg" % _i] = (500, 200)


def check_file(path):
    problems = []
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        return ["not well-formed XML: %s" % e]
    for attr in ("width", "height", "viewBox"):
        if root.get(attr) is None:
            problems.append("missing %s on <svg>" % attr)
    for el in root.iter():
        tag = el.tag.replace(NS, "")
        if tag not in ALLOWED:
            problems.append("element <%s> is not drawn by the game" % tag)
        for key, value in el.attrib.items():
            if "href" in key or "url(http" in value or key == "style" or key == "class":
                problems.append("<%s %s=...> is not allowed" % (tag, key))
            if value.startswith("url(") and "(#" not in value:
                problems.append("external reference in <%s %s>" % (tag, key))
    return problems


def main():
    failures = []
    for rel, (w, h) in sorted(EXPECTED.items()):
        path = SPRITES / rel
        if not path.exists():
            failures.append("%s: missing" % rel)
            continue
        root = ET.parse(path).getroot()
        if (root.get("width"), root.get("height")) != (str(w), str(h)):
            failures.append("%s: size %sx%s, expected %dx%d"
                            % (rel, root.get("width"), root.get("height"), w, h))
        if root.get("viewBox") != "0 0 %d %d" % (w, h):
            failures.append("%s: viewBox %r, expected '0 0 %d %d'" % (rel, root.get("viewBox"), w, h))
    for path in sorted(SPRITES.rglob("*.svg")):
        for p in check_file(path):
            failures.append("%s: %s" % (path.relative_to(SPRITES), p))
    index = json.loads((SPRITES / "train" / "skins.json").read_text())
    if len(index) != 50:
        failures.append("train/skins.json: %d entries, expected 50" % len(index))
    for item in index:
        if not (SPRITES / item["file"]).exists():
            failures.append("train/skins.json: %s does not exist" % item["file"])
    for f in failures:
        print(f)
    print("%d sprites checked, %d problems" % (len(list(SPRITES.rglob("*.svg"))), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
