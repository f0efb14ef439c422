#!/usr/bin/env python3
"""Draws the sample game's pictures and packs them into the engine's formats.

Usage: art.py OUT_DIR

Writes under OUT_DIR/images the sprite sheets blocks, theme and ui (a PNG
each and its "SPRT" file), the composite sprite set sprites.comp ("COMP"),
and under OUT_DIR/fonts the bitmap fonts FONT_SMALL, FONT_BASIC, FONT_MEDIUM and
FONT_BIG ("FONT").
Everything is drawn here from shaded shapes and our own pixel alphabet;
the output depends on nothing but this code.

The engine draws translucent sprites with the blend ONE, ONE_MINUS_SRC_ALPHA,
so every picture is written premultiplied: each colour channel already
multiplied by its alpha. The drawing here works in straight colour and
converts at the end (premultiplied()); soft shapes are blurred in
premultiplied form, so that their edges fade in their own colour.
"""

import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chunks  # noqa: E402
import pixelfont  # noqa: E402

# One world unit is 20 pixels; the block and ball sizes follow the physics.
UNIT = 20

MATERIALS = {
    # base colour, grain colour
    "WOOD": ((176, 118, 62), (128, 80, 38)),
    "STONE": ((140, 140, 150), (100, 100, 112)),
    "ICE": ((170, 220, 245), (120, 185, 230)),
}
SHAPES = {"SQUARE": (2, 2), "PLANK": (4, 0.5), "PILLAR": (0.5, 3), "SMALL": (1, 1)}


def premultiplied(img):
    """The picture with each colour channel multiplied by its alpha, rounded
    (Pillow's "RGBa" mode), stored as plain RGBA for the PNG file."""
    return Image.frombytes("RGBA", img.size, img.convert("RGBA").convert("RGBa").tobytes())


def blurred(img, radius):
    """A Gaussian blur of colour and coverage together: blurred straight, the
    transparent texels' black would darken every soft edge."""
    return img.convert("RGBa").filter(ImageFilter.GaussianBlur(radius)).convert("RGBA")


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def shade(colour, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in colour[:3]) + tuple(colour[3:])


def blend_lines(img, lines, width=1):
    """Draws translucent lines ((points, colour with alpha) each) blended
    over the picture in place. Pillow's drawing writes a colour with its
    alpha into an RGBA picture instead of blending it, which would leave
    see-through texels in an opaque face."""
    ink = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(ink)
    for points, fill in lines:
        d.line(points, fill=fill, width=width)
    img.alpha_composite(ink)


def vertical_gradient(w, h, top, bottom):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        d.line([(0, y), (w, y)], fill=mix(top, bottom, y / max(1, h - 1)) + (255,))
    return img


