#!/usr/bin/env python3
"""Writes the audio test fixtures into a folder.

Usage: make_fixtures.py OUT_DIR [--seeds SEED_DIR]

WAV files are written byte by byte with struct: a sine and a ramp in each of
the four PCM layouts, and headers broken in the ways a damaged or foreign file
is. MP3 files are encoded from WAVs by lame. Ramp data bytes are
(k * 7 + 3) % 256 for data byte k, so that tests can recompute them and find
a skipped or repeated stretch. With --seeds, fuzzer seeds go to
SEED_DIR/audio_wav (one selector byte, then the file) and SEED_DIR/audio_mp3.
"""

import math
import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fixture_arguments import fixture_arguments  # noqa: E402

out_dir = None
written = {}


def put(name, data):
    with open(os.path.join(out_dir, name), "wb") as f:
        f.write(data)
    written[name] = data


def chunk(cid, body, size=None, pad=True):
    pad = b"\0" if len(body) % 2 and pad else b""
    return cid + struct.pack("<I", len(body) if size is None else size) + body + pad


def fmt_body(channels, bits, rate, tag=1, extra=b""):
    align = channels * bits // 8
    return struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits) + extra


def riff(*chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wav(channels, bits, rate, data):
    return riff(chunk(b"fmt ", fmt_body(channels, bits, rate)), chunk(b"data", data))


def ramp_bytes(count):
    return bytes((k * 7 + 3) % 256 for k in range(count))


def sine_samples(channels, bits, rate, frequency, seconds, amplitude):
    frames = int(rate * seconds)
    out = bytearray()
    for i in range(frames):
        v = math.sin(2 * math.pi * frequency * i / rate)
        for _ in range(channels):
            if bits == 16:
                out += struct.pack("<h", int(round(v * amplitude)))
            else:
                out.append(128 + int(round(v * amplitude / 256)))
    return bytes(out)


def sweep_samples(rate, seconds, amplitude):
    out = bytearray()
    phase = 0.0
    for i in range(int(rate * seconds)):
        phase += 2 * math.pi * (300 + 40 * (i % rate) / rate) / rate
        out += struct.pack("<hh", int(amplitude * math.sin(phase)), int(amplitude * math.sin(1.5 * phase)))
    return bytes(out)


def main():
    global out_dir
    out_dir, seeds = fixture_arguments(__doc__)

    for channels in (1, 2):
        for bits in (8, 16):
            rate = 22050
            tag = "%dch%d" % (channels, bits)
            put("sine_%s.wav" % tag, wav(channels, bits, rate, sine_samples(channels, bits, rate, 1000, 0.1, 16000)))
            put("ramp_%s.wav" % tag, wav(channels, bits, rate, ramp_bytes(4410)))

    fmt16 = chunk(b"fmt ", fmt_body(1, 16, 22050))
    data100 = chunk(b"data", ramp_bytes(100))
    # A further chunk between "fmt " and "data", and one of odd size whose pad
    # byte must be skipped.
    put("extra_chunk.wav", riff(fmt16, chunk(b"LIST", b"INFOtext"), data100))
    put("odd_chunk.wav", riff(fmt16, chunk(b"note", b"abcde"), data100))
    # An odd chunk followed by its pad byte and one whose next chunk starts
    # right after it, both read: an odd "fmt " and an odd "LIST" before "data".
    for pad, tag in ((True, "pad"), (False, "nopad")):
        fmt127 = chunk(b"fmt ", fmt_body(1, 16, 22050, extra=bytes(111)), pad=pad)
        put("fmt127_%s.wav" % tag, riff(fmt127, data100))
        put("odd_list_%s.wav" % tag, riff(fmt16, chunk(b"LIST", b"INFOtexts", pad=pad), data100))
    # "fmt " with more than its 16 used bytes.
    put("fmt150.wav", riff(chunk(b"fmt ", fmt_body(1, 16, 22050, extra=bytes(134))), data100))
    put("fmt10.wav", riff(chunk(b"fmt ", fmt_body(1, 16, 22050)[:10]), data100))
    put("short_riff.wav", b"RIFF\x04\0\0\0")
    put("cut_chunk_header.wav", riff()[:12] + b"fmt ")
    put("not_riff.wav", b"RIFX" + struct.pack("<I", 4) + b"WAVE")
    put("tag3.wav", riff(chunk(b"fmt ", fmt_body(1, 32, 22050, tag=3)), data100))
    put("data_first.wav", riff(data100, fmt16))
    put("huge_data.wav", riff(fmt16, chunk(b"data", ramp_bytes(100), size=0xFFFFFFF0)))
    put("no_data.wav", riff(fmt16, chunk(b"LIST", b"INFO")))
    # A name without a known extension holds raw bytes; a known one that is
    # not a sound is refused.
    put("ramp.pcm", ramp_bytes(4410))
    put("sound.png", ramp_bytes(100))
    put("channels3.wav", riff(chunk(b"fmt ", fmt_body(3, 16, 22050)), data100))
    put("bits24.wav", riff(chunk(b"fmt ", fmt_body(1, 24, 22050)), data100))
    put("rate0.wav", riff(chunk(b"fmt ", fmt_body(1, 16, 0)), data100))

    # MP3s by lame from a sine, stereo and mono.
    lame = shutil.which("lame")
    if not lame:
        sys.exit("lame is missing (tools/install-deps.sh installs it)")
    for channels, name in ((2, "sine_stereo"), (1, "sine_mono")):
        source = os.path.join(out_dir, name + "_source.wav")
        with open(source, "wb") as f:
            f.write(wav(channels, 16, 44100, sine_samples(channels, 16, 44100, 440, 0.5, 12000)))
        target = os.path.join(out_dir, name + ".mp3")
        subprocess.run([lame, "--quiet", "-b", "128", source, target], check=True)
        with open(target, "rb") as f:
            written[name + ".mp3"] = f.read()
    # 12 s to read with cursors seconds apart: a sine whose pitch changes, so
    # that a position off by a sample shows.
    source = os.path.join(out_dir, "long_stereo_source.wav")
    with open(source, "wb") as f:
        f.write(wav(2, 16, 44100, sweep_samples(44100, 12.0, 9000)))
    subprocess.run([lame, "--quiet", "-b", "128", source, os.path.join(out_dir, "long_stereo.mp3")], check=True)
    os.remove(source)
    put("garbage.mp3", bytes(range(256)) * 8)
    put("empty.mp3", b"")

    if seeds:
        wav_dir = os.path.join(seeds, "audio_wav")
        mp3_dir = os.path.join(seeds, "audio_mp3")
        os.makedirs(wav_dir, exist_ok=True)
        os.makedirs(mp3_dir, exist_ok=True)
        for name, data in written.items():
            if name.endswith(".wav") and len(data) < 2000:
                with open(os.path.join(wav_dir, name), "wb") as f:
                    f.write(b"\0" + data)
        with open(os.path.join(wav_dir, "raw_stereo16"), "wb") as f:
            f.write(b"\x03" + ramp_bytes(64))
        with open(os.path.join(mp3_dir, "sine_mono.mp3"), "wb") as f:
            f.write(written["sine_mono.mp3"][:4000])


main()
