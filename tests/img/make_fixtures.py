#!/usr/bin/env python3
"""Writes the image-reader test fixtures into a folder.

Usage: make_fixtures.py OUT_DIR [--seeds SEED_DIR]

BMP, TGA, PVR and NTX files (and the PNG variants that need exact chunks) are
written byte by byte with struct and zlib; JPEG, the common PNG kinds and the
grey-with-alpha TGA files with Pillow. Beside each readable fixture NAME, the file NAME.FORMAT holds the pixels
the reader must deliver in that surface format, top row first, rows packed.
JPEG references come from djpeg on the same file. NTX bodies are packed with
the canonical Huffman code the engine's decoder reads, so compressed files
round-trip. With --seeds, each fixture is also written as a fuzzer seed: one
byte with its file-type code, then the file.
"""

import heapq
import io
import os
import struct
import subprocess
import sys
import zlib

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fixture_arguments import fixture_arguments  # noqa: E402

KIND = {".bmp": 1, ".tga": 2, ".jpg": 3, ".png": 6, ".ntx": 11, ".pvr": 12}

out_dir = None
written = []


def put(name, data):
    with open(os.path.join(out_dir, name), "wb") as f:
        f.write(data)
    written.append(name)


def expect(name, fmt, rows):
    """rows: list of bytes, top row first."""
    with open(os.path.join(out_dir, name + "." + fmt), "wb") as f:
        f.write(b"".join(rows))


# ---------------------------------------------------------------- pixel helpers

def rgba_at(x, y, seed=0):
    return ((x * 37 + y * 11 + seed) & 0xFF, (x * 5 + y * 71 + 2 * seed) & 0xFF,
            (x * 113 + y * 29 + 3 * seed) & 0xFF, (x * 19 + y * 3 + 40 + seed) & 0xFF)


def argb(r, g, b, a=0xFF):
    """One A8R8G8B8 pixel as it lies in memory."""
    return bytes((b, g, r, a))


def palette_colours(n, seed=0):
    return [((i * 53 + seed) & 0xFF, (i * 97 + 7 + seed) & 0xFF, (255 - i * 31 + seed) & 0xFF) for i in range(n)]


# ---------------------------------------------------------------- BMP

def bmp_info(size, width, height, bits, planes=1, compression=0, colours_used=0):
    base = struct.pack("<IiiHHIIiiII", size, width, height, planes, bits, compression, 0, 2835, 2835,
                       colours_used, 0)
    if size <= 40:
        return base[:size]
    extra = bytearray(size - 40)
    if size >= 108:
        extra[16:20] = b"BGRs"  # colour-space type of the newer headers
    return base + bytes(extra)


def bmp_core(width, height, bits):
    return struct.pack("<IHHHH", 12, width, height, 1, bits)


def bmp_file(info, palette, rows, bottom_up=True, offset=None, magic=b"BM"):
    body = b"".join(reversed(rows) if bottom_up else rows)
    if offset is None:
        offset = 14 + len(info) + len(palette)
    total = offset + len(body)
    head = magic + struct.pack("<IHHI", total, 0, 0, offset)
    return head + info + palette + body


def pad4(row):
    return row + b"\0" * ((-len(row)) % 4)


