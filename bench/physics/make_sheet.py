"""The physics scene's one sprite: a 20x20 box of one opaque colour, as an
uncompressed 32-bit picture and its sprite sheet (pivot in the middle).
Usage: make_sheet.py <chunk writer folder> <images folder>"""

import os
import sys

sys.path.insert(0, sys.argv[1])
import chunks  # noqa: E402

SIZE = 20


def solid_tga(width, height, bgra):
    # Uncompressed true colour, 32 bits, 8 of them alpha, rows from the top.
    header = bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, width & 255, width >> 8, height & 255, height >> 8, 32, 0x28])
    return header + bgra * (width * height)


def main():
    folder = sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "box.tga"), "wb") as f:
        f.write(solid_tga(SIZE, SIZE, b"\xe0\xc0\x90\xff"))
    with open(os.path.join(folder, "box.spr"), "wb") as f:
        f.write(chunks.sprite_sheet("box.tga", [("BOX", 0, 0, SIZE, SIZE, SIZE // 2, SIZE // 2)]))


main()
