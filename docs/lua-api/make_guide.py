#!/usr/bin/env python3
"""Writes the guide to the scripts' Lua entries.

Usage: make_guide.py LIST_ENTRIES DESCRIPTIONS OUT.md

LIST_ENTRIES is the program that prints the names the registration tables
hold, one a line; DESCRIPTIONS gives each name's arguments, result and text under
its group. The guide shows exactly the registered names: by group in the
descriptions' order, and those without a description at the end.
"""

import subprocess
import sys


def read_descriptions(path):
    groups, where = [], {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("## "):
                groups.append((line[3:].strip(), []))
                continue
            if not line.strip() or line.startswith("#"):
                continue
            fields = [field.strip() for field in line.split(" | ")]
            if len(fields) != 4 or not groups:
                sys.exit("%s:%d: expected name | arguments | result | description under a group" % (path, number))
            groups[-1][1].append(fields[0])
            where[fields[0]] = fields
    return groups, where


def cell(text):
    return text.replace("|", "\\|")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    listed = subprocess.run([sys.argv[1]], stdout=subprocess.PIPE, check=True, text=True).stdout
    registered = [line.strip() for line in listed.splitlines() if line.strip()]
    groups, where = read_descriptions(sys.argv[2])
    order = {name: i for i, name in enumerate(registered)}
    out = ["# The Lua entries", "",
           "What the game's scripts can call: the functions of the host table (the scripts' globals)",
           "and of the resource object `res`. Made by the build from the registration tables, so it",
           "lists exactly what this build registers (%d entries)." % len(registered), ""]
    for title, names in groups:
        present = sorted((n for n in names if n in order), key=lambda n: order[n])
        if not present:
            continue
        out += ["## " + title, "", "| entry | arguments | result | what it does |", "|---|---|---|---|"]
        for name in present:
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
