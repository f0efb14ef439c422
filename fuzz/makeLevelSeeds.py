#!/usr/bin/env python3
"""Writes the seed inputs of the level-reader fuzz target into
fuzz/seeds/level_reader. First byte odd: the rest is Lua text the target
encrypts; even: the file's raw bytes."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

LEVELS = {
    "level": b"\x01filename = \"fuzz.lua\"\nworld = {stone = {x = 1, y = 2, angle = 0.5, definition = \"s\"}}\n",
    "renamed": b"\x01filename = \"level1.lua\"\n",
    "number": b"\x01filename = 7\n",
    "error": b"\x01filename = \"fuzz.lua\" +\n",
    "loop": b"\x01filename = \"fuzz.lua\" while true do end\n",
    "precompiled": b"\x01\x1bLua\x51\x00\x01\x04\x04\x04",
    "raw15": b"\x00fifteen bytes!!",
    "raw16": b"\x00sixteen bytes!!!",
    "empty": b"\x01",
}

path = os.path.join(HERE, "seeds", "level_reader")
os.makedirs(path, exist_ok=True)
for name, content in LEVELS.items():
    with open(os.path.join(path, name), "wb") as out:
        out.write(content)
