#!/usr/bin/env python3
"""Runs the smallest complete game, and README's recipe as it is written.

Usage:
  run_minimal.py game PROGRAM STAGED_DIR DEVICE
  run_minimal.py recipe SOURCE_DIR BUILD_DIR

game: the staged game on one device ("gl2", "gl1"), in its test mode
(deviceModel "test": its level's crate falls onto the ground, a shot is
fired at it once it lies still, the window is resized after the hit, and the
game quits), its sound going to SDL's disk driver. Checked: exit code 0, no
error box and no line of the log that reads as a fault, the crate fell from
the top onto the ground, every function the game defines for the engine to
call was called (the contacts through the level, the resize, the play time
at exit), the sound reached the driver (not silence), and the player's
settings were saved at exit.
recipe: the indented block after the line "<!-- recipe -->" in SOURCE_DIR's
README.md, line by line with bash, in a scratch copy of the tree whose
build/ holds the built programs of BUILD_DIR; every line but the last must
succeed, and the last starts the game, which must start without an error
box and let its first crate fall onto the ground; it is then ended.

Exits 77 (skipped) when the device is refused by this machine's driver.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
ERROR_BOXES = ("C++ Exception Generated!", "Error!")
# The first crate is dropped at y 2 and comes to rest on the ground, whose
# top is at 27: its centre is one unit above it.
LANDED = re.compile(r"crates: crate1 landed at y (-?[0-9.]+)")
RESTING_Y = (25.5, 26.5)
LIMIT_SECONDS = 120

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def environment(data_home):
    env = dict(os.environ, XDG_DATA_HOME=data_home, BRIX_MSGBOX="ignore")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    return env


# Lines of the engine's log that tell of a fault: a failure it only logged
# (a callback that failed at exit, a level that did not load, a save that
# failed) would otherwise pass unseen.
FAULT = re.compile(r"failed|error|unable|exception|missing", re.IGNORECASE)
# What the game prints from each function the engine calls in a test run.
CALLBACKS = (
    ("updateValues", re.compile(r"crates: start 1\n")),
    ("blockCollision, crate on the ground", re.compile(r"crates: (crate1 and ground|ground and crate1) met\n")),
    ("projectileCollision, the shot on the crate", re.compile(r"crates: shot1 hit crate1, damage [0-9.]+")),
    ("resolutionChanged", re.compile(r"crates: window 640x480\n")),
    ("calculatePlaytime at exit", re.compile(r"crates: played [0-9.]+ s\n")),
)


def check_no_faults(log, what):
    for line in log.splitlines():
        check(not FAULT.search(line), "%s logged a fault: %r" % (what, line))


def check_played(log, what):
    for title in ERROR_BOXES:
        check(title not in log, "%s showed the box %r:\n%s" % (what, title, log))
    check_no_faults(log, what)
    check("crates: start 1" in log, "%s did not run updateValues:\n%s" % (what, log))
    landed = LANDED.search(log)
    if check(landed is not None, "%s: no crate came to rest:\n%s" % (what, log)):
        y = float(landed.group(1))
        check(RESTING_Y[0] <= y <= RESTING_Y[1], "%s: the crate came to rest at y %.1f, not on the ground" % (what, y))


def game(program, staged, device):
    work = tempfile.mkdtemp(prefix="minimal-")
    try:
        folder = os.path.join(work, "game")
        shutil.copytree(staged, folder)
        with open(os.path.join(folder, "config.lua"), "a", encoding="utf-8") as f:
            f.write('\nrenderer = { "%s" }\nframerate = 0\ndeviceModel = "test"\n' % device)
        data_home = os.path.join(work, "player")
        sound = os.path.join(work, "sound.raw")
        env = dict(environment(data_home), SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=sound)
        try:
            result = subprocess.run([program, folder], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, env=env, timeout=LIMIT_SECONDS,
                                    text=True, errors="replace")
        except subprocess.TimeoutExpired:
            failures.append("the game did not end within %d s" % LIMIT_SECONDS)
            return
        log = result.stdout
        print(log)
        if re.search(r"renderer not supported!", log):
            print("skipped: this machine has no %s device" % device)
            sys.exit(SKIP)
        check(result.returncode == 0, "the game exited with %d" % result.returncode)
        check_played(log, "the game")
        for name, printed in CALLBACKS:
            check(printed.search(log) is not None, "the game's %s was not called" % name)
        check(os.path.exists(os.path.join(data_home, "brix", "crates", "settings.lua")),
              "the settings were not saved at exit")
        check("crates: playing without sound" not in log, "the game had no sound output")
        data = b""
        if check(os.path.exists(sound), "the disk driver wrote no %s" % sound):
            with open(sound, "rb") as f:
                data = f.read()
        # Signed 16-bit samples: silence is zeros.
        check(len(data) > 0 and data.count(0) < len(data) * 0.99,
              "the game's %d bytes of sound are silence: the drop was not heard" % len(data))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def recipe_lines(readme):
    with open(readme, encoding="utf-8") as f:
        lines = f.read().splitlines()
    marker = [i for i, line in enumerate(lines) if line.strip() == "<!-- recipe -->"]
    if not marker:
        sys.exit("%s has no line <!-- recipe --> before its recipe" % readme)
    block = []
    for line in lines[marker[0] + 1:]:
        if line.startswith("    "):
            block.append(line[4:])
        elif line.strip() or block:
            if block:
                break
    if not block:
        sys.exit("%s has no indented block after <!-- recipe -->" % readme)
    return block


def recipe(source, build):
    lines = recipe_lines(os.path.join(source, "README.md"))
    work = tempfile.mkdtemp(prefix="minimal-recipe-")
    try:
        # A tree as a fresh clone has it after make build: the sources, and
        # the built programs below build/.
        tree = os.path.join(work, "tree")
        os.makedirs(os.path.join(tree, "build"))
        for name in ("examples", "tools", "shaders"):
            os.symlink(os.path.join(source, name), os.path.join(tree, name))
        for name in ("quillstorm", "tools"):
            os.symlink(os.path.join(build, name), os.path.join(tree, "build", name))
        env = environment(os.path.join(work, "player"))
        for line in lines[:-1]:
            print("$ " + line)
            result = subprocess.run(["bash", "-e", "-c", line], cwd=tree, env=env, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, text=True, errors="replace")
            print(result.stdout)
            if not check(result.returncode == 0, "the recipe's line %r exited with %d" % (line, result.returncode)):
                return
        print("$ " + lines[-1])
        # The game runs until it is quit: it is watched until its first crate
        # has landed, then ended.
        started = subprocess.Popen(["bash", "-c", lines[-1]], cwd=tree, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace",
                                   start_new_session=True)
        log = []
        reader = threading.Thread(target=lambda: log.extend(started.stdout), daemon=True)
        reader.start()
        deadline = time.monotonic() + LIMIT_SECONDS
        while time.monotonic() < deadline and started.poll() is None and not LANDED.search("".join(log)):
            time.sleep(0.2)
        if started.poll() is None:
            os.killpg(started.pid, signal.SIGTERM)
            try:
                started.wait(timeout=20)
            except subprocess.TimeoutExpired:
                os.killpg(started.pid, signal.SIGKILL)
                started.wait()
        reader.join(timeout=20)
        text = "".join(log)
        print(text)
        check_played(text, "the recipe's game")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "game":
        game(*sys.argv[2:])
    elif len(sys.argv) == 4 and sys.argv[1] == "recipe":
        recipe(*sys.argv[2:])
    else:
        sys.exit(__doc__)
    if failures:
        print("FAILED:\n" + "\n".join(failures))
        sys.exit(1)


if __name__ == "__main__":
    main()
