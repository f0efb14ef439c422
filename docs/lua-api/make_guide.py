#!/usr/bin/env python3
"""Writes the guide to the scripts' Lua entries.

Usage: make_guide.py LIST_ENTRIES DESCRIPTIONS OUT.md

LIST_ENTRIES is the program that prints the names the registration tables
hold, one a line after its group's heading and a tab; DESCRIPTIONS gives each
name's arguments, result and text. The guide shows exactly the registered
names, under their groups' headings in the listed order, and those without a
description at the end.
"""

import subprocess
import sys


def read_descriptions(path):
    where = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = [field.strip() for field in line.split(" | ")]
            if len(fields) != 4:
                sys.exit("%s:%d: expected name | arguments | result | description" % (path, number))
            where[fields[0]] = fields
    return where


def read_listing(text):
    """The headings in their first listed order, each with its names in order."""
    groups = {}
    for line in text.splitlines():
        if line.strip():
            heading, name = line.rstrip("\n").split("\t")
            groups.setdefault(heading, []).append(name)
    return list(groups.items())


def cell(text):
    return text.replace("|", "\\|")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    listed = subprocess.run([sys.argv[1]], stdout=subprocess.PIPE, check=True, text=True).stdout
    groups = read_listing(listed)
    registered = [name for _, names in groups for name in names]
    where = read_descriptions(sys.argv[2])
    out = ["# The Lua entries", "",
           "What the game's scripts can call: the functions of the host table (the scripts' globals)",
           "and of the resource object `res`. Made by the build from the registration tables, so it",
           "lists exactly what this build registers (%d entries)." % len(registered), ""]
    for title, names in groups:
        described = [n for n in names if n in where]
        if not described:
            continue
        out += ["## " + title, "", "| entry | arguments | result | what it does |", "|---|---|---|---|"]
        for name in described:
            _, arguments, result, text = where[name]
            out.append("| `%s` | %s | %s | %s |" % (name, cell(arguments), cell(result), cell(text)))
        out.append("")
    undescribed = [n for n in registered if n not in where]
    if undescribed:
        out += ["## Not yet described", ""] + ["- `%s`" % n for n in undescribed] + [""]
    with open(sys.argv[3], "w", encoding="utf-8") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
