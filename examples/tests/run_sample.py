#!/usr/bin/env python3
"""Runs the built program on the staged sample, as a player would start it.

Usage:
  run_sample.py play PROGRAM CONTENTCRYPT ENTRIES CONFIG SHOT REFERENCE
  run_sample.py bad PROGRAM CONTENTCRYPT ENTRIES SAMPLE_DIR
  run_sample.py saves PROGRAM CONTENTCRYPT ENTRIES CONFIG FAULT_LIBRARY
  run_sample.py sound PROGRAM ENTRIES CONFIG
  run_sample.py title-music PROGRAM ENTRIES CONFIG
  run_sample.py ground PROGRAM ENTRIES CONFIG
  run_sample.py small PROGRAM ENTRIES CONFIG FOLDER REFERENCE

play: the scripted player's test run (the configuration names the device),
twice. Checked: exit code 0 and no error box; the score and the broken
blocks in the saved highscores (decrypted by contentcrypt); the second
start reads what the first saved; the screenshot SHOT against REFERENCE.
bad: damaged content gives its clear error, never a crash.
saves: saves cut short by a full device and by the process killed while
writing (FAULT_LIBRARY, preloaded, makes the fault) leave the previous files
as they were, and the next start reads them.
sound: the game's mixed sound over the scripted level 1 reaches SDL's disk
driver, is not silence, and hardly ever (0.1% of samples) at full scale.
title-music: a player's start (no scripted player) with sound on: the music
is heard within the first 2 s the disk driver wrote; the run is then ended.
ground: the scripted level 1 in a 1280 x 1024 window (the configuration
names the device): the soil under the grass is one colour down to the
screen's foot, with no lighter row where the grass strip ends.
small: the scripted level 1 in a 400 x 300 window (the configuration names
the device), its picture written into FOLDER: its plates of one line in the
small font, lower than their corners, are one shade of their background
from top to foot, with no darker band where the corners overlapped; and
the picture matches REFERENCE.

Exits 77 (skipped) while the program lacks a Lua entry the sample calls
(ENTRIES is the program listing the registered names) or a device. With
BRIX_UPDATE_REFERENCE set, the run's picture becomes the reference.
"""

import array
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
# The host entries the sample's scripts call.
SAMPLE_ENTRIES = [
    "addPuffToTrajectory", "addToTrajectory", "captureScreen", "checkForLuaFile", "createBox", "createCircle",
    "drawBackgroundNative", "drawForegroundNative", "drawGameNative", "drawLine2D", "drawMenuParticlesInAdvance",
    "drawSlingScopeNative",
    "getCurrentLocale", "loadLevel", "loadLuaFile", "loadParticleFile", "print", "removeObject", "requestExit",
    "saveLuaFile", "setPhysicsEnabled", "setPhysicsSimulationScale", "setRenderState", "setRotation", "setSprite",
    "setTheme", "setTopLeft", "setVelocity", "setWorldScale", "startNewTrajectory",
]
# The picture is the level at rest before the first pull, which runs and
# builds draw alike to within a few steps of a channel (measured: at most 4,
# on no pixel more). A pixel differs when one channel differs by more than
# CHANNEL_TOLERANCE, which leaves room for another machine's rounding; the
# picture matches when no more than PIXEL_SHARE_TOLERANCE of its pixels
# differ: 96 of 800 x 600, while the sling moved by one pixel makes about
# 460 differ and the sling left out about 670.
CHANNEL_TOLERANCE = 16
PIXEL_SHARE_TOLERANCE = 0.0002
# The text of the engine's error boxes, which it writes to standard error
# when no person can answer them.
ERROR_BOXES = ("C++ Exception Generated!", "Error!")

failures = []
# What the engine cannot do yet, so that a check cannot be made: reported as
# a skip when nothing else failed.
gaps = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def skip_unless_entries(entries):
    listed = subprocess.run([entries], stdout=subprocess.PIPE, text=True, check=True).stdout
    # One entry a line, after its heading and a tab.
    listed = [line.split("\t")[-1] for line in listed.splitlines()]
    missing = [name for name in SAMPLE_ENTRIES if name not in listed]
    if missing:
        print("skipped: the program does not register %s yet" % ", ".join(missing))
        sys.exit(SKIP)