def bmp_fixtures():
    # 8 bits, 40-byte header, 256-colour palette (colours used 0), width 5 (rows padded to 8).
    w, h = 5, 3
    cols = palette_colours(256)
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in cols)
    idx = [[(x * 7 + y * 50) & 0xFF for x in range(w)] for y in range(h)]
    rows = [pad4(bytes(r)) for r in idx]
    expected = [b"".join(argb(*cols[i]) for i in r) for r in idx]
    put("bmp40_8.bmp", bmp_file(bmp_info(40, w, h, 8), pal, rows))
    expect("bmp40_8.bmp", "A8R8G8B8", expected)
    # The same with the OS/2 64-byte header and with colours used 300.
    put("bmp64_8.bmp", bmp_file(bmp_info(64, w, h, 8), pal, rows))
    expect("bmp64_8.bmp", "A8R8G8B8", expected)
    put("bmp40_8_300colours.bmp", bmp_file(bmp_info(40, w, h, 8, colours_used=300), pal, rows))

    # 8 bits with only 20 colours used: 20 palette entries.
    cols20 = palette_colours(20, seed=9)
    pal20 = b"".join(bytes((b, g, r, 0)) for r, g, b in cols20)
    idx20 = [[(x + 3 * y) % 20 for x in range(w)] for y in range(h)]
    put("bmp40_8_20colours.bmp", bmp_file(bmp_info(40, w, h, 8, colours_used=20), pal20,
                                          [pad4(bytes(r)) for r in idx20]))
    expect("bmp40_8_20colours.bmp", "A8R8G8B8", [b"".join(argb(*cols20[i]) for i in r) for r in idx20])

    # 4 bits, width 9: 5 bytes a row padded to 8; first pixel in the high nibble.
    w4, h4 = 9, 2
    cols16 = palette_colours(16, seed=3)
    pal16 = b"".join(bytes((b, g, r, 0)) for r, g, b in cols16)
    idx4 = [[(x + 5 * y) & 15 for x in range(w4)] for y in range(h4)]
    rows4 = []
    for r in idx4:
        packed = bytearray()
        for i in range(0, w4, 2):
            hi = r[i]
            lo = r[i + 1] if i + 1 < w4 else 0
            packed.append((hi << 4) | lo)
        rows4.append(pad4(bytes(packed)))
    assert len(rows4[0]) == 8
    put("bmp40_4.bmp", bmp_file(bmp_info(40, w4, h4, 4, colours_used=16), pal16, rows4))
    expect("bmp40_4.bmp", "A8R8G8B8", [b"".join(argb(*cols16[i]) for i in r) for r in idx4])

    # Direct colours at 16, 24 and 32 bits; width 3 so that 24-bit rows are 9 bytes padded to 12.
    w3, h3 = 3, 4
    px = [[rgba_at(x, y) for x in range(w3)] for y in range(h3)]
    rows16 = []
    exp16 = []
    for r in px:
        row = b""
        e = b""
        for (cr, cg, cb, _) in r:
            v = ((cr >> 3) << 10) | ((cg >> 3) << 5) | (cb >> 3)
            row += struct.pack("<H", v)
            e += argb((cr >> 3) << 3, (cg >> 3) << 3, (cb >> 3) << 3)
        rows16.append(pad4(row))
        exp16.append(e)
    put("bmp40_16.bmp", bmp_file(bmp_info(40, w3, h3, 16), b"", rows16))
    expect("bmp40_16.bmp", "A8R8G8B8", exp16)

    rows24 = [pad4(b"".join(bytes((cb, cg, cr)) for (cr, cg, cb, _) in r)) for r in px]
    assert len(rows24[0]) == 12
    exp24 = [b"".join(argb(cr, cg, cb) for (cr, cg, cb, _) in r) for r in px]
    put("bmp40_24.bmp", bmp_file(bmp_info(40, w3, h3, 24), b"", rows24))
    expect("bmp40_24.bmp", "A8R8G8B8", exp24)
    expect("bmp40_24.bmp", "R8G8B8", [b"".join(bytes((cb, cg, cr)) for (cr, cg, cb, _) in r) for r in px])
    # Top-down: a negative height, rows stored top row first.
    put("bmp40_24_topdown.bmp", bmp_file(bmp_info(40, w3, -h3, 24), b"", rows24, bottom_up=False))
    expect("bmp40_24_topdown.bmp", "A8R8G8B8", exp24)
    # The headers current tools write: 108 and 124 bytes, same layout at the front.
    put("bmp108_24.bmp", bmp_file(bmp_info(108, w3, h3, 24), b"", rows24))
    expect("bmp108_24.bmp", "A8R8G8B8", exp24)
    put("bmp124_24_topdown.bmp", bmp_file(bmp_info(124, w3, -h3, 24), b"", rows24, bottom_up=False))
    expect("bmp124_24_topdown.bmp", "A8R8G8B8", exp24)
    # Pixel data placed after a gap that the reader must skip.
    put("bmp40_24_gap.bmp", bmp_file(bmp_info(40, w3, h3, 24), b"\xAA" * 10, rows24, offset=14 + 40 + 10))
    expect("bmp40_24_gap.bmp", "A8R8G8B8", exp24)

    rows32 = [b"".join(bytes((cb, cg, cr, 0x55)) for (cr, cg, cb, _) in r) for r in px]
    put("bmp40_32.bmp", bmp_file(bmp_info(40, w3, h3, 32), b"", rows32))
    expect("bmp40_32.bmp", "A8R8G8B8", exp24)
    put("bmp124_32.bmp", bmp_file(bmp_info(124, w3, h3, 32), b"", rows32))
    expect("bmp124_32.bmp", "A8R8G8B8", exp24)

    # Core header: 8 bits with 3-byte palette entries (256 of them), and 24 bits.
    pal3 = b"".join(bytes((b, g, r)) for r, g, b in cols)
    put("bmpcore_8.bmp", bmp_file(bmp_core(w, h, 8), pal3, rows))
    expect("bmpcore_8.bmp", "A8R8G8B8", expected)
    put("bmp40_8_offset0.bmp", bmp_file(bmp_info(40, w, h, 8), pal, rows, offset=0))
    expect("bmp40_8_offset0.bmp", "A8R8G8B8", expected)
    put("bmpcore_24.bmp", bmp_file(bmp_core(w3, h3, 24), b"", rows24))
    expect("bmpcore_24.bmp", "A8R8G8B8", exp24)

    # Header faults, each with one wrong field.
    put("bmp_bad_id.bmp", bmp_file(bmp_info(40, w3, h3, 24), b"", rows24, magic=b"BA"))
    put("bmp_header11.bmp", bmp_file(struct.pack("<I", 11) + b"\0" * 36, b"", rows24))
    put("bmp_header68.bmp", bmp_file(struct.pack("<I", 68) + bmp_info(64, w3, h3, 24)[4:] + b"\0" * 4, b"",
                                      rows24))
    put("bmp_header52.bmp", bmp_file(struct.pack("<I", 52) + bmp_info(64, w3, h3, 24)[4:52], b"", rows24))
    put("bmp_core_4bits.bmp", bmp_file(bmp_core(w3, h3, 4), b"", rows24))
    put("bmp_1bit.bmp", bmp_file(bmp_info(40, w3, h3, 1), b"", rows24))
    put("bmp_bits_and_planes.bmp", bmp_file(bmp_info(40, w3, h3, 2, planes=3), b"", rows24))
    put("bmp_planes2.bmp", bmp_file(bmp_info(40, w3, h3, 24, planes=2), b"", rows24))
    put("bmp_rle8.bmp", bmp_file(bmp_info(40, w3, h3, 8, compression=1), pal, rows24))
    put("bmp_bitfields.bmp", bmp_file(bmp_info(124, w3, h3, 32, compression=3), b"", rows32))
    # A pixel offset before the end of the headers (and palette): the rows
    # are read from where those end.
    put("bmp40_24_offset_in_header.bmp", bmp_file(bmp_info(40, w3, h3, 24), b"", rows24, offset=30))
    expect("bmp40_24_offset_in_header.bmp", "A8R8G8B8", exp24)
    put("bmp40_24_offset0.bmp", bmp_file(bmp_info(40, w3, h3, 24), b"", rows24, offset=0))
    expect("bmp40_24_offset0.bmp", "A8R8G8B8", exp24)
    put("bmp_truncated_rows.bmp", bmp_file(bmp_info(40, w3, h3, 24), b"", rows24)[:-5])
    put("bmp_truncated_header.bmp", b"BM\0\0\0")
    # Ends inside the eleventh of 20 palette entries.
    put("bmp_truncated_palette.bmp", bmp_file(bmp_info(40, 5, 3, 8, colours_used=20), b"\1" * 42, []))
    put("bmp_huge.bmp", bmp_file(bmp_info(40, 65535, 65535, 32), b"", [b"\0" * 16]))
    put("bmp_too_wide.bmp", bmp_file(bmp_info(40, 70000, 1, 24), b"", [b"\0" * 16]))
    # 8 bits, colours used 0 but only 16 entries before the pixels: the pixel
    # offset points back into what was read as palette.
    short_pal = b"".join(bytes((b, g, r, 0)) for r, g, b in cols[:16])
    sw, sh = 40, 30
    idxs = [[(x + y) & 15 for x in range(sw)] for y in range(sh)]
    put("bmp40_8_short_palette.bmp", bmp_file(bmp_info(40, sw, sh, 8), short_pal, [pad4(bytes(r)) for r in idxs]))
    expect("bmp40_8_short_palette.bmp", "A8R8G8B8", [b"".join(argb(*cols[i]) for i in r) for r in idxs])


