#!/usr/bin/env python3
"""Stages a game's content folder into the form the program reads.

Usage: tools/stage-game.py GAME [OUT] [--contentcrypt PROGRAM]

GAME is a content folder as examples/minimal/ is: config.lua beside data/,
its scripts and levels as plain Lua. OUT (default build/<name of GAME>,
below the repository) becomes a copy of it in which every .lua file under
data/ is encrypted with the configuration's resourceFileKey (contentcrypt
refuses one that does not compile, naming it), and the OpenGL 2.0 device's
effect files from shaders/ are added under the configured shaderPath unless
the game brings its own. Start the result with
build/quillstorm/quillstorm OUT.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

# The repository this script belongs to, as it was reached (not following
# links), so that a copy of the tree with linked folders stays in itself.
REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def configured_shader_path(config):
    with open(config, encoding="utf-8") as f:
        match = re.search(r'^\s*shaderPath\s*=\s*"([^"]*)"', f.read(), re.MULTILINE)
    return match.group(1) if match else "data/shaders"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("game")
    parser.add_argument("out", nargs="?")
    parser.add_argument("--contentcrypt", default=os.path.join(REPOSITORY, "build", "tools", "contentcrypt",
                                                               "contentcrypt"))
    args = parser.parse_args()
    game = os.path.abspath(args.game)
    config = os.path.join(game, "config.lua")
    if not os.path.isfile(config):
        sys.exit("stage-game: %s has no config.lua" % args.game)
    if not os.access(args.contentcrypt, os.X_OK):
        sys.exit("stage-game: no contentcrypt at %s (make build makes it)" % args.contentcrypt)
    out = os.path.abspath(args.out or os.path.join(REPOSITORY, "build", os.path.basename(game)))
    if out == game:
        sys.exit("stage-game: the staged copy cannot replace its source %s" % args.game)

    # A fresh copy each time, so that a file deleted from the game goes too.
    shutil.rmtree(out, ignore_errors=True)
    for folder, _, names in os.walk(game):
        relative = os.path.relpath(folder, game)
        os.makedirs(os.path.join(out, relative), exist_ok=True)
        for name in sorted(names):
            source = os.path.join(folder, name)
            target = os.path.join(out, relative, name)
            scripted = name.endswith(".lua") and relative.split(os.sep)[0] == "data"
            if scripted:
                subprocess.run([args.contentcrypt, "encrypt", "--lua", "--config", config, source, target],
                               check=True)
            else:
                shutil.copyfile(source, target)

    shaders = os.path.join(out, configured_shader_path(config))
    if not os.path.isdir(shaders):
        shutil.copytree(os.path.join(REPOSITORY, "shaders"), shaders)
    print("stage-game: %s staged into %s" % (args.game, out))


if __name__ == "__main__":
    try:
        main()
    except subprocess.CalledProcessError as e:
        sys.exit("stage-game: %s failed" % " ".join(e.cmd))
