"""The engine's chunk files, written byte by byte: a "BRIX" container of
tagged chunks, big-endian integers, strings as a signed 16-bit length and
UTF-8 bytes. Sprite sheets ("SPRT"), composite sprite sets ("COMP"), bitmap
fonts ("FONT") and the language file ("TEXT")."""

import struct


def s16(v):
    return struct.pack(">h", v)


def u16(v):
    return struct.pack(">H", v)


def u32(v):
    return struct.pack(">I", v)


def text(s):
    b = s.encode("utf-8")
    if len(b) > 32767:
        raise ValueError("text too long for the chunk format: %d bytes" % len(b))
    return s16(len(b)) + b


def chunk(tag, payload, size=None):
    """size: a size to write in place of the payload's (for damaged files)."""
    return tag + u32(len(payload) if size is None else size) + payload


def container(chunks, size=None):
    return b"BRIX" + u32(len(chunks) if size is None else size) + chunks


def sprite_sheet(image_name, sprites):
    """sprites: (name, x, y, w, h, pivot x, pivot y), every value within 16 bits."""
    body = text(image_name) + s16(len(sprites))
    for name, x, y, w, h, px, py in sprites:
        body += text(name) + b"".join(s16(v) for v in (x, y, w, h, px, py))
    return container(chunk(b"SPRT", u16(1) + body))


def composite_set(composites):
    """composites: (name, [(sprite name, x, y), ...])."""
    body = s16(1) + s16(len(composites))
    for name, parts in composites:
        body += text(name) + s16(len(parts))
        for sprite, x, y in parts:
            body += text(sprite) + s16(x) + s16(y)
    return container(chunk(b"COMP", body))


def bitmap_font(image_name, leading, tracking, glyphs):
    """glyphs: (UTF-16 code unit, x, y, w, h, baseline)."""
    body = text(image_name) + s16(leading) + s16(tracking) + s16(len(glyphs))
    for code, x, y, w, h, baseline in glyphs:
        body += u16(code) + b"".join(s16(v) for v in (x, y, w, h, baseline))
    return container(chunk(b"FONT", u16(1) + body))


def language_file(languages, ids, texts_by_language):
    """The language file: every language's texts in id order."""
    ldat = chunk(b"LDAT", s16(len(languages)) + b"".join(text(s) for s in languages))
    lids = chunk(b"LIDS", s16(len(ids)) + b"".join(text(s) for s in ids))
    groups = b"".join(chunk(b"TXGP", b"".join(text(t) for t in texts_by_language[lang])) for lang in languages)
    return container(chunk(b"TEXT", u16(1) + ldat + lids + groups))