# ---------------------------------------------------------------- TGA

def tga_header(id_len, map_type, image_type, first, map_len, map_bits, width, height, bits, descriptor):
    return struct.pack("<BBBHHBHHHHBB", id_len, map_type, image_type, first, map_len, map_bits, 0, 0, width, height,
                       bits, descriptor)


def tga_fixtures():
    w, h = 4, 3
    px = [[rgba_at(x, y, 5) for x in range(w)] for y in range(h)]

    # Colour-mapped, 8 bits, 24-bit map entries, bottom-up, with an id field.
    cols = palette_colours(256, seed=1)
    cmap = b"".join(bytes((b, g, r)) for r, g, b in cols)
    idx = [[(x * 9 + y * 40) & 0xFF for x in range(w)] for y in range(h)]
    data = tga_header(3, 1, 1, 0, 256, 24, w, h, 8, 0) + b"abc" + cmap + b"".join(bytes(r) for r in reversed(idx))
    put("tga_mapped8.tga", data)
    expect("tga_mapped8.tga", "A8R8G8B8", [b"".join(argb(*cols[i]) for i in r) for r in idx])

    # Colour-mapped with 16-bit map entries (5-5-5).
    cols555 = [((i * 8) & 0xF8, (i * 24) & 0xF8, (255 - i * 8) & 0xF8) for i in range(32)]
    cmap16 = b"".join(struct.pack("<H", ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)) for r, g, b in cols555)
    idx32 = [[(x * 3 + y * 7) % 32 for x in range(w)] for y in range(h)]
    data = tga_header(0, 1, 1, 0, 32, 16, w, h, 8, 0x20) + cmap16 + b"".join(bytes(r) for r in idx32)
    put("tga_mapped8_map16.tga", data)
    expect("tga_mapped8_map16.tga", "A8R8G8B8", [b"".join(argb(*cols555[i]) for i in r) for r in idx32])

    # True colour, 24 bits, stored top row first (descriptor bit 5).
    rows24 = [b"".join(bytes((b, g, r)) for (r, g, b, _) in row) for row in px]
    exp24 = [b"".join(argb(r, g, b) for (r, g, b, _) in row) for row in px]
    put("tga24_topdown.tga", tga_header(0, 0, 2, 0, 0, 0, w, h, 24, 0x20) + b"".join(rows24))
    expect("tga24_topdown.tga", "A8R8G8B8", exp24)
    put("tga24_bottomup.tga", tga_header(0, 0, 2, 0, 0, 0, w, h, 24, 0) + b"".join(reversed(rows24)))
    expect("tga24_bottomup.tga", "A8R8G8B8", exp24)

    # 32 bits with alpha, and 16 bits.
    rows32 = [b"".join(bytes((b, g, r, a)) for (r, g, b, a) in row) for row in px]
    put("tga32.tga", tga_header(0, 0, 2, 0, 0, 0, w, h, 32, 0x28) + b"".join(rows32))
    expect("tga32.tga", "A8R8G8B8", rows32)
    rows16 = []
    exp16 = []
    for row in px:
        rows16.append(b"".join(struct.pack("<H", ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)) for (r, g, b, _) in row))
        exp16.append(b"".join(argb(r & 0xF8, g & 0xF8, b & 0xF8) for (r, g, b, _) in row))
    put("tga16.tga", tga_header(0, 0, 2, 0, 0, 0, w, h, 16, 0x20) + b"".join(rows16))
    expect("tga16.tga", "A8R8G8B8", exp16)

    # Grey-scale without a colour map.
    grey = [[(x * 60 + y * 20) & 0xFF for x in range(w)] for y in range(h)]
    put("tga_grey.tga", tga_header(0, 0, 3, 0, 0, 0, w, h, 8, 0x20) + b"".join(bytes(r) for r in grey))
    expect("tga_grey.tga", "A8R8G8B8", [b"".join(argb(v, v, v) for v in r) for r in grey])

    # Run-length packets, 24 bits, width 6, top-down. Row 0: a raw packet of 2
    # pixels, then a run of 10 that starts 4 pixels before the row end; row 1
    # starts with a new packet: a raw packet of 8 whose last 2 pixels are dropped.
    p = [bytes((10 * i, 20 + i, 200 - i)) for i in range(12)]
    q = bytes((1, 2, 3))
    rle = bytes([0x01]) + p[0] + p[1] + bytes([0x80 | 9]) + q + bytes([0x07]) + b"".join(p[2:10])
    put("tga_rle24.tga", tga_header(0, 0, 10, 0, 0, 0, 6, 2, 24, 0x20) + rle)

    def bgr_to_argb(c):
        return argb(c[2], c[1], c[0])

    expect("tga_rle24.tga", "A8R8G8B8", [b"".join(bgr_to_argb(c) for c in [p[0], p[1], q, q, q, q]),
                                         b"".join(bgr_to_argb(c) for c in p[2:8])])
    # Colour-mapped run-length, bottom-up, packets within rows.
    idx2 = [[3, 3, 3, 7], [1, 2, 2, 2], [9, 9, 9, 9]]
    body = bytes([0x83, 9]) + bytes([0x00, 1, 0x82, 2]) + bytes([0x82, 3, 0x00, 7])  # bottom row first
    put("tga_rle_mapped.tga", tga_header(0, 1, 9, 0, 256, 24, 4, 3, 8, 0) + cmap + body)
    expect("tga_rle_mapped.tga", "A8R8G8B8", [b"".join(argb(*cols[i]) for i in r) for r in idx2])

    tga_origin_fixtures()
    tga_grey_alpha_fixtures()

    put("tga_truncated_rle.tga", tga_header(0, 0, 10, 0, 0, 0, 6, 2, 24, 0x20) + rle[:-7])
    put("tga_truncated.tga", tga_header(0, 0, 2, 0, 0, 0, w, h, 24, 0x20) + b"".join(rows24)[:-1])

    # Header faults.
    put("tga_maptype2.tga", tga_header(0, 2, 1, 0, 300, 24, w, h, 8, 0) + cmap)
    put("tga_bits12.tga", tga_header(0, 0, 2, 0, 0, 0, w, h, 12, 0))
    put("tga_bits40.tga", tga_header(0, 0, 2, 0, 0, 0, w, h, 40, 0) + b"\0" * 100)
    put("tga_interleaved.tga", tga_header(0, 0, 2, 0, 0, 0, w, h, 24, 0x40))
    put("tga_rle_0bits.tga", tga_header(0, 0, 10, 0, 0, 0, w, h, 0, 0))
    put("tga_map300.tga", tga_header(0, 1, 1, 0, 300, 24, w, h, 8, 0) + cmap + cmap)
    put("tga_map_first1.tga", tga_header(0, 1, 1, 1, 16, 24, w, h, 8, 0) + cmap)
    put("tga_map_type1_empty.tga", tga_header(0, 1, 1, 0, 0, 24, w, h, 8, 0) + b"\0" * 12)
    put("tga_map_bits40.tga", tga_header(0, 1, 1, 0, 4, 40, w, h, 8, 0) + b"\0" * 40)
    put("tga_huge.tga", tga_header(0, 0, 2, 0, 0, 0, 65535, 65535, 32, 0) + b"\0" * 16)


