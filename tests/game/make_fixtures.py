#!/usr/bin/env python3
"""Writes the asset test fixtures (sprite sheets, composite sprite sets, bitmap
fonts, a language file, their pictures and a few sounds) into a folder.

Usage: make_fixtures.py OUT_DIR [--seeds SEED_DIR]

Everything is written byte by byte with struct and zlib: chunk files in both
layouts, PNG and TGA pictures made of coloured rectangles, WAV sounds; the
one MP3 is encoded by lame. With --seeds the
chunk files are also written as fuzzer seeds under SEED_DIR/sprite_sheet,
SEED_DIR/compo_sprite_set and SEED_DIR/bitmap_font.
"""

import math
import os
import shutil
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
# The chunk files are written as the sample's generators write them.
sys.path.insert(0, os.path.join(HERE, "..", "..", "examples", "generate"))
from chunks import chunk, container, s16, text, u16, u32  # noqa: E402
from fixture_arguments import fixture_arguments  # noqa: E402

out_dir = None
seeds = {}

# Colours (r, g, b, a) of the pictures; the tests know them by these values.
RED = (255, 0, 0, 255)
GREEN = (0, 255, 0, 255)
BLUE = (0, 0, 255, 255)
WHITE = (255, 255, 255, 255)
YELLOW = (255, 255, 0, 255)
CLEAR = (0, 0, 0, 0)