def run(program, argument, data_home, timeout=100, extra_env=None):
    env = dict(os.environ, XDG_DATA_HOME=data_home, BRIX_MSGBOX="ignore")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    env.update(extra_env or {})
    try:
        result = subprocess.run([program, argument], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, env=env, timeout=timeout, text=True, errors="replace")
    except subprocess.TimeoutExpired as e:
        failures.append("%s %s did not end within %d s" % (program, argument, timeout))
        # The output collected so far comes as bytes even in text mode.
        out = e.stdout or b""
        return -1, out.decode("utf-8", "replace") if isinstance(out, bytes) else out
    return result.returncode, result.stdout


def saved(contentcrypt, config, data_home, name):
    path = os.path.join(data_home, "brix", "sample", name)
    if not check(os.path.exists(path), "%s was not saved" % path):
        return ""
    out = path + ".plain"
    subprocess.run([contentcrypt, "decrypt", "--lua", "--key", "save", "--config", config, path, out], check=True)
    with open(out, encoding="utf-8", errors="replace") as f:
        return f.read()


def number_after(text, key):
    """The first number assigned to key in a saved Lua table."""
    match = re.search(r"(?:\b%s|\[\"%s\"\])\s*=\s*(-?[0-9.]+)" % (re.escape(key), re.escape(key)), text)
    return float(match.group(1)) if match else None


def compare_pictures(shot, reference):
    from PIL import Image, ImageChops

    marked = os.path.splitext(shot)[0] + "-difference.png"
    if os.path.exists(marked):
        os.remove(marked)
    if not check(os.path.exists(shot), "the run wrote no screenshot %s" % shot):
        return
    # A person who has looked at the run's picture makes it the reference.
    if os.environ.get("BRIX_UPDATE_REFERENCE"):
        os.makedirs(os.path.dirname(reference), exist_ok=True)
        shutil.copyfile(shot, reference)
        print("note: %s is now the reference %s" % (shot, reference))
        return
    if not check(os.path.exists(reference), "there is no reference picture %s; the run's picture is %s" %
                 (reference, shot)):
        return
    a = Image.open(shot).convert("RGB")
    b = Image.open(reference).convert("RGB")
    if not check(a.size == b.size, "screenshot %s is %s, the reference %s" % (shot, a.size, b.size)):
        return
    red, green, blue = ImageChops.difference(a, b).split()
    # The largest channel difference of each pixel, then the pixels beyond the tolerance.
    largest = ImageChops.lighter(ImageChops.lighter(red, green), blue)
    worst = largest.getextrema()[1]
    over = largest.point(lambda v: 255 if v > CHANNEL_TOLERANCE else 0)
    share = over.histogram()[255] / float(a.size[0] * a.size[1])
    print("picture: %.4f%% of the pixels differ by more than %d (largest difference %d)" %
          (share * 100, CHANNEL_TOLERANCE, worst))
    if not check(share <= PIXEL_SHARE_TOLERANCE, "screenshot %s differs from %s in %.4f%% of its pixels (at most %.4f%%)"
                 % (shot, reference, share * 100, PIXEL_SHARE_TOLERANCE * 100)):
        # Where they differ, for the person who looks into it.
        over.save(marked)
        print("note: the differing pixels are white in %s" % marked)


def no_error_box(log, what):
    for title in ERROR_BOXES:
        check(title not in log, "%s showed the box %r:\n%s" % (what, title, log))


