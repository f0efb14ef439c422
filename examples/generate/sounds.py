#!/usr/bin/env python3
"""Synthesises the sample game's sounds.

Usage: sounds.py OUT_DIR [--lame LAME]

Writes 16-bit mono 44100 Hz WAV files under OUT_DIR/sounds: knocks and
crashes for the three materials, the sling, the launch, the split, a pop for
the targets, a click and a short fanfare; and the title music as an MP3 made
by the lame encoder (a WAV beside it when no encoder is given).
"""

import math
import os
import random
import struct
import subprocess
import sys
import wave

RATE = 44100


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))


def envelope(n, attack, decay_rate):
    a = max(1, int(attack * RATE))
    return [min(1.0, i / a) * math.exp(-decay_rate * i / RATE) for i in range(n)]


def knock(freq, seconds, decay, noise, rng):
    """A struck body: a few decaying partials over a burst of noise."""
    n = int(seconds * RATE)
    env = envelope(n, 0.002, decay)
    partials = [(1.0, 1.0), (2.76, 0.5), (5.4, 0.25)]
    out = []
    for i in range(n):
        t = i / RATE
        tone = sum(a * math.sin(2 * math.pi * freq * k * t) for k, a in partials) / 1.75
        out.append(env[i] * ((1 - noise) * tone + noise * rng.uniform(-1, 1)))
    return out


def crash(freq, seconds, rng, pieces=7):
    """A break: several knocks of falling pieces, spread over the first third."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for p in range(pieces):
        start = int(rng.uniform(0, seconds / 3) * RATE)
        part = knock(freq * rng.uniform(0.8, 1.6), seconds - start / RATE, rng.uniform(12, 30), 0.5, rng)
        for i, s in enumerate(part):
            if start + i < n:
                out[start + i] += s * 0.35
    return out


def sweep(f0, f1, seconds, decay, shape=math.sin):
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        out.append(shape(phase) * math.exp(-decay * i / RATE) * min(1.0, i / 200))
    return out


def noise_whoosh(seconds, rng):
    n = int(seconds * RATE)
    out, low = [], 0.0
    for i in range(n):
        low += 0.08 * (rng.uniform(-1, 1) - low)
        t = i / n
        out.append(low * 2.5 * math.sin(math.pi * t))
    return out


def notes(melody, tempo, wave_shape):
    out = []
    beat = 60.0 / tempo
    for freq, beats in melody:
        n = int(beats * beat * RATE)
        for i in range(n):
            t = i / RATE
            env = min(1.0, i / 300) * math.exp(-3.0 * t)
            out.append(0.5 * env * wave_shape(2 * math.pi * freq * t) if freq else 0.0)
    return out


def triangle(phase):
    return 2 / math.pi * math.asin(math.sin(phase))


def note(name):
    semis = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    return 440.0 * 2 ** ((semis[name[0]] + 12 * (int(name[1]) - 4)) / 12)


def music():
    """Eight bars in C major, a melody over a bass, made to loop."""
    melody = [("E5", 1), ("G5", 1), ("C6", 2), ("B5", 1), ("G5", 1), ("A5", 2), ("F5", 1), ("A5", 1), ("G5", 2),
              ("E5", 1), ("D5", 1), ("C5", 2), ("E5", 1), ("G5", 1), ("C6", 2), ("D6", 1), ("B5", 1), ("C6", 2),
              ("A5", 1), ("F5", 1), ("G5", 2), ("D5", 1), ("E5", 1), ("C5", 2)]
    bass = [("C3", 4), ("F3", 4), ("G3", 4), ("C3", 4), ("C3", 4), ("G3", 4), ("F3", 4), ("C3", 4)]
    top = notes([(note(n), b) for n, b in melody], 150, triangle)
    low = notes([(note(n), b / 4) for n, b in bass for _ in range(4)], 150, math.sin)
    length = max(len(top), len(low))
    top += [0.0] * (length - len(top))
    low += [0.0] * (length - len(low))
    return [0.6 * a + 0.5 * b for a, b in zip(top, low)]


def main():
    args = sys.argv[1:]
    lame = None
    if "--lame" in args:
        i = args.index("--lame")
        lame = args[i + 1]
        del args[i:i + 2]
    if len(args) != 1:
        sys.exit("usage: sounds.py OUT_DIR [--lame LAME]")
    folder = os.path.join(args[0], "sounds")
    os.makedirs(folder, exist_ok=True)
    # A fixed seed: the same sounds on every build.
    rng = random.Random(26)
    effects = {
        "wood_hit": knock(180, 0.25, 25, 0.3, rng),
        "wood_break": crash(160, 0.6, rng),
        "stone_hit": knock(90, 0.3, 20, 0.45, rng),
        "stone_break": crash(80, 0.8, rng, 9),
        "ice_hit": knock(1200, 0.35, 14, 0.1, rng),
        "ice_break": crash(1500, 0.7, rng, 10),
        "target_pop": sweep(900, 180, 0.3, 9),
        "sling_stretch": sweep(140, 260, 0.35, 2, triangle),
        "launch": noise_whoosh(0.4, rng),
        "split": sweep(400, 1600, 0.2, 8, triangle),
        "click": knock(1800, 0.06, 60, 0.2, rng),
        "fanfare": notes([(note("C5"), 0.5), (note("E5"), 0.5), (note("G5"), 0.5), (note("C6"), 1.5)], 160,
                         triangle),
    }
    for name, samples in effects.items():
        write_wav(os.path.join(folder, name + ".wav"), samples)
    track = os.path.join(folder, "music.wav")
    write_wav(track, music())
    if lame:
        subprocess.run([lame, "--quiet", "-b", "96", "-m", "m", track, os.path.join(folder, "music.mp3")],
                       check=True)
        os.remove(track)


if __name__ == "__main__":
    main()
