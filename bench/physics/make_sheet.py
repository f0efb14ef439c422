"""The physics scene's box: one opaque colour, as an uncompressed 32-bit
picture and its sprite sheet with two sprites (pivot in the middle): "BOX",
20x20 for the scene at its own size, and "BOX10", ten times that for the
scene at ten times the size, which is seen ten times smaller.
Usage: make_sheet.py <chunk writer folder> <images folder>"""

import os
import sys

sys.path.insert(0, sys.argv[1])
import chunks  # noqa: E402

SIZE = 20
BIG = 10 * SIZE


def solid_tga(width, height, bgra):
    # Uncompressed true colour, 32 bits, 8 of them alpha, rows from the top.
    header = bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, width & 255, width >> 8, height & 255, height >> 8, 32, 0x28])
    return header + bgra * (width * height)


def main():
    folder = sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "box.tga"), "wb") as f:
        f.write(solid_tga(BIG, BIG, b"\xe0\xc0\x90\xff"))
    sprites = [("BOX", 0, 0, SIZE, SIZE, SIZE // 2, SIZE // 2), ("BOX10", 0, 0, BIG, BIG, BIG // 2, BIG // 2)]
    with open(os.path.join(folder, "box.spr"), "wb") as f:
        f.write(chunks.sprite_sheet("box.tga", sprites))


main()