def tga_rle_row(pixels):
    """One row of pixels (bytes each) in run-length packets that end with the row."""
    out = b""
    i = 0
    while i < len(pixels):
        run = 1
        while i + run < len(pixels) and run < 128 and pixels[i + run] == pixels[i]:
            run += 1
        if run > 1:
            out += bytes([0x80 | (run - 1)]) + pixels[i]
            i += run
            continue
        raw = 1
        while (i + raw < len(pixels) and raw < 128 and
               (i + raw + 1 >= len(pixels) or pixels[i + raw] != pixels[i + raw + 1])):
            raw += 1
        out += bytes([raw - 1]) + b"".join(pixels[i:i + raw])
        i += raw
    return out


def tga_stored(rows, descriptor, rle):
    """The pixel data of rows (top row first, left to right, pixels as bytes)
    in the order the descriptor's origin bits give: bit 4 right to left, bit 5
    top to bottom."""
    ordered = [list(reversed(r)) if descriptor & 0x10 else list(r) for r in rows]
    if not descriptor & 0x20:
        ordered.reverse()
    if rle:
        return b"".join(tga_rle_row(r) for r in ordered)
    return b"".join(b"".join(r) for r in ordered)


def tga_origin_fixtures():
    # An asymmetric 5 x 3 picture: each row starts with a run of two equal
    # pixels, so mirrored rows and packets read the wrong way round both show.
    w, h = 5, 3
    px = [[rgba_at(max(x, 1), y, 21) for x in range(w)] for y in range(h)]
    for bits in (24, 32):
        if bits == 24:
            rows = [[bytes((b, g, r)) for (r, g, b, _) in row] for row in px]
            exp = [b"".join(argb(r, g, b) for (r, g, b, _) in row) for row in px]
        else:
            rows = [[bytes((b, g, r, a)) for (r, g, b, a) in row] for row in px]
            exp = [b"".join(argb(r, g, b, a) for (r, g, b, a) in row) for row in px]
        for origin, descriptor in (("bl", 0x00), ("br", 0x10), ("tl", 0x20), ("tr", 0x30)):
            for rle in (False, True):
                name = "tga%d_%s%s.tga" % (bits, origin, "_rle" if rle else "")
                alpha_bits = 8 if bits == 32 else 0
                put(name, tga_header(0, 0, 10 if rle else 2, 0, 0, 0, w, h, bits, descriptor | alpha_bits) +
                    tga_stored(rows, descriptor, rle))
                expect(name, "A8R8G8B8", exp)


def tga_grey_alpha_fixtures():
    # 16-bit grey with alpha, written by Pillow's own TGA writer: raw and
    # run-length, bottom-up (its default) and top-down.
    w, h = 5, 3
    grey = [[(max(x, 1) * 50 + y * 17) & 0xFF for x in range(w)] for y in range(h)]
    alpha = [[(max(x, 1) * 23 + y * 90 + 30) & 0xFF for x in range(w)] for y in range(h)]
    im = Image.new("LA", (w, h))
    im.putdata([(grey[y][x], alpha[y][x]) for y in range(h) for x in range(w)])
    for rle in (False, True):
        for orientation, order in ((-1, "bottomup"), (1, "topdown")):
            name = "tga_grey_alpha_%s%s.tga" % (order, "_rle" if rle else "")
            options = {"orientation": orientation}
            if rle:
                options["compression"] = "tga_rle"
            put(name, pillow_bytes(im, "TGA", **options))
            expect(name, "A8R8G8B8",
                   [b"".join(argb(grey[y][x], grey[y][x], grey[y][x], alpha[y][x]) for x in range(w))
                    for y in range(h)])
            expect(name, "A8L8", [b"".join(bytes((grey[y][x], alpha[y][x])) for x in range(w)) for y in range(h)])


# ---------------------------------------------------------------- JPEG