def play(program, contentcrypt, config, shot, reference):
    data_home = tempfile.mkdtemp(prefix="sample-player-")
    try:
        if os.path.exists(shot):
            os.remove(shot)
        # The capture makes no folders: the configured one must be there.
        os.makedirs(os.path.dirname(shot), exist_ok=True)
        code, log = run(program, config, data_home)
        print(log)
        refused = re.search(r"([A-Za-z][\w .]*?) renderer not supported!", log)
        if refused:
            gaps.append("the program has no %s device yet" % refused.group(1))
            return
        check(code == 0, "the first run exited with %d" % code)
        no_error_box(log, "the first run")
        check("sample: start 1," in log, "the first run did not start with empty saves")
        highscores = saved(contentcrypt, config, data_home, "highscores.lua")
        score, broken = number_after(highscores, "score"), number_after(highscores, "blocksBroken")
        check(score is not None and score > 0, "no score above 0 in the highscores:\n" + highscores)
        check(broken is not None and broken >= 1, "no block broken in the highscores:\n" + highscores)
        compare_pictures(shot, reference)

        code, log = run(program, config, data_home)
        check(code == 0, "the second run exited with %d" % code)
        check(re.search(r"sample: start 2, [1-9]\d* highscores", log) is not None,
              "the second run did not read the first run's settings and highscores:\n" + log)
    finally:
        shutil.rmtree(data_home, ignore_errors=True)


def bad(program, contentcrypt, sample_dir):
    work = tempfile.mkdtemp(prefix="sample-bad-")
    try:
        def copy_with(replace):
            folder = os.path.join(work, "content")
            shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(os.path.join(sample_dir, "data"), os.path.join(folder, "data"))
            with open(os.path.join(sample_dir, "config-test-gl2.lua"), encoding="utf-8") as f:
                config = f.read().replace('datapath = "%s/"' % sample_dir, 'datapath = "%s/"' % folder)
            with open(os.path.join(folder, "config.lua"), "w", encoding="utf-8") as f:
                f.write(config)
            for name, data in replace.items():
                with open(os.path.join(folder, "data", name), "wb") as f:
                    f.write(data)
            return os.path.join(folder, "config.lua")

        def encrypted(text, config):
            plain, sealed = os.path.join(work, "plain.lua"), os.path.join(work, "sealed.lua")
            with open(plain, "w", encoding="utf-8") as f:
                f.write(text)
            subprocess.run([contentcrypt, "encrypt", "--config", config, plain, sealed], check=True)
            with open(sealed, "rb") as f:
                return f.read()

        with open(os.path.join(sample_dir, "data", "images", "blocks.spr"), "rb") as f:
            sheet = f.read()
        config = os.path.join(sample_dir, "config.lua")
        broken_script = encrypted("function update(dt)\n  x = = 1\nend\n", config)
        cases = [
            # (what, the content's replaced files or None for no content, expected exit, texts the log must hold)
            ("a missing configuration", None, "nonzero", ["config.lua"]),
            ("a level that fails to decrypt", {"levels/level1.lua": b"x" * 40}, "zero",
             ["Unable to load level.", "sample: level level1 did not load"]),
            # Lua's message names the file and the line.
            ("a script with a syntax error", {"scripts/gamelogic.lua": broken_script}, "nonzero",
             ["gamelogic.lua", ":2: unexpected symbol"]),
            ("a sprite sheet cut short", {"images/blocks.spr": sheet[:40]}, "nonzero", ["blocks.spr"]),
        ]
        for what, replace, exit_kind, texts in cases:
            start = copy_with(replace) if replace is not None else os.path.join(work, "config.lua")
            code, log = run(program, start, os.path.join(work, "player"))
            print("== %s: exit %d\n%s" % (what, code, log))
            # A crash ends by a signal (negative) or with the sanitizers' report.
            check(code >= 0 and "AddressSanitizer" not in log and "runtime error" not in log,
                  "%s crashed (exit %d)" % (what, code))
            check((code == 0) == (exit_kind == "zero"), "%s exited with %d" % (what, code))
            for text in texts:
                check(text in log, "%s: the log does not say %r" % (what, text))
    finally:
        shutil.rmtree(work, ignore_errors=True)


# What the sample keeps in the per-user folder.
PLAYER_FILES = ("settings.lua", "highscores.lua", "bi_data.lua")
# The preloaded library faults the writes to the names the game's saves are
# written under before their rename.
FAULT_SUFFIX = ".lua.tmp"
SOUNDLESS = "sample: playing without sound"


def player_files(data_home):
    folder = os.path.join(data_home, "brix", "sample")
    files = {}
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not name.endswith(".plain"):
            with open(os.path.join(folder, name), "rb") as f:
                files[name] = f.read()
    return files