def put(name, data, seed_kind=None):
    path = os.path.join(out_dir, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    if seed_kind:
        seeds.setdefault(seed_kind, []).append((name.replace("/", "_"), data))


# ---------------------------------------------------------------- pictures

def picture(width, height, rects, background=CLEAR):
    """Rows of RGBA tuples: background, then each (x, y, w, h, colour) on top."""
    rows = [[background] * width for _ in range(height)]
    for x0, y0, w, h, colour in rects:
        for y in range(y0, min(y0 + h, height)):
            for x in range(x0, min(x0 + w, width)):
                rows[y][x] = colour
    return rows


def png(rows):
    height = len(rows)
    width = len(rows[0])

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def tga(rows):
    """Uncompressed 32-bit, top row first (descriptor bit 5), pixels B, G, R, A."""
    height = len(rows)
    width = len(rows[0])
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    return header + b"".join(bytes((p[2], p[1], p[0], p[3])) for row in rows for p in row)


# ---------------------------------------------------------------- chunk files

def sprite_records(sprites):
    out = s16(len(sprites))
    for name, x, y, w, h, px, py in sprites:
        out += text(name) + b"".join(s16(v) for v in (x, y, w, h, px, py))
    return out


def sprt(image, sprites, version=1, count=None, tail=b""):
    body = text(image) + sprite_records(sprites)
    if count is not None:
        body = text(image) + s16(count) + sprite_records(sprites)[2:]
    return chunk(b"SPRT", u16(version) + body + tail)


def comp_records(composites, version):
    out = s16(len(composites))
    for name, parts, extras in composites:
        out += text(name) + s16(len(parts))
        for sprite, x, y in parts:
            out += text(sprite) + s16(x) + s16(y)
        if version == 2:
            out += s16(len(extras))
            for extra, a, b in extras:
                out += text(extra) + s16(a) + s16(b)
    return out


def comp(composites, version=1, tail=b""):
    return chunk(b"COMP", s16(version) + comp_records(composites, version) + tail)


def glyph_records(glyphs, count=None):
    out = s16(len(glyphs) if count is None else count)
    for code, x, y, w, h, baseline in glyphs:
        out += u16(code) + b"".join(s16(v) for v in (x, y, w, h, baseline))
    return out


def font_payload(image, leading, tracking, glyphs, count=None):
    return text(image) + s16(leading) + s16(tracking) + glyph_records(glyphs, count)


# ---------------------------------------------------------------- the fixtures

def sheets():
    # menu: a 50 x 40 picture, so a 64 x 64 texture behind it.
    put("sheets/menu.png", png(picture(50, 40, [(0, 0, 20, 10, RED), (20, 0, 30, 40, GREEN), (0, 10, 10, 5, BLUE)])))
    menu = [("button", 0, 0, 20, 10, 3, 7), ("icon", 20, 0, 30, 40, 15, 20), ("small", 0, 10, 10, 5, 0, 0)]
    put("sheets/menu.spr", container(sprt("menu.png", menu)), "sprite_sheet")

    # The same base name in another folder, with a TGA picture and other sprites.
    put("other/menu.tga", tga(picture(32, 32, [(0, 0, 16, 8, YELLOW), (16, 0, 16, 16, WHITE)])))
    put("other/menu.spr", container(sprt("menu.tga", [("button", 0, 0, 16, 8, 0, 0),
                                                       ("other_only", 16, 0, 16, 16, 8, 8)])), "sprite_sheet")

    # Another sheet that also holds a "button".
    put("sheets/shared.png", png(picture(16, 16, [(0, 0, 16, 16, BLUE)])))
    put("sheets/shared.spr", container(sprt("shared.png", [("button", 0, 0, 12, 6, 1, 1),
                                                           ("shared_only", 0, 0, 4, 4, 0, 0)])), "sprite_sheet")

    # Older layout: the payload without the version, from offset 0.
    put("sheets/old.tga", tga(picture(8, 8, [(0, 0, 8, 8, GREEN)])))
    put("sheets/old.spr", text("old.tga") + sprite_records([("old_one", 1, 2, 3, 4, 1, 1)]), "sprite_sheet")

    # Chunk sizes only skip chunks that are not read. A version-2 chunk is
    # read no further than its version, so the chunks it holds come next: an
    # unknown one and a version-1 chunk. After the last record of a chunk the
    # next header follows at once, here one more "SPRT" chunk inside the
    # size of the chunk before. The last chunk declares only its version;
    # its records follow all the same, replacing one sprite and adding one.
    inner = sprt("menu.png", [("inner", 0, 0, 3, 3, 0, 0)])
    v2 = chunk(b"SPRT", u16(2) + chunk(b"JUNK", b"\x01\x02\x03") + inner)
    nested = sprt("menu.png", [("nested", 1, 1, 4, 4, 0, 0)])
    first = sprt("menu.png", [("kept", 0, 0, 5, 5, 0, 0), ("replaced", 0, 0, 1, 1, 0, 0)], tail=nested)
    last = sprt("menu.png", [("replaced", 2, 2, 7, 7, 1, 1), ("added", 0, 0, 2, 2, 0, 0)])
    undersized = last[:4] + u32(2) + last[8:]
    put("sheets/versions.spr", container(v2 + first + undersized), "sprite_sheet")

    # A count of three with two records, at the end of the file.
    short = sprt("menu.png", [("one", 0, 0, 1, 1, 0, 0), ("two", 0, 0, 1, 1, 0, 0)], count=3)
    put("sheets/short.spr", container(short), "sprite_sheet")

    # A header size one more than the bytes that follow.
    body = sprt("menu.png", menu)
    put("sheets/badsize.spr", container(body, size=len(body) + 1), "sprite_sheet")

    # A sprite whose name reads as a number.
    put("sheets/digits.spr", container(sprt("menu.png", [("5", 0, 0, 8, 6, 2, 2)])), "sprite_sheet")

    # A picture that does not exist.
    put("sheets/noimage.spr", container(sprt("absent.png", menu)))

    # Only a chunk of a later version: nothing is read, so the sheet has
    # neither a picture nor sprites.
    put("sheets/unread.spr", container(chunk(b"SPRT", u16(2))))

    # The pixel test's sheet: 50 x 40 in a 64 x 64 texture, a sprite of four
    # coloured quarters at (10, 8), 20 x 16.
    quarters = [(10, 8, 10, 8, RED), (20, 8, 10, 8, GREEN), (10, 16, 10, 8, BLUE), (20, 16, 10, 8, WHITE)]
    put("sheets/pixels.png", png(picture(50, 40, quarters, background=YELLOW)))
    put("sheets/pixels.spr", container(sprt("pixels.png", [("quarters", 10, 8, 20, 16, 0, 0)])))


def composites():
    put("sheets/parts.png", png(picture(64, 32, [(0, 0, 10, 10, RED), (10, 0, 20, 10, GREEN),
                                                 (0, 10, 40, 20, BLUE)])))
    parts = [("cparta", 0, 0, 10, 10, 5, 5), ("cpartb", 10, 0, 20, 10, 0, 0), ("wide", 0, 10, 40, 20, 10, 5)]
    put("sheets/parts.spr", container(sprt("parts.png", parts)), "sprite_sheet")

    combo = ("combo", [("cparta", 0, 0), ("cpartb", 5, -5)], [])
    put("comps/hud.comp", container(comp([combo, ("single", [("wide", 3, 4)], [])])), "compo_sprite_set")
    # Version 2 with extras gives the same composite.
    combo2 = ("combo", [("cparta", 0, 0), ("cpartb", 5, -5)], [("extra", 1, 2), ("more", -3, 4)])
    put("comps/hud2.comp", container(comp([combo2], version=2)), "compo_sprite_set")
    # Chunk sizes only skip chunks that are not read: a version-3 chunk is read
    # no further than its version, so the chunk it holds comes next; after a
    # chunk's last record the next header follows at once, here a chunk inside
    # the size of the one before; the last chunk declares only its version.
    v3 = chunk(b"COMP", s16(3) + comp([("inner", [], [])]))
    first = comp([("empty", [], [])], tail=comp([("nested", [("cparta", 0, 0)], [])]))
    last = comp([("last", [("cpartb", 0, 0)], [])])
    put("comps/versions.comp", container(v3 + first + last[:4] + u32(2) + last[8:]), "compo_sprite_set")
    put("comps/missing.comp", container(comp([("broken", [("cparta", 0, 0), ("nosuch", 0, 0)], [])])))
    put("comps/old.comp", comp_records([combo], 1), "compo_sprite_set")
    body = comp([combo])
    put("comps/badsize.comp", container(body, size=len(body) + 1))
    # A part count of two with one part, at the end of the file.
    short = chunk(b"COMP", s16(1) + s16(1) + text("short") + s16(2) + text("cparta") + s16(0) + s16(0))
    put("comps/short.comp", container(short))


def fonts():
    # "A" red at (0, 0) 10 x 12, baseline 10; "g" green at (10, 0) 8 x 14, baseline 8.
    put("fonts/font.png", png(picture(30, 20, [(0, 0, 10, 12, RED), (10, 0, 8, 14, GREEN)])))
    glyphs = [(65, 0, 0, 10, 12, 10), (103, 10, 0, 8, 14, 8)]
    put("fonts/font.fnt", container(chunk(b"FONT", u16(1) + font_payload("font.png", 2, 1, glyphs))), "bitmap_font")
    put("fonts/oldfont.fnt", font_payload("font.png", 2, 1, glyphs), "bitmap_font")
    # Chunk sizes only skip chunks that are not read: a version-2 chunk is read
    # no further than its version, so the chunk it holds ("B") comes next;
    # after a chunk's last glyph the next header follows at once, here a chunk
    # ("C") inside the size of the one before; the last chunk ("D") declares
    # only its version.
    def font_chunk(leading, tracking, font_glyphs):
        return chunk(b"FONT", u16(1) + font_payload("font.png", leading, tracking, font_glyphs))
    v2 = chunk(b"FONT", u16(2) + font_chunk(9, 9, [(66, 0, 0, 1, 1, 1)]))
    first = chunk(b"FONT", u16(1) + font_payload("font.png", 2, 1, glyphs) + font_chunk(3, 3, [(67, 0, 0, 2, 2, 2)]))
    last = font_chunk(2, 1, [(68, 0, 0, 3, 3, 3)])
    put("fonts/versions.fnt", container(v2 + first + last[:4] + u32(2) + last[8:]), "bitmap_font")
    # Three glyphs announced, two present, at the end of the file.
    put("fonts/badcount.fnt", container(chunk(b"FONT", u16(1) + font_payload("font.png", 2, 1, glyphs, count=3))),
        "bitmap_font")
    body = chunk(b"FONT", u16(1) + font_payload("font.png", 2, 1, glyphs))
    put("fonts/badsize.fnt", container(body, size=len(body) + 1))
    # A glyph beyond Latin-1: "\u0150" 6 x 9, baseline 7, beside "A".
    put("fonts/wide.fnt", container(chunk(b"FONT", u16(1) + font_payload("font.png", 2, 1, [glyphs[0], (0x150, 20, 0, 6, 9, 7)]))),
        "bitmap_font")
    # A second font of other metrics, to switch between.
    put("fonts/big.fnt", container(chunk(b"FONT", u16(1) + font_payload("font.png", 4, 3,
                                                                        [(65, 0, 0, 20, 24, 20)]))), "bitmap_font")


def texts():
    languages = ["en_EN", "hu_HU"]
    ids = ["hello", "bye"]
    groups = [["Hello", "Bye"], ["Szia", "Viszlát"]]
    ldat = chunk(b"LDAT", s16(len(languages)) + b"".join(text(s) for s in languages))
    lids = chunk(b"LIDS", s16(len(ids)) + b"".join(text(s) for s in ids))
    txgp = b"".join(chunk(b"TXGP", b"".join(text(s) for s in group)) for group in groups)
    put("texts/lang.dat", container(chunk(b"TEXT", u16(1) + ldat + lids + txgp)))
    # Listed languages without their texts: "fr_FR" has no "TXGP" chunk.
    ldat3 = chunk(b"LDAT", s16(3) + b"".join(text(s) for s in languages + ["fr_FR"]))
    put("texts/partial.dat", container(chunk(b"TEXT", u16(1) + ldat3 + lids + txgp)))
    put("texts/damaged.dat", container(chunk(b"TEXT", u16(1) + ldat), size=1000))
    # The same base name as lang.dat, damaged: a reload must keep the old set.
    put("texts/broken/lang.dat", container(chunk(b"TEXT", u16(1) + ldat), size=1000))


def sounds():
    """WAV written byte by byte; the MP3 encoded from a WAV by lame."""
    def wav(channels, bits, rate, data, size=None):
        align = channels * bits // 8
        fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * align, align, bits)
        body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" +
                struct.pack("<I", len(data) if size is None else size) + data)
        return b"RIFF" + struct.pack("<I", len(body)) + body

    # Data byte k is (k * 7 + 3) % 256, so a test can tell every byte's place.
    ramp = bytes((k * 7 + 3) % 256 for k in range(6000))
    put("sound/ramp.wav", wav(1, 16, 22050, ramp))
    # Announces 10000 data bytes, holds 6000.
    put("sound/cut.wav", wav(1, 16, 22050, ramp, size=10000))
    put("sound/notpcm.wav", b"RIFF" + struct.pack("<I", 4) + b"WAVX")
    # No known extension: raw bytes.
    put("sound/ramp.pcm", ramp)

    lame = shutil.which("lame")
    if not lame:
        sys.exit("lame is missing (tools/install-deps.sh installs it)")
    sine = b"".join(struct.pack("<h", int(8000 * math.sin(k * 2 * math.pi * 440 / 22050))) for k in range(11025))
    source = os.path.join(out_dir, "sound/sine-source.wav")
    put("sound/sine-source.wav", wav(1, 16, 22050, sine))
    subprocess.run([lame, "--quiet", "-b", "64", source, os.path.join(out_dir, "sound/tune.mp3")], check=True)


def main():
    global out_dir
    out_dir, seed_dir = fixture_arguments(__doc__)
    sheets()
    composites()
    fonts()
    texts()
    sounds()
    if seed_dir:
        for kind, files in seeds.items():
            folder = os.path.join(seed_dir, kind)
            os.makedirs(folder, exist_ok=True)
            for name, data in files:
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data)


if __name__ == "__main__":
    main()