def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = []
    pos = 0
    while len(parts) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            while data[pos:pos + 1] != b"\n":
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        parts.append(data[start:pos])
    pos += 1
    magic, w, h, maxval = parts
    assert magic == b"P6" and maxval == b"255", parts
    w, h = int(w), int(h)
    pixels = data[pos:pos + w * h * 3]
    return w, h, [pixels[y * w * 3:(y + 1) * w * 3] for y in range(h)]


def djpeg_reference(name):
    path = os.path.join(out_dir, name)
    ppm = path + ".ppm"
    # djpeg exits with 2 after a warning (a truncated file); the picture is still written.
    result = subprocess.run(["djpeg", "-pnm", "-outfile", ppm, path], stderr=subprocess.PIPE)
    if result.returncode not in (0, 2):
        raise SystemExit("djpeg failed on %s: %s" % (name, result.stderr.decode(errors="replace")))
    w, h, rows = read_ppm(ppm)
    os.remove(ppm)
    expect(name, "B8G8R8", rows)
    expect(name, "A8R8G8B8", [b"".join(argb(r[i], r[i + 1], r[i + 2]) for i in range(0, len(r), 3)) for r in rows])


def photo(w, h, seed=0):
    im = Image.new("RGB", (w, h))
    im.putdata([((x * 7 + y * 3 + seed) & 0xFF, (x * y + seed) & 0xFF, (x * 3 ^ y * 5) & 0xFF)
                for y in range(h) for x in range(w)])
    return im


def pillow_bytes(im, fmt, **options):
    b = io.BytesIO()
    im.save(b, fmt, **options)
    return b.getvalue()


def jpeg_fixtures():
    put("jpeg_baseline.jpg", pillow_bytes(photo(33, 17), "JPEG", quality=90))
    djpeg_reference("jpeg_baseline.jpg")
    put("jpeg_progressive.jpg", pillow_bytes(photo(40, 24, 5), "JPEG", quality=80, progressive=True))
    djpeg_reference("jpeg_progressive.jpg")
    put("jpeg_420.jpg", pillow_bytes(photo(31, 29, 9), "JPEG", quality=75, subsampling=2))
    djpeg_reference("jpeg_420.jpg")
    whole = pillow_bytes(photo(64, 64, 2), "JPEG", quality=95)
    put("jpeg_truncated.jpg", whole[:len(whole) * 6 // 10])
    djpeg_reference("jpeg_truncated.jpg")
    put("jpeg_grey.jpg", pillow_bytes(photo(16, 16).convert("L"), "JPEG"))
    put("jpeg_cmyk.jpg", pillow_bytes(photo(16, 16).convert("CMYK"), "JPEG"))
    put("jpeg_empty.jpg", b"")
    put("jpeg_garbage.jpg", b"\xFF\xD8\xFF\xE0 this is no JPEG stream at all" * 4)
    put("jpeg_header_only.jpg", whole[:300])


# ---------------------------------------------------------------- PNG

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_raw(width, height, depth, colour_type, rows, chunks=b"", interlace=False):
    """rows: packed sample bytes of each row (no filter byte)."""
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 1 if interlace else 0)
    if not interlace:
        raw = b"".join(b"\0" + r for r in rows)
    else:
        raw = adam7(width, height, depth, colour_type, rows)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + chunks +
            png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))


def adam7(width, height, depth, colour_type, rows):
    assert depth == 8
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    out = b""
    for x0, y0, dx, dy in passes:
        if x0 >= width or y0 >= height:
            continue
        for y in range(y0, height, dy):
            row = b"".join(rows[y][x * channels:(x + 1) * channels] for x in range(x0, width, dx))
            out += b"\0" + row
    return out


