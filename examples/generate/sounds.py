#!/usr/bin/env python3
"""Synthesises the sample game's sounds.

Usage: sounds.py OUT_DIR [--lame LAME]

Writes 16-bit mono 44100 Hz WAV files under OUT_DIR/sounds: knocks and
crashes for the three materials, the sling, the launch, the split, a pop for
the targets, a click and a short fanfare; and the title music as an MP3 made
by the lame encoder (a WAV beside it when no encoder is given).
"""

import array
import math
import os
import random
import subprocess
import sys
import wave

RATE = 44100


def write_wav(path, samples):
    data = array.array("h", (int(max(-1.0, min(1.0, s)) * 32000) for s in samples))
    if sys.byteorder != "little":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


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


# The title music: a piece of six eight-bar sections over changing harmony,
# long enough that a player hears it whole only every minute and a half.
# Its melodies are drawn from a seeded generator within the chords; the
# returning sections vary the first one's tune. Beats are whole samples, so
# every note starts on the sample it is due and the loop point is seamless.
TEMPO = 140
BEAT = RATE * 60 // TEMPO
CHORDS = {"C": (0, 4, 7), "Dm": (2, 5, 9), "Em": (4, 7, 11), "F": (5, 9, 0), "G": (7, 11, 2), "Am": (9, 0, 4),
          "E": (4, 8, 11), "G7": (7, 11, 2, 5)}
MAJOR = (0, 2, 4, 5, 7, 9, 11)
MINOR = (0, 2, 3, 5, 7, 8, 11)  # harmonic minor: the raised seventh of the dominant's chord
# Rhythms of one bar, in beats; a negative length is a rest.
RHYTHMS = [(1, 1, 2), (1, 1, 1, 1), (2, 1, 1), (0.5, 0.5, 1, 2), (1.5, 0.5, 2), (1, 0.5, 0.5, 1, 1),
           (1, 1, 1, -1), (0.5, 0.5, 0.5, 0.5, 2)]
CADENCE = [(2, 2), (3, 1), (4,)]
LOW, HIGH = 67, 88  # the melody's range (MIDI numbers)