def block_picture(material, w, h, damaged, rng):
    base, grain = MATERIALS[material]
    img = vertical_gradient(w, h, shade(base, 1.15), shade(base, 0.85))
    d = ImageDraw.Draw(img)
    if material == "WOOD":
        # Grain lines along the longer side.
        for i in range(max(2, max(w, h) // 8)):
            if w >= h:
                y = rng.randint(2, max(2, h - 3))
                d.line([(2, y), (w - 3, y + rng.randint(-1, 1))], fill=grain + (255,))
            else:
                x = rng.randint(2, max(2, w - 3))
                d.line([(x, 2), (x + rng.randint(-1, 1), h - 3)], fill=grain + (255,))
    elif material == "STONE":
        for i in range(max(3, w * h // 150)):
            x, y = rng.randint(1, w - 2), rng.randint(1, h - 2)
            d.point((x, y), fill=grain + (255,))
            d.point((min(w - 1, x + 1), y), fill=shade(grain, 0.8) + (255,))
    else:
        # Ice: a pale sheen across the face, blended into it.
        blend_lines(img, [([(i, 0), (i - h, h)], (235, 250, 255, 110)) for i in range(0, w + h, 9)])
    # Bevel: light top-left, dark bottom-right, dark outline.
    d.line([(1, 1), (w - 2, 1)], fill=shade(base, 1.35) + (255,))
    d.line([(1, 1), (1, h - 2)], fill=shade(base, 1.3) + (255,))
    d.line([(1, h - 2), (w - 2, h - 2)], fill=shade(base, 0.6) + (255,))
    d.line([(w - 2, 1), (w - 2, h - 2)], fill=shade(base, 0.65) + (255,))
    d.rectangle([0, 0, w - 1, h - 1], outline=shade(base, 0.4) + (255,))
    if damaged:
        # A crack from one edge towards the middle, forking once.
        x, y = rng.randint(w // 4, 3 * w // 4), 0
        points = [(x, y)]
        while y < h - 1:
            y = min(h - 1, y + rng.randint(2, 5))
            x = max(1, min(w - 2, x + rng.randint(-3, 3)))
            points.append((x, y))
        d.line(points, fill=(30, 20, 10, 255), width=1)
        fx, fy = points[len(points) // 2]
        d.line([(fx, fy), (max(1, fx - w // 4), min(h - 1, fy + h // 3))], fill=(30, 20, 10, 255))
    return img


def ball_picture(diameter, colour, highlight=(255, 255, 255)):
    size = diameter * 4
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([0, 0, size - 1, size - 1], fill=shade(colour, 0.45) + (255,))
    d.ellipse([4, 4, size - 5, size - 5], fill=colour + (255,))
    # Shading: circles shrinking towards a light spot at the upper left.
    cx, cy = size * 0.38, size * 0.36
    for i in range(12):
        r = size * 0.34 * (1 - i / 12)
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=mix(colour, highlight, 0.1 + i / 16) + (255,))
    return img.resize((diameter, diameter), Image.LANCZOS)


def target_picture(diameter, hurt):
    size = diameter * 4
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    rings = [(200, 40, 40), (245, 245, 235), (200, 40, 40), (245, 245, 235), (230, 180, 40)]
    for i, colour in enumerate(rings):
        inset = i * size // 10
        d.ellipse([inset, inset, size - 1 - inset, size - 1 - inset], fill=colour + (255,),
                  outline=(60, 20, 20, 255), width=3 if i == 0 else 0)
    if hurt:
        d.line([(size * 0.2, size * 0.3), (size * 0.5, size * 0.55), (size * 0.45, size * 0.8)],
               fill=(40, 20, 20, 255), width=6)
        d.line([(size * 0.5, size * 0.55), (size * 0.8, size * 0.45)], fill=(40, 20, 20, 255), width=5)
    return img.resize((diameter, diameter), Image.LANCZOS)


def piece_picture(w, h, colour, rng):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    points = [(rng.randint(0, w // 3), rng.randint(0, h // 3)), (w - 1, rng.randint(0, h // 2)),
              (rng.randint(2 * w // 3, w - 1), h - 1), (0, rng.randint(h // 2, h - 1))]
    d.polygon(points, fill=colour + (255,), outline=shade(colour, 0.5) + (255,))
    return img


def soft_dot(diameter, colour, alpha):
    img = Image.new("RGBA", (diameter, diameter), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([1, 1, diameter - 2, diameter - 2], fill=colour + (alpha,))
    return blurred(img, diameter / 8)


def sling_picture(front):
    w, h = 24, 84
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    wood = (120, 72, 32) if front else (96, 56, 26)
    # The stem, then one arm of the fork.
    d.rectangle([9, 34, 15, h - 1], fill=wood + (255,), outline=shade(wood, 0.5) + (255,))
    arm = [(9, 38), (2, 4), (7, 2), (15, 34)] if front else [(15, 38), (22, 4), (17, 2), (9, 34)]
    d.polygon(arm, fill=wood + (255,), outline=shade(wood, 0.5) + (255,))
    d.line([(11, 40), (11, h - 3)], fill=shade(wood, 1.4) + (255,))
    return img


def rounded_panel(w, h, top, bottom, border, radius=10):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=radius, fill=255)
    img.paste(vertical_gradient(w, h, top, bottom), (0, 0), mask)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=radius, outline=border + (255,), width=3)
    # A highlight blended into the face.
    blend_lines(img, [([(radius, 4), (w - radius, 4)], (255, 255, 255, 90))], width=2)
    return img


def star_picture(size, lit):
    img = Image.new("RGBA", (size * 4, size * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = size * 2
    points = []
    for i in range(10):
        r = (size * 1.9) if i % 2 == 0 else (size * 0.8)
        a = -math.pi / 2 + i * math.pi / 5
        points.append((c + r * math.cos(a), c + r * math.sin(a)))
    fill = (255, 210, 40) if lit else (90, 90, 100)
    d.polygon(points, fill=fill + (255,), outline=shade(fill, 0.5) + (255,))
    inner = [(c + (p[0] - c) * 0.55, c - size * 0.3 + (p[1] - c) * 0.55) for p in points]
    d.polygon(inner, fill=mix(fill, (255, 255, 255), 0.35) + (255,))
    return img.resize((size, size), Image.LANCZOS)


def icon_sound(size, on):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = size / 32
    d.polygon([(4 * s, 11 * s), (10 * s, 11 * s), (17 * s, 4 * s), (17 * s, 28 * s), (10 * s, 21 * s), (4 * s, 21 * s)],
              fill=(250, 250, 250, 255), outline=(40, 40, 40, 255))
    if on:
        for r in (6, 10):
            d.arc([(17 - r) * s, (16 - r) * s, (17 + r) * s, (16 + r) * s], -50, 50, fill=(250, 250, 250, 255),
                  width=max(1, int(2 * s)))
    else:
        d.line([(20 * s, 10 * s), (30 * s, 22 * s)], fill=(230, 60, 60, 255), width=max(1, int(3 * s)))
        d.line([(30 * s, 10 * s), (20 * s, 22 * s)], fill=(230, 60, 60, 255), width=max(1, int(3 * s)))
    return img


def clouds_picture(w, h, rng):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i in range(3):
        cx, cy = rng.randint(20, w - 60), rng.randint(30, h - 30)
        for j in range(6):
            r = rng.randint(12, 26)
            x, y = cx + rng.randint(-10, 50), cy + rng.randint(-8, 8)
            d.ellipse([x - r, y - r, x + r, y + r], fill=(255, 255, 255, 200))
    return blurred(img, 1.5)


def hills_picture(w, h, colour, rng, peaks, snow=False):
    """A row of hills that tiles: its outline is a sum of whole sine periods."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    waves = [(rng.uniform(0.2, 0.35), k, rng.uniform(0, 2 * math.pi)) for k in peaks]
    top = []
    for x in range(w):
        t = x / w * 2 * math.pi
        v = sum(a * math.sin(k * t + p) for a, k, p in waves)
        top.append(int(h * (0.45 - 0.5 * v / max(0.01, sum(a for a, _, _ in waves)))))
    px = img.load()
    for x in range(w):
        for y in range(max(0, top[x]), h):
            depth = (y - top[x]) / max(1, h - top[x])
            c = shade(colour, 1.1 - 0.35 * depth)
            if snow and y - top[x] < 6:
                c = (245, 248, 255)
            px[x, y] = c + (255,)
    return img


def grass_picture(w, h, rng):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 6, w - 1, h - 1], fill=(86, 150, 52, 255))
    d.rectangle([0, 12, w - 1, h - 1], fill=(110, 80, 46, 255))
    for x in range(0, w, 3):
        d.line([(x, 8), (x + rng.randint(-1, 1), rng.randint(0, 5))], fill=(70, 130, 40, 255))
    return img


# The glyphs' outline: a dark pixel on every side of the ink, so that white
# text reads over white clouds and a pale sky as well as over the buttons.
GLYPH_OUTLINE = (30, 30, 40, 255)


def glyph_picture(char, scale):
    """The glyph's rows inked at scale, inside a one-pixel outline; the
    picture's bottom row is the outline under the baseline."""
    rows = pixelfont.rows_of(char)
    w, h = len(rows[0]) * scale + 2, len(rows) * scale + 2
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for grow, colour in ((1, GLYPH_OUTLINE), (0, None)):
        for r, line in enumerate(rows):
            for c, mark in enumerate(line):
                if mark != "#":
                    continue
                x, y = c * scale + 1, r * scale + 1
                # The shading runs down the capitals' seven rows.
                fill = colour or mix((255, 255, 255), (225, 225, 210), max(0, r - len(rows) + 7) / 6) + (255,)
                d.rectangle([x - grow, y - grow, x + scale - 1 + grow, y + scale - 1 + grow], fill=fill)
    return img


def extruded(img):
    """The picture with a border of copies of its edge pixels. A sprite drawn
    at another scale (stretched, or the world drawn larger than its pixels)
    samples up to half a texel beyond its edges: without the border that is
    the sheet's transparent gap, which faded a stretched piece's ends and
    drew the grass strip's last row of soil translucent, a lighter line
    across the ground at 1280 x 1024."""
    w, h = img.size
    out = Image.new("RGBA", (w + 2, h + 2), (0, 0, 0, 0))
    out.paste(img, (1, 1))
    out.paste(img.crop((0, 0, w, 1)), (1, 0))
    out.paste(img.crop((0, h - 1, w, h)), (1, h + 1))
    out.paste(out.crop((1, 0, 2, h + 2)), (0, 0))
    out.paste(out.crop((w, 0, w + 1, h + 2)), (w + 1, 0))
    return out


class Sheet:
    """Sprites packed on shelves into one picture."""

    def __init__(self, name, width):
        self.name = name
        self.width = width
        self.items = []

    def add(self, name, img, pivot="center"):
        """Every sprite is packed with its edges extruded into the gap around
        it, as any of them may be drawn scaled."""
        if pivot == "center":
            pivot = (img.width // 2, img.height // 2)
        self.items.append((name, img, pivot))

    def add_nine_parts(self, name, img, corner):
        """The picture cut into corners of corner x corner pixels, the four
        edges between them and the middle, as NAME_TL, NAME_T, NAME_TR,
        NAME_L, NAME_C, NAME_R, NAME_BL, NAME_B and NAME_BR: drawn as a box
        of any size, the corners stay as they were drawn and only the edges
        and the middle stretch."""
        w, h = img.size
        columns = ((0, corner), (corner, w - corner), (w - corner, w))
        rows = ((0, corner), (corner, h - corner), (h - corner, h))
        for r, (top, bottom) in enumerate(rows):
            for c, (left, right) in enumerate(columns):
                piece = img.crop((left, top, right, bottom))
                self.add("%s_%s" % (name, NINE_PARTS[r][c]), piece, (0, 0))

    def pack(self):
        x = y = shelf = 0
        placed = []
        for name, img, pivot in self.items:
            img = extruded(img)
            if img.width > self.width:
                raise ValueError("%s is %d wide with its border, the sheet %s %d" % (name, img.width, self.name,
                                                                                     self.width))
            if x + img.width > self.width:
                x, y, shelf = 0, y + shelf + 1, 0
            placed.append((name, img, pivot, x, y))
            x += img.width + 1
            shelf = max(shelf, img.height)
        height = 1
        while height < y + shelf:
            height *= 2
        canvas = Image.new("RGBA", (self.width, height), (0, 0, 0, 0))
        records = []
        for name, img, (px, py), x, y in placed:
            canvas.paste(img, (x, y))
            records.append((name, x + 1, y + 1, img.width - 2, img.height - 2, px, py))
        return canvas, records

    def write(self, folder):
        canvas, records = self.pack()
        os.makedirs(folder, exist_ok=True)
        premultiplied(canvas).save(os.path.join(folder, self.name + ".png"))
        with open(os.path.join(folder, self.name + ".spr"), "wb") as f:
            f.write(chunks.sprite_sheet(self.name + ".png", records))
        return records


# The names of a nine-part box's pieces, by row and column.
NINE_PARTS = (("TL", "T", "TR"), ("L", "C", "R"), ("BL", "B", "BR"))
# The corner of every box the scripts draw from nine parts (menus.lua knows it).
BOX_CORNER = 16


def blocks_sheet(rng):
    sheet = Sheet("blocks", 512)
    for material in MATERIALS:
        for shape, (w, h) in SHAPES.items():
            for state in (1, 2):
                img = block_picture(material, int(w * UNIT), int(h * UNIT), state == 2, rng)
                sheet.add("%s_%s_%d" % (material, shape, state), img)
    sheet.add("TARGET_1", target_picture(32, False))
    sheet.add("TARGET_2", target_picture(32, True))
    sheet.add("BALL", ball_picture(20, (190, 40, 40)))
    sheet.add("SPLITTER", ball_picture(20, (40, 110, 200)))
    sheet.add("SPLIT_PIECE", ball_picture(14, (60, 140, 220)))
    sheet.add("HEAVY", ball_picture(26, (60, 60, 66), (200, 200, 210)))
    for material, (base, grain) in MATERIALS.items():
        for i in (1, 2, 3):
            sheet.add("%s_PIECE_%d" % (material, i), piece_picture(6 + 2 * i, 4 + i, base, rng))
    for i in (1, 2, 3):
        sheet.add("PUFF_%d" % i, soft_dot(10 + 6 * i, (250, 250, 245), 200))
    sheet.add("SPARK", soft_dot(10, (255, 230, 120), 255))
    for i, d in ((1, 7), (2, 6), (3, 5)):
        sheet.add("TRAIL_WHITE_%d" % i, soft_dot(d, (255, 255, 255), 230))
    sheet.add("PROJECTILE_SPECIAL", soft_dot(14, (200, 230, 255), 230))
    sheet.add("PARTICLE_SLINGDOT", soft_dot(7, (255, 255, 255), 255))
    # The sling stands on the ground: its pivot is the foot of the stem.
    sheet.add("SLING_BACK", sling_picture(False), (12, 84))
    sheet.add("SLING_FRONT", sling_picture(True), (12, 84))
    return sheet


THEMES = {
    "MEADOW": {"far": (120, 170, 110), "near": (80, 140, 70), "snow": False},
    "DUSK": {"far": (120, 90, 120), "near": (80, 60, 90), "snow": False},
    "WINTER": {"far": (170, 185, 205), "near": (130, 150, 175), "snow": True},
}


def theme_sheet(rng):
    # Wider than the tiles, which take a border on each side.
    sheet = Sheet("theme", 512)
    # Background tiles stand on the ground line: their pivot is at the bottom.
    clouds = clouds_picture(256, 120, rng)
    sheet.add("SKY_CLOUDS", clouds, (0, 440))
    for name, colours in THEMES.items():
        far = hills_picture(256, 150, colours["far"], rng, (1, 2, 3), colours["snow"])
        near = hills_picture(256, 90, colours["near"], rng, (2, 3, 5), colours["snow"])
        sheet.add("HILLS_FAR_" + name, far, (0, 150))
        sheet.add("HILLS_NEAR_" + name, near, (0, 90))
    sheet.add("GRASS_STRIP", grass_picture(256, 24, rng), (0, 6))
    return sheet


# The buttons' faces (top and bottom of the gradient) and borders: at rest,
# under the pointer and pressed; and the corner radius of each kind.
BUTTONS = {
    "BUTTON": (10, ((120, 200, 90), (60, 130, 50)), ((160, 230, 120), (80, 160, 65)), ((70, 150, 60), (50, 110, 40)),
               (30, 70, 25)),
    "BUTTON_SMALL": (10, ((240, 190, 70), (200, 130, 40)), ((255, 220, 120), (230, 160, 60)),
                     ((200, 150, 50), (170, 105, 30)), (110, 70, 20)),
    "BUTTON_LEVEL": (14, ((250, 200, 90), (210, 140, 50)), ((255, 228, 140), (235, 170, 70)),
                     ((215, 165, 60), (180, 115, 35)), (110, 70, 20)),
}


# Under the pointer a button's border lights up as well as its face.
HOVER_BORDER = (255, 240, 150)


def ui_sheet(rng):
    sheet = Sheet("ui", 512)
    # Every button is drawn as a nine-part box, so that its corners stay
    # round and sharp at the sizes the menus give it.
    size = 2 * BOX_CORNER + 4
    for name, (radius, rest, over, down, border) in BUTTONS.items():
        for suffix, (top, bottom), edge in (("", rest, border), ("_HOVER", over, HOVER_BORDER), ("_DOWN", down, border)):
            sheet.add_nine_parts(name + suffix, rounded_panel(size, size, top, bottom, edge, radius), BOX_CORNER)
    sheet.add("BUTTON_LOCKED", rounded_panel(96, 96, (130, 130, 140), (90, 90, 100), (50, 50, 60), 14), (0, 0))
    # The whole panel as one picture, for a script that draws it stretched.
    sheet.add("PANEL", rounded_panel(64, 64, (60, 70, 90), (30, 36, 50), (200, 200, 220), 12), (0, 0))
    sheet.add_nine_parts("PANEL", rounded_panel(size, size, (60, 70, 90), (30, 36, 50), (200, 200, 220), 12),
                         BOX_CORNER)
    # A dark plate under texts that stand over the sky.
    plate = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    ImageDraw.Draw(plate).rounded_rectangle([0, 0, size - 1, size - 1], radius=8, fill=(20, 24, 40, 120))
    sheet.add_nine_parts("PLATE", plate, BOX_CORNER)
    sheet.add("STAR_ON", star_picture(32, True))
    sheet.add("STAR_OFF", star_picture(32, False))
    sheet.add("STAR_BIG_ON", star_picture(64, True))
    sheet.add("STAR_BIG_OFF", star_picture(64, False))
    sheet.add("ICON_SOUND_ON", icon_sound(32, True))
    sheet.add("ICON_SOUND_OFF", icon_sound(32, False))
    # Pieces of the title picture, put together by the composite set.
    sheet.add("LOGO_PLANK", block_picture("WOOD", 240, 16, False, rng))
    sheet.add("LOGO_BLOCK", block_picture("STONE", 40, 40, False, rng))
    sheet.add("LOGO_ICE", block_picture("ICE", 40, 40, True, rng))
    sheet.add("LOGO_BALL", ball_picture(44, (190, 40, 40)))
    return sheet


def composites():
    return [
        # The sling as one piece, for the title screen.
        ("SLING_WHOLE", [("SLING_BACK", 0, 0), ("SLING_FRONT", 0, 0)]),
        # Two towers with a plank across and a ball on top.
        ("LOGO", [("LOGO_BLOCK", -100, 0), ("LOGO_ICE", -100, -40), ("LOGO_BLOCK", 100, 0),
                  ("LOGO_ICE", 100, -40), ("LOGO_PLANK", 0, -68), ("LOGO_BALL", 0, -98)]),
    ]


def write_font(folder, name, scale, leading):
    chars = pixelfont.characters()
    sheet = Sheet(name, 256)
    pictures = {}
    for ch in chars:
        key = pixelfont.ALIASES.get(ch, ch)
        if key not in pictures:
            pictures[key] = glyph_picture(key, scale)
            sheet.add("g%04x" % ord(key), pictures[key], (0, 0))
    canvas, records = sheet.pack()
    where = {r[0]: r for r in records}
    glyphs = []
    for ch in chars:
        key = pixelfont.ALIASES.get(ch, ch)
        _, x, y, w, h, _, _ = where["g%04x" % ord(key)]
        # The baseline is the bottom of the ink; the outline's row hangs below it.
        glyphs.append((ord(ch), x, y, w, h, h - 1))
    os.makedirs(folder, exist_ok=True)
    premultiplied(canvas).save(os.path.join(folder, name + ".png"))
    with open(os.path.join(folder, name + ".fnt"), "wb") as f:
        # The outlines of two neighbours take a pixel of the room between them.
        f.write(chunks.bitmap_font(name + ".png", leading, scale // 2, glyphs))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: art.py OUT_DIR")
    out = sys.argv[1]
    # A fixed seed: the same pictures on every build.
    rng = random.Random(26)
    images = os.path.join(out, "images")
    blocks_sheet(rng).write(images)
    theme_sheet(rng).write(images)
    ui_sheet(rng).write(images)
    with open(os.path.join(images, "sprites.comp"), "wb") as f:
        f.write(chunks.composite_set(composites()))
    fonts = os.path.join(out, "fonts")
    # Four sizes, so that every text finds one that fits its box.
    write_font(fonts, "FONT_SMALL", 2, 4)
    write_font(fonts, "FONT_BASIC", 3, 6)
    write_font(fonts, "FONT_MEDIUM", 4, 7)
    write_font(fonts, "FONT_BIG", 5, 8)


if __name__ == "__main__":
    main()
