#!/usr/bin/env python3
"""Draws the picture and synthesises the sound of the smallest game.

Usage: minimal.py GAME_DIR

Writes GAME_DIR/data/images/crates.png with its sheet crates.spr (the
sprites GROUND, 800 x 40 pixels, CRATE, 40 x 40, and SHOT, a disc 20 x 20,
each with its pivot in its middle) and GAME_DIR/data/sounds/drop.wav (a short thud, 16-bit mono).
The files in examples/minimal/ were made by it; run it again after a change.
"""

import math
import os
import random
import struct
import sys
import wave

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chunks  # noqa: E402

RATE = 22050


def picture():
    sheet = Image.new("RGBA", (1024, 128), (0, 0, 0, 0))
    draw = ImageDraw.Draw(sheet)
    # The ground: grass over earth.
    draw.rectangle((0, 0, 799, 39), fill=(120, 84, 52, 255))
    draw.rectangle((0, 0, 799, 7), fill=(82, 160, 64, 255))
    # The crate: boards, a frame and a cross brace; opaque, so straight and
    # premultiplied colour agree.
    x, y = 0, 41
    draw.rectangle((x, y, x + 39, y + 39), fill=(184, 132, 72, 255))
    draw.rectangle((x, y, x + 39, y + 39), outline=(110, 72, 36, 255), width=4)
    draw.line((x + 4, y + 4, x + 35, y + 35), fill=(110, 72, 36, 255), width=4)
    draw.line((x + 4, y + 35, x + 35, y + 4), fill=(110, 72, 36, 255), width=4)
    # The shot: a disc, its texels either opaque or fully transparent.
    sx, sy = 41, 41
    draw.ellipse((sx, sy, sx + 19, sy + 19), fill=(60, 60, 70, 255))
    sprites = [("GROUND", 0, 0, 800, 40, 400, 20), ("CRATE", x, y, 40, 40, 20, 20),
               ("SHOT", sx, sy, 20, 20, 10, 10)]
    return sheet, chunks.sprite_sheet("crates.png", sprites)


def sound():
    rng = random.Random(7)
    samples = []
    for i in range(int(0.25 * RATE)):
        t = i / RATE
        body = math.sin(2 * math.pi * 90 * t) + 0.4 * math.sin(2 * math.pi * 230 * t)
        value = (0.6 * body + 0.3 * rng.uniform(-1, 1)) * math.exp(-18 * t)
        samples.append(struct.pack("<h", int(max(-1.0, min(1.0, value)) * 30000)))
    return b"".join(samples)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    images = os.path.join(sys.argv[1], "data", "images")
    sounds = os.path.join(sys.argv[1], "data", "sounds")
    os.makedirs(images, exist_ok=True)
    os.makedirs(sounds, exist_ok=True)
    sheet, records = picture()
    sheet.save(os.path.join(images, "crates.png"))
    with open(os.path.join(images, "crates.spr"), "wb") as f:
        f.write(records)
    with wave.open(os.path.join(sounds, "drop.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(sound())


if __name__ == "__main__":
    main()