def frequency(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def in_range_of(pitch_classes, low, high):
    return [m for m in range(low, high + 1) if m % 12 in pitch_classes]


def melody(progression, scale, rng, base=None, variation=0.0):
    """Notes (midi or None, beats) for the bars: chord tones on the strong beats,
    steps of the scale between; a base melody is varied note by note instead."""
    if base is not None:
        out = []
        for bar, (chord, notes_of_bar) in enumerate(zip(progression, base)):
            tones = in_range_of(CHORDS[chord], LOW, HIGH)
            steps = in_range_of(scale, LOW, HIGH)
            varied, at = [], 0.0
            for k, (pitch, beats) in enumerate(notes_of_bar):
                last = k == len(notes_of_bar) - 1 and bar % 4 == 3
                strong = at == int(at) and int(at) % 2 == 0
                at += beats
                if pitch is not None and not last and rng.random() < variation:
                    near = [m for m in (tones if strong else steps) if 0 < abs(m - pitch) <= 4]
                    pitch = rng.choice(near) if near else pitch
                if pitch is not None and (strong or last) and pitch % 12 not in CHORDS[chord]:
                    # Where the harmony changed under the tune, its strong notes follow.
                    pitch = min(tones, key=lambda m: abs(m - pitch))
                if pitch is not None and k + 1 < len(notes_of_bar) and beats >= 2 and rng.random() < variation / 2:
                    # A held note becomes two, the second a step away.
                    step = rng.choice([m for m in steps if 0 < abs(m - pitch) <= 2] or [pitch])
                    varied += [(pitch, beats / 2), (step, beats / 2)]
                    continue
                varied.append((pitch, beats))
            out.append(varied)
        return out
    out = []
    pitch = rng.choice(in_range_of(CHORDS[progression[0]], 74, 81))
    for bar, chord in enumerate(progression):
        tones = in_range_of(CHORDS[chord], LOW, HIGH)
        steps = in_range_of(scale, LOW, HIGH)
        rhythm = rng.choice(CADENCE) if bar % 4 == 3 else rng.choice(RHYTHMS)
        notes_of_bar, at = [], 0.0
        for k, beats in enumerate(rhythm):
            if beats < 0:
                notes_of_bar.append((None, -beats))
                at -= beats
                continue
            if bar % 4 == 3 and k == len(rhythm) - 1:
                # A phrase ends on its chord's root.
                pitch = min((m for m in tones if m % 12 == CHORDS[chord][0]), key=lambda m: abs(m - pitch))
            elif at == int(at) and int(at) % 2 == 0:
                choices = sorted(tones, key=lambda m: abs(m - pitch))[:3]
                pitch = min(choices, key=lambda m: abs(m - pitch)) if bar % 4 == 3 else rng.choice(choices)
            else:
                i = min(range(len(steps)), key=lambda j: abs(steps[j] - pitch))
                i = max(0, min(len(steps) - 1, i + rng.choice((-2, -1, -1, 1, 1, 2))))
                pitch = steps[i]
            notes_of_bar.append((pitch, beats))
            at += beats
        out.append(notes_of_bar)
    return out


class Voice:
    """Renders each distinct note once and adds it wherever it sounds."""

    def __init__(self, shape, decay, attack=300):
        self.shape, self.decay, self.attack, self.cache = shape, decay, attack, {}

    def render(self, midi, n):
        key = (midi, n)
        if key not in self.cache:
            w = 2 * math.pi * frequency(midi) / RATE
            self.cache[key] = [min(1.0, i / self.attack) * math.exp(-self.decay * i / RATE) *
                               min(1.0, (n - i) / 200) * self.shape(w * i) for i in range(n)]
        return self.cache[key]

    def add(self, out, start, midi, beats, level):
        n = int(beats * BEAT)
        part = self.render(midi, n)
        out[start:start + n] = [a + level * b for a, b in zip(out[start:start + n], part)]


def tick(n, rng):
    """A soft off-beat tick: a short burst of bright noise."""
    last, out = 0.0, []
    for i in range(n):
        x = rng.uniform(-1, 1)
        out.append((x - last) * math.exp(-60.0 * i / RATE))
        last = x
    return out


SECTIONS = [
    # name, progression (a chord a bar), scale, tonic, melody source, variation, accompaniment
    ("A", ["C", "G", "Am", "F", "C", "G", "F", "C"], MAJOR, 0, "A", 0.0, "plain"),
    ("B", ["F", "G", "Em", "Am", "Dm", "G", "C", "C"], MAJOR, 0, "B", 0.0, "arpeggio"),
    ("A2", ["C", "G", "Am", "F", "C", "G", "F", "C"], MAJOR, 0, "A", 0.35, "arpeggio"),
    ("C", ["Am", "F", "C", "G", "Am", "Dm", "E", "E"], MINOR, 9, "C", 0.0, "walking"),
    ("B2", ["F", "G", "Em", "Am", "Dm", "G", "C", "C"], MAJOR, 0, "B", 0.5, "ticks"),
    ("A3", ["C", "G", "Am", "F", "C", "F", "G", "G7"], MAJOR, 0, "A", 0.6, "ticks"),
]


def music():
    rng = random.Random(51)
    bars = sum(len(s[1]) for s in SECTIONS)
    out = [0.0] * (bars * 4 * BEAT)
    lead = Voice(triangle, 3.0)
    bass = Voice(math.sin, 2.0)
    arp = Voice(math.sin, 6.0, 100)
    ticks = [tick(BEAT // 4, rng) for _ in range(4)]
    tunes = {}
    bar_start = 0
    for name, progression, scale, tonic, source, variation, accompaniment in SECTIONS:
        scale = tuple((tonic + d) % 12 for d in scale) if tonic else scale
        if source not in tunes:
            tunes[source] = melody(progression, scale, rng)
            tune = tunes[source]
        else:
            tune = melody(progression, scale, rng, tunes[source], variation)
        for bar, chord in enumerate(progression):
            start = bar_start + bar * 4 * BEAT
            at = start
            for pitch, beats in tune[bar]:
                if pitch is not None:
                    lead.add(out, at, pitch, beats, 0.30)
                at += int(beats * BEAT)
            root = CHORDS[chord][0]
            low = 36 + root if root < 7 else 24 + root
            if accompaniment == "walking":
                line = [low, low + 7, low + 12, low + 7]
            elif bar % 2:
                line = [low, low + 7, low, low + 7]
            else:
                line = [low, low, low + 7, low + 12]
            for beat, pitch in enumerate(line):
                bass.add(out, start + beat * BEAT, pitch, 1, 0.28)
            if accompaniment in ("arpeggio", "ticks"):
                tones = in_range_of(CHORDS[chord], 60, 76)
                pattern = tones[:4] + tones[1:4][::-1] if len(tones) >= 4 else tones * 3
                for eighth in range(8):
                    arp.add(out, start + eighth * BEAT // 2, pattern[eighth % len(pattern)], 0.5, 0.10)
            if accompaniment == "ticks":
                for beat in range(4):
                    t = ticks[(bar + beat) % 4]
                    p = start + beat * BEAT + BEAT // 2
                    out[p:p + len(t)] = [a + 0.05 * b for a, b in zip(out[p:p + len(t)], t)]
        bar_start += len(progression) * 4 * BEAT
    return out


# Each sound's peak in 16-bit units. The loudest moment of play is the music
# with three breaks (their track's limit), three hits and a launch and a split
# at once; at the scripts' levels (music 0.45; breaks 0.9, launch and split
# 0.8, hits at most 1, on tracks at 0.5) their peaks add up to 31,940, under
# full scale even where they coincide. The target's pop is its hit and its
# break.
PEAKS = {
    "music": 11200,
    "wood_break": 8000, "stone_break": 8000, "ice_break": 8000, "target_pop": 7000,
    "wood_hit": 7000, "stone_hit": 7000, "ice_hit": 7000,
    "launch": 7000, "split": 7000,
    "sling_stretch": 12000, "click": 10000, "fanfare": 14000,
}


def normalised(samples, peak):
    top = max(abs(s) for s in samples)
    return [s * peak / 32000 / top for s in samples]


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
        write_wav(os.path.join(folder, name + ".wav"), normalised(samples, PEAKS[name]))
    track = os.path.join(folder, "music.wav")
    write_wav(track, normalised(music(), PEAKS["music"]))
    if lame:
        subprocess.run([lame, "--quiet", "-b", "64", "-m", "m", track, os.path.join(folder, "music.mp3")],
                       check=True)
        os.remove(track)


if __name__ == "__main__":
    main()