def faulty_run(program, config, data_home, fault_library, fault):
    env = {"LD_PRELOAD": fault_library, "BRIX_SAVE_FAULT": fault, "BRIX_SAVE_FAULT_SUFFIX": FAULT_SUFFIX}
    # The sanitizer build's runtime would otherwise insist on being loaded first.
    asan = os.environ.get("ASAN_OPTIONS")
    env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "verify_asan_link_order=0"
    return run(program, config, data_home, extra_env=env)


def saves(program, contentcrypt, config, fault_library):
    data_home = tempfile.mkdtemp(prefix="sample-saves-")
    try:
        code, log = run(program, config, data_home)
        print("== the first run: exit %d\n%s" % (code, log))
        if not check(code == 0 and "sample: start 1," in log, "the first run did not play from empty saves"):
            return
        check(SOUNDLESS not in log, "the first run had no sound:\n" + log)
        previous = player_files(data_home)
        check(sorted(previous) == sorted(PLAYER_FILES), "the first run saved %s" % sorted(previous))
        previous_text = {name: saved(contentcrypt, config, data_home, name) for name in PLAYER_FILES}

        cases = [
            # (fault, what it stands for, the expected exit, texts the log must hold)
            ("nospace", "a full device", 0,
             ["sample: could not save highscores.lua: ", "Saving settings.lua failed: Failed to write"]),
            # Killed in the first save, at the end of the level.
            ("kill", "the process killed while writing", -signal.SIGKILL, []),
        ]
        for fault, what, expected_exit, texts in cases:
            code, log = faulty_run(program, config, data_home, fault_library, fault)
            print("== %s: exit %d\n%s" % (what, code, log))
            check(code == expected_exit, "with %s the program exited with %d, not %d" % (what, code, expected_exit))
            no_error_box(log, "the run with %s" % what)
            check(SOUNDLESS not in log, "the run with %s had no sound" % what)
            # Every run starts from the first run's files: a fault before this
            # one left them as they were.
            check(re.search(r"sample: start 2, [1-9]\d* highscores", log) is not None,
                  "the run with %s did not read the first run's files" % what)
            for text in texts:
                check(text in log, "with %s the log does not say %r" % (what, text))
            files = player_files(data_home)
            leftovers = sorted(name for name in files if name.endswith(FAULT_SUFFIX))
            # A failed save removes its temporary file; a killed one cannot.
            check(bool(leftovers) == (fault == "kill"),
                  "after the run with %s the folder holds the temporary files %s" % (what, leftovers))
            for name in PLAYER_FILES:
                check(files.get(name) == previous[name], "the run with %s changed %s" % (what, name))
                check(saved(contentcrypt, config, data_home, name) == previous_text[name],
                      "after the run with %s, %s does not decrypt to what the first run saved" % (what, name))

        # The leftover of the killed save is no save: the next start ignores
        # it, and its own saves replace it.
        code, log = run(program, config, data_home)
        print("== the run after the faults: exit %d\n%s" % (code, log))
        check(code == 0, "the run after the faults exited with %d" % code)
        no_error_box(log, "the run after the faults")
        check(re.search(r"sample: start 2, [1-9]\d* highscores", log) is not None,
              "the run after the faults did not read the first run's files:\n" + log)
        files = player_files(data_home)
        check(not any(name.endswith(FAULT_SUFFIX) for name in files), "the temporary files stayed: %s" % sorted(files))
        check(number_after(saved(contentcrypt, config, data_home, "settings.lua"), "runs") == 2,
              "the run after the faults did not save its settings")
    finally:
        shutil.rmtree(data_home, ignore_errors=True)