def png_fixtures():
    w, h = 7, 5
    px = [[rgba_at(x, y, 11) for x in range(w)] for y in range(h)]

    rgba = Image.new("RGBA", (w, h))
    rgba.putdata([c for row in px for c in row])
    put("png_rgba.png", pillow_bytes(rgba, "PNG"))
    expect("png_rgba.png", "A8R8G8B8", [b"".join(argb(*c) for c in row) for row in px])
    expect("png_rgba.png", "A8B8G8R8", [b"".join(bytes(c) for c in row) for row in px])

    rgb = rgba.convert("RGB")
    put("png_rgb.png", pillow_bytes(rgb, "PNG"))
    expect("png_rgb.png", "A8R8G8B8", [b"".join(argb(r, g, b) for (r, g, b, _) in row) for row in px])
    expect("png_rgb.png", "B8G8R8", [b"".join(bytes((r, g, b)) for (r, g, b, _) in row) for row in px])
    # An RGB transparency chunk is left alone at 8 bits.
    put("png_rgb_trns.png", pillow_bytes(rgb, "PNG", transparency=px[0][0][:3]))
    expect("png_rgb_trns.png", "A8R8G8B8", [b"".join(argb(r, g, b) for (r, g, b, _) in row) for row in px])

    grey = [[(x * 40 + y * 13) & 0xFF for x in range(w)] for y in range(h)]
    lim = Image.new("L", (w, h))
    lim.putdata([v for row in grey for v in row])
    put("png_grey.png", pillow_bytes(lim, "PNG"))
    expect("png_grey.png", "A8R8G8B8", [b"".join(argb(v, v, v) for v in row) for row in grey])
    expect("png_grey.png", "L8", [bytes(row) for row in grey])

    la = Image.new("LA", (w, h))
    la.putdata([(grey[y][x], px[y][x][3]) for y in range(h) for x in range(w)])
    put("png_grey_alpha.png", pillow_bytes(la, "PNG"))
    expect("png_grey_alpha.png", "A8R8G8B8",
           [b"".join(argb(grey[y][x], grey[y][x], grey[y][x], px[y][x][3]) for x in range(w)) for y in range(h)])

    # 8-bit palettes, with and without a transparency chunk of 3 values.
    cols = palette_colours(256, seed=4)
    idx = [[(x * 31 + y * 17) & 0xFF for x in range(w)] for y in range(h)]
    pim = Image.new("P", (w, h))
    pim.putpalette([c for rgb3 in cols for c in rgb3])
    pim.putdata([v for row in idx for v in row])
    put("png_palette8.png", pillow_bytes(pim, "PNG"))
    expect("png_palette8.png", "A8R8G8B8", [b"".join(argb(*cols[i]) for i in row) for row in idx])
    alphas = [0x10, 0x80, 0x00]
    put("png_palette8_trns.png", pillow_bytes(pim, "PNG", transparency=bytes(alphas)))
    expect("png_palette8_trns.png", "A8R8G8B8",
           [b"".join(argb(*cols[i], alphas[i] if i < 3 else 0xFF) for i in row) for row in idx])

    # 4-bit palettes: expanded to RGB, or RGBA with a transparency chunk.
    cols16 = palette_colours(16, seed=8)
    idx16 = [[(x + 3 * y) & 15 for x in range(w)] for y in range(h)]
    p4 = Image.new("P", (w, h))
    p4.putpalette([c for rgb3 in cols16 for c in rgb3])
    p4.putdata([v for row in idx16 for v in row])
    put("png_palette4.png", pillow_bytes(p4, "PNG", bits=4))
    expect("png_palette4.png", "A8R8G8B8", [b"".join(argb(*cols16[i]) for i in row) for row in idx16])
    alphas16 = [(i * 17) & 0xFF for i in range(5)]
    put("png_palette4_trns.png", pillow_bytes(p4, "PNG", bits=4, transparency=bytes(alphas16)))
    expect("png_palette4_trns.png", "A8R8G8B8",
           [b"".join(argb(*cols16[i], alphas16[i] if i < 5 else 0xFF) for i in row) for row in idx16])

    # Grey below 8 bits: 1-bit through Pillow, 2-bit with a transparency chunk by hand.
    bw = Image.new("1", (w, h))
    bits1 = [[(x + y) % 2 for x in range(w)] for y in range(h)]
    bw.putdata([255 * v for row in bits1 for v in row])
    put("png_grey1.png", pillow_bytes(bw, "PNG"))
    expect("png_grey1.png", "A8R8G8B8", [b"".join(argb(255 * v, 255 * v, 255 * v) for v in row) for row in bits1])

    g2 = [[(x + 2 * y) % 4 for x in range(w)] for y in range(h)]

    def pack2(row):
        out = bytearray()
        for i in range(0, len(row), 4):
            b = 0
            for j in range(4):
                b = (b << 2) | (row[i + j] if i + j < len(row) else 0)
            out.append(b)
        return bytes(out)

    put("png_grey2_trns.png", png_raw(w, h, 2, 0, [pack2(r) for r in g2], png_chunk(b"tRNS", struct.pack(">H", 1))))
    expect("png_grey2_trns.png", "A8R8G8B8",
           [b"".join(argb(85 * v, 85 * v, 85 * v, 0 if v == 1 else 0xFF) for v in row) for row in g2])

    # 16-bit samples are reduced to 8 bits.
    rows16 = [b"".join(struct.pack(">HHHH", *(257 * v for v in c)) for c in row) for row in px]
    put("png_rgba16.png", png_raw(w, h, 16, 6, rows16))
    expect("png_rgba16.png", "A8R8G8B8", [b"".join(argb(*c) for c in row) for row in px])
    put("png_grey16.png", png_raw(w, h, 16, 0, [b"".join(struct.pack(">H", 257 * v) for v in row) for row in grey]))
    expect("png_grey16.png", "A8R8G8B8", [b"".join(argb(v, v, v) for v in row) for row in grey])

    # Interlaced RGB.
    wi, hi = 11, 9
    pxi = [[rgba_at(x, y, 21)[:3] for x in range(wi)] for y in range(hi)]
    put("png_rgb_interlaced.png", png_raw(wi, hi, 8, 2, [b"".join(bytes(c) for c in row) for row in pxi],
                                          interlace=True))
    expect("png_rgb_interlaced.png", "A8R8G8B8", [b"".join(argb(*c) for c in row) for row in pxi])

    # Faults.
    good = pillow_bytes(rgb, "PNG")
    put("png_not_png.png", b"BM" + good[2:])
    put("png_truncated.png", good[:50])  # inside the image data
    bad_crc = bytearray(good)
    bad_crc[8 + 8 + 13] ^= 0xFF  # the IHDR checksum
    put("png_bad_crc.png", bytes(bad_crc))
    put("png_huge.png", png_raw(30000, 30000, 8, 6, [b""], b"")[:33] + png_chunk(b"IDAT", zlib.compress(b"\0" * 100))
        + png_chunk(b"IEND", b""))
    put("png_empty.png", b"")


# ---------------------------------------------------------------- PVR

def pvr_header(width, height, mipmaps, flags, bits, surfaces=1, header_size=52, data_length=0):
    return struct.pack("<13I", header_size, height, width, mipmaps, flags, data_length, bits, 0, 0, 0, 0,
                       0x21525650, surfaces)


PVR_TYPES = [(0x10, 16), (0x11, 16), (0x12, 32), (0x13, 16), (0x15, 24), (0x16, 8), (0x17, 16), (0x18, 2), (0x19, 4),
             (0x1A, 32), (0x36, 4)]