def sound(program, config):
    data_home = tempfile.mkdtemp(prefix="sample-sound-")
    try:
        output = os.path.join(data_home, "sound.raw")
        code, log = run(program, config, data_home, extra_env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": output})
        print(log)
        check(code == 0, "the run exited with %d" % code)
        no_error_box(log, "the run")
        check(SOUNDLESS not in log, "the game played without sound:\n" + log)
        data = b""
        if check(os.path.exists(output), "the disk driver wrote no %s" % output):
            with open(output, "rb") as f:
                data = f.read()
        # Signed 16-bit samples: silence is zeros.
        check(data.count(0) < len(data) * 0.9, "the game's %d bytes of sound are (nearly) silence" % len(data))
        # Impacts together must leave headroom: hardly a sample at full scale.
        samples = array.array("h", data[:len(data) // 2 * 2])
        if sys.byteorder == "big":
            samples.byteswap()
        full = sum(1 for v in samples if v >= 32767 or v <= -32767)
        check(full <= len(samples) * 0.001, "%d of %d samples (%.3f%%) are at full scale" %
              (full, len(samples), 100.0 * full / max(1, len(samples))))
    finally:
        shutil.rmtree(data_home, ignore_errors=True)


# The disk driver's format: 44100 frames a second of two signed 16-bit samples.
BYTES_PER_SECOND = 44100 * 2 * 2


def title_music(program, config):
    data_home = tempfile.mkdtemp(prefix="sample-title-")
    try:
        output = os.path.join(data_home, "sound.raw")
        env = dict(os.environ, XDG_DATA_HOME=data_home, BRIX_MSGBOX="ignore", SDL_AUDIODRIVER="disk",
                   SDL_DISKAUDIOFILE=output)
        game = subprocess.Popen([program, config], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, env=env)
        # The driver writes at the pace of playback: wait for 2 s of it
        # (a slow start under the sanitizers only delays the first bytes).
        waited = 0.0
        while waited < 60 and game.poll() is None:
            if os.path.exists(output) and os.path.getsize(output) >= 2 * BYTES_PER_SECOND:
                break
            time.sleep(0.1)
            waited += 0.1
        game.terminate()
        try:
            log = game.communicate(timeout=20)[0].decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            game.kill()
            log = game.communicate()[0].decode("utf-8", "replace")
        no_error_box(log, "the run")
        check(SOUNDLESS not in log, "the game played without sound:\n" + log)
        data = b""
        if os.path.exists(output):
            with open(output, "rb") as f:
                data = f.read(2 * BYTES_PER_SECOND)
        check(len(data) == 2 * BYTES_PER_SECOND, "the disk driver wrote %d bytes in %.0f s" % (len(data), waited))
        check(data.count(0) < len(data) * 0.9, "the first 2 s of sound on the title are (nearly) silence:\n" + log)
    finally:
        shutil.rmtree(data_home, ignore_errors=True)


def still_in_window(program, config, size, folder, work):
    """The scripted level 1 at rest in a window of a size (the configuration
    names the device), its picture written into folder: the picture, or
    None when the run failed or the device is missing."""
    from PIL import Image

    os.makedirs(folder, exist_ok=True)
    shot = os.path.join(folder, "level1-still.png")
    if os.path.exists(shot):
        os.remove(shot)
    with open(config, encoding="utf-8") as f:
        text = f.read()
    start = os.path.join(work, "config.lua")
    with open(start, "w", encoding="utf-8") as f:
        f.write(text + "\nwidth = %d\nheight = %d\ndeviceModel = \"test %s\"\n" % (size + (folder,)))
    code, log = run(program, start, os.path.join(work, "player"))
    print(log)
    refused = re.search(r"([A-Za-z][\w .]*?) renderer not supported!", log)
    if refused:
        gaps.append("the program has no %s device yet" % refused.group(1))
        return None
    check(code == 0, "the run exited with %d" % code)
    no_error_box(log, "the run")
    if not check(os.path.exists(shot), "the run wrote no screenshot %s" % shot):
        return None
    picture = Image.open(shot).convert("RGB")
    if not check(picture.size == size, "the screenshot is %s, not %s" % (picture.size, size)):
        return None
    return picture


# The window of the ground check, where the world is drawn 1.6 times its
# size; the ground line lies a sixth of the height above the foot, the
# grass strip's soil starts 6 of its texels below it.
GROUND_WINDOW = (1280, 1024)
WORLD_SCALE = 1.6
SOIL = (110, 80, 46)
# Left of the sling and above the plate of the scripted player's sign.
SOIL_COLUMNS = range(0, 100)
SOIL_ROWS = range(int(GROUND_WINDOW[1] * 5 / 6 + 7 * WORLD_SCALE) + 1, 960)
SOIL_TOLERANCE = 6


def ground(program, config):
    work = tempfile.mkdtemp(prefix="sample-ground-")
    try:
        picture = still_in_window(program, config, GROUND_WINDOW, work, work)
        if picture is None:
            return
        pixels = picture.load()
        rows = {}
        for y in SOIL_ROWS:
            for x in SOIL_COLUMNS:
                if max(abs(a - b) for a, b in zip(pixels[x, y], SOIL)) > SOIL_TOLERANCE:
                    rows.setdefault(y, pixels[x, y])
        check(not rows, "rows of the soil that are not its colour %s: %s" %
              (SOIL, ", ".join("%d %s" % (y, rows[y]) for y in sorted(rows))))
    finally:
        shutil.rmtree(work, ignore_errors=True)


# The smallest window the menus are laid out for, and two plates of one
# line in the small font there (24 high, 8 lower than their two corners):
# the score's at the top left, the targets' at the foot on the soil. Their
# rows are checked down columns inside the plates' edges, beside the text.
SMALL_WINDOW = (400, 300)
SMALL_PLATES = (("the score's plate", range(12, 15), range(15, 30)),
                ("the targets' plate", range(386, 389), range(274, 289)))
SHADE_TOLERANCE = 6


def small(program, config, folder, reference):
    work = tempfile.mkdtemp(prefix="sample-small-")
    try:
        picture = still_in_window(program, config, SMALL_WINDOW, folder, work)
        if picture is None:
            return
        pixels = picture.load()
        for what, columns, rows in SMALL_PLATES:
            for x in columns:
                shades = [pixels[x, y] for y in rows]
                spread = max(max(c) - min(c) for c in zip(*shades))
                check(spread <= SHADE_TOLERANCE, "%s is not one shade down column %d (rows %d to %d): %s" %
                      (what, x, rows[0], rows[-1], ", ".join("%d %s" % (y, pixels[x, y]) for y in rows)))
        compare_pictures(os.path.join(folder, "level1-still.png"), reference)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    modes = ("play", "bad", "saves", "sound", "title-music", "ground", "small")
    if len(sys.argv) < 2 or sys.argv[1] not in modes:
        sys.exit(__doc__)
    if sys.argv[1] == "play" and len(sys.argv) == 8:
        program, contentcrypt, entries, config, shot, reference = sys.argv[2:]
        skip_unless_entries(entries)
        play(program, contentcrypt, config, shot, reference)
    elif sys.argv[1] == "bad" and len(sys.argv) == 6:
        program, contentcrypt, entries, sample_dir = sys.argv[2:]
        skip_unless_entries(entries)
        bad(program, contentcrypt, sample_dir)
    elif sys.argv[1] == "saves" and len(sys.argv) == 7:
        program, contentcrypt, entries, config, fault_library = sys.argv[2:]
        skip_unless_entries(entries)
        saves(program, contentcrypt, config, fault_library)
    elif sys.argv[1] == "sound" and len(sys.argv) == 5:
        program, entries, config = sys.argv[2:]
        skip_unless_entries(entries)
        sound(program, config)
    elif sys.argv[1] == "title-music" and len(sys.argv) == 5:
        program, entries, config = sys.argv[2:]
        skip_unless_entries(entries)
        title_music(program, config)
    elif sys.argv[1] == "ground" and len(sys.argv) == 5:
        program, entries, config = sys.argv[2:]
        skip_unless_entries(entries)
        ground(program, config)
    elif sys.argv[1] == "small" and len(sys.argv) == 7:
        program, entries, config, folder, reference = sys.argv[2:]
        skip_unless_entries(entries)
        small(program, config, folder, reference)
    else:
        sys.exit(__doc__)
    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        sys.exit(1)
    if gaps:
        print("skipped: " + "; ".join(gaps))
        sys.exit(SKIP)


if __name__ == "__main__":
    main()