def pvr_size(pixel_type, w, h):
    bits = dict(PVR_TYPES)[pixel_type]
    if pixel_type == 0x18:
        return max(w, 16) * 2 * max(h, 8) // 8
    if pixel_type == 0x19:
        return max(w, 8) * 4 * max(h, 8) // 8
    if pixel_type == 0x36:
        return 8 * ((max(w, 4) + 3) // 4) * ((max(h, 4) + 3) // 4)
    return w * bits * h // 8


def noise(n, seed):
    state = seed
    out = bytearray()
    for _ in range(n):
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        out.append((state >> 16) & 0xFF)
    return bytes(out)


def pvr_fixtures():
    # A8R8G8B8, 8 x 4 with 3 mip levels below it: 8x4, 4x2, 2x1, 1x1.
    levels = []
    w, h = 8, 4
    for m in range(4):
        lw, lh = max(1, w >> m), max(1, h >> m)
        levels.append((lw, lh, noise(lw * lh * 4, 100 + m)))
    put("pvr_argb_mips.pvr", pvr_header(w, h, 3, 0x1A | 0x8000, 32) + b"".join(l[2] for l in levels))
    for m, (lw, lh, data) in enumerate(levels):
        expect("pvr_argb_mips.pvr", "A8R8G8B8.%d" % m, [data])
        expect("pvr_argb_mips.pvr", "X8R8G8B8.%d" % m,
               [b"".join(data[i:i + 3] + b"\xFF" for i in range(0, len(data), 4))])

    # PVRTC 4 bits with alpha, 8 x 8 and a 4 x 4 level (stored as 8 x 8 blocks).
    l0 = noise(32, 7)
    l1 = noise(32, 8)
    put("pvr_pvrtc4.pvr", pvr_header(8, 8, 1, 0x19 | 0x8000, 4) + l0 + l1)
    expect("pvr_pvrtc4.pvr", "raw.0", [l0])
    expect("pvr_pvrtc4.pvr", "raw.1", [l1])

    # Two surfaces of L8, 4 x 4 with one mip level each: records surface by surface.
    recs = [noise(16, 20), noise(4, 21), noise(16, 22), noise(4, 23)]
    put("pvr_l8_two_surfaces.pvr", pvr_header(4, 4, 1, 0x16, 8, surfaces=2) + b"".join(recs))
    for i, r in enumerate(recs):
        expect("pvr_l8_two_surfaces.pvr", "L8.%d" % i, [r])

    # ETC1 copied as it is.
    etc = noise(8, 30)
    put("pvr_etc1.pvr", pvr_header(4, 4, 0, 0x36, 4) + etc)
    expect("pvr_etc1.pvr", "raw.0", [etc])

    # One file per pixel type, with and without the alpha flag.
    for pixel_type, bits in PVR_TYPES:
        for alpha in (0, 0x8000):
            put("pvr_type_%02x%s.pvr" % (pixel_type, "_alpha" if alpha else ""),
                pvr_header(8, 8, 0, pixel_type | alpha, bits) + noise(pvr_size(pixel_type, 8, 8), pixel_type))

    put("pvr_unsupported.pvr", pvr_header(8, 8, 0, 0x14, 16) + b"\0" * 128)
    put("pvr_truncated.pvr", pvr_header(8, 4, 3, 0x1A, 32) + b"".join(l[2] for l in levels)[:-3])
    put("pvr_too_many_mipmaps.pvr", pvr_header(8, 8, 40, 0x1A, 32) + b"\0" * 300)
    put("pvr_no_surfaces.pvr", pvr_header(8, 8, 0, 0x1A, 32, surfaces=0) + b"\0" * 256)
    put("pvr_zero_width.pvr", pvr_header(0, 8, 0, 0x1A, 32) + b"\0" * 256)
    put("pvr_short_header.pvr", pvr_header(8, 8, 0, 0x1A, 32, header_size=44) + b"\0" * 256)
    put("pvr_huge.pvr", pvr_header(60000, 60000, 0, 0x1A, 32) + b"\0" * 64)
    # A longer header: the extra bytes are skipped.
    put("pvr_long_header.pvr", pvr_header(2, 2, 0, 0x1A, 32, header_size=60) + b"\xEE" * 8 + noise(16, 40))
    expect("pvr_long_header.pvr", "A8R8G8B8.0", [noise(16, 40)])


# ---------------------------------------------------------------- NTX

def huffman_lengths(freq):
    """Code length of each symbol of a Huffman code for the frequencies."""
    if len(freq) == 1:
        return {next(iter(freq)): 0}
    heap = [(f, i, [s]) for i, (s, f) in enumerate(sorted(freq.items()))]
    heapq.heapify(heap)
    lengths = {s: 0 for s in freq}
    counter = len(heap)
    while len(heap) > 1:
        f1, _, s1 = heapq.heappop(heap)
        f2, _, s2 = heapq.heappop(heap)
        for s in s1 + s2:
            lengths[s] += 1
        heapq.heappush(heap, (f1 + f2, counter, s1 + s2))
        counter += 1
    return lengths


def canonical_codes(lengths):
    """The decoder's rule: sorted by (length, value), consecutive, shifted where the length grows."""
    code = -1
    previous = 0
    codes = {}
    for s in sorted(lengths, key=lambda s: (lengths[s], s)):
        n = lengths[s]
        code += 1
        if n > previous:
            code <<= n - previous
            previous = n
        codes[s] = code
    return codes


def huffman_pack(body, words=None):
    """N, then the level table, the symbols, the bit count and the bits."""
    if len(body) % 2:
        body += b"\0"
    values = list(struct.unpack("<%dH" % (len(body) // 2), body))
    freq = {}
    for v in values:
        freq[v] = freq.get(v, 0) + 1
    lengths = huffman_lengths(freq)
    codes = canonical_codes(lengths)
    by_length = {}
    for s, n in lengths.items():
        by_length.setdefault(n, []).append(s)
    table = bytes([len(by_length)])
    symbols = b""
    for n in sorted(by_length):
        group = sorted(by_length[n], reverse=True)  # file order need not be sorted
        table += struct.pack("<BH", n, len(group))
        symbols += b"".join(struct.pack("<H", s) for s in group)
    bits = []
    for v in values:
        n = lengths[v]
        if n == 0:
            bits.append(0)
            continue
        c = codes[v]
        for j in range(n - 1, -1, -1):
            bits.append((c >> j) & 1)
    packed = bytearray((len(bits) + 7) // 8)
    for i, b in enumerate(bits):
        packed[i >> 3] |= b << (i & 7)
    n_words = len(values) if words is None else words
    return struct.pack("<I", n_words) + table + symbols + struct.pack("<I", len(bits)) + bytes(packed)


def ntx(version, width, height, fmt, palette_count, body, compressed=False, words=None):
    flags = 0x01 | (0x02 if compressed else 0)
    head = struct.pack("<HHHHHB3s", version, width, height, fmt, palette_count, flags, b"\0\0\0")
    return head + (huffman_pack(body, words) if compressed else body)


A8R8G8B8 = 3
R5G6B5 = 7


def ntx_fixtures():
    w, h = 4, 2
    px = [[rgba_at(x, y, 30) for x in range(w)] for y in range(h)]
    rows = [b"".join(argb(*c) for c in row) for row in px]
    body = b"".join(rows)
    for version in (258, 259, 260, 261):
        put("ntx%d_argb.ntx" % version, ntx(version, w, h, A8R8G8B8, 0, body))
    assert len(ntx(259, w, h, A8R8G8B8, 0, body)) == 14 + 32
    for version in (259, 260):
        expect("ntx%d_argb.ntx" % version, "A8R8G8B8", rows)
        expect("ntx%d_argb.ntx" % version, "X8R8G8B8", [b"".join(argb(*c[:3]) for c in row) for row in px])
    put("ntx_argb_z.ntx", ntx(259, w, h, A8R8G8B8, 0, body, compressed=True))
    expect("ntx_argb_z.ntx", "A8R8G8B8", rows)

    # 16 palette entries of R5G6B5 (32 bytes), 5 x 3 indices of one byte.
    pw, ph = 5, 3
    entries = [((i * 2) << 11) | ((i * 4) << 5) | (31 - i * 2) for i in range(16)]
    pal = b"".join(struct.pack("<H", e) for e in entries)
    idx = [[(x * 3 + y * 5) % 16 for x in range(pw)] for y in range(ph)]
    pbody = pal + b"".join(bytes(r) for r in idx)

    def rgb565_argb(v):
        return argb(((v >> 11) & 31) << 3, ((v >> 5) & 63) << 2, (v & 31) << 3)

    for name, compressed in (("ntx_palette.ntx", False), ("ntx_palette_z.ntx", True)):
        put(name, ntx(260, pw, ph, R5G6B5, 16, pbody, compressed=compressed))
        expect(name, "R5G6B5", [b"".join(struct.pack("<H", entries[i]) for i in r) for r in idx])
        expect(name, "A8R8G8B8", [b"".join(rgb565_argb(entries[i]) for i in r) for r in idx])

    # One colour only: a single symbol of code length 0.
    solid = argb(10, 20, 30, 40) * (6 * 5)
    put("ntx_solid_z.ntx", ntx(259, 6, 5, A8R8G8B8, 0, solid, compressed=True))
    expect("ntx_solid_z.ntx", "A8R8G8B8", [solid[:24]] * 5)

    # A larger picture with many symbols and long codes.
    bw, bh = 64, 48
    big = [b"".join(argb(*rgba_at(x // 3, y // 2, 1)) for x in range(bw)) for y in range(bh)]
    put("ntx_big_z.ntx", ntx(259, bw, bh, A8R8G8B8, 0, b"".join(big), compressed=True))
    expect("ntx_big_z.ntx", "A8R8G8B8", big)

    # Faults.
    # The body unpacks to 20 bytes where the rows need 32.
    put("ntx_short_z.ntx", ntx(259, w, h, A8R8G8B8, 0, body[:20], compressed=True))
    # More words in the packed bits than the header announces.
    put("ntx_extra_words_z.ntx", ntx(259, w, h, A8R8G8B8, 0, body, compressed=True, words=10))
    packed = bytearray(ntx(259, w, h, A8R8G8B8, 0, body, compressed=True))
    # A bit count far past the packed bits.
    tail = bytes(packed)
    table_len = 1 + 3 * tail[18] + 2 * sum(struct.unpack("<H", tail[20 + 3 * i:22 + 3 * i])[0]
                                           for i in range(tail[18]))
    at = 18 + table_len
    packed[at:at + 4] = struct.pack("<I", 1 << 20)
    put("ntx_bitcount_z.ntx", bytes(packed))
    # One symbol of length 2: the code is not complete and bit 1 leads nowhere.
    incomplete = (struct.pack("<HHHHHB3s", 259, 1, 1, 12, 0, 0x03, b"\0\0\0") + struct.pack("<I", 1) +
                  bytes([1]) + struct.pack("<BH", 1, 1) + struct.pack("<H", 5) + struct.pack("<I", 8) + b"\xFF")
    put("ntx_missing_child_z.ntx", incomplete)
    # A code of two symbols of length 8: more inner nodes than the pool holds.
    deep = (struct.pack("<HHHHHB3s", 259, 1, 1, 12, 0, 0x03, b"\0\0\0") + struct.pack("<I", 1) +
            bytes([1]) + struct.pack("<BH", 8, 2) + struct.pack("<HH", 5, 6) + struct.pack("<I", 8) + b"\x00")
    put("ntx_pool_z.ntx", deep)
    put("ntx_bad_format.ntx", ntx(259, w, h, 99, 0, body))
    put("ntx_dxt1.ntx", ntx(259, w, h, 26, 0, body))
    put("ntx_p4.ntx", ntx(259, w, h, 10, 0, body))
    put("ntx_big_palette.ntx", ntx(259, w, h, R5G6B5, 300, b"\0" * 1000))
    put("ntx_wide_palette.ntx", ntx(259, w, h, 36, 16, b"\0" * 200))
    put("ntx_truncated.ntx", ntx(259, w, h, A8R8G8B8, 0, body)[:-4])
    put("ntx_words_z.ntx", ntx(259, w, h, A8R8G8B8, 0, body, compressed=True, words=0x7FFFFFFF))


def main():
    global out_dir
    out_dir, seeds = fixture_arguments(__doc__)
    bmp_fixtures()
    tga_fixtures()
    jpeg_fixtures()
    png_fixtures()
    pvr_fixtures()
    ntx_fixtures()
    if seeds:
        os.makedirs(seeds, exist_ok=True)
        for name in written:
            with open(os.path.join(out_dir, name), "rb") as f:
                data = f.read()
            with open(os.path.join(seeds, name), "wb") as f:
                f.write(bytes([KIND[os.path.splitext(name)[1]]]) + data)


if __name__ == "__main__":
    main()
