#!/usr/bin/env python3
"""Writes the guide to the scripts' Lua entries, and fails when a description
has drifted from its entry.

Usage: make_guide.py LIST_ENTRIES DESCRIPTIONS ENGINE OUT.md

LIST_ENTRIES is the program that prints the registered names (with
--signatures: heading, name and what the binding reads and answers; with
--keys: the key names). DESCRIPTIONS gives every name's arguments, results
and text; ENGINE is the guide's part on what the engine gives the scripts,
in which the line @KEYS@ becomes the key names.

An argument or result is written "name: type", optionally followed by
" = default" (an optional argument) and a note in parentheses; types are
number, string, boolean, table, function, any, or several joined by "|"; "-"
is none, "..." more of the kind before. For an entry bound to a typed member
the names must match the member's parameter count and types, and its
result; such an entry has no optional arguments (the binding reads every
one). An entry that reads the stack itself ("raw") and the "res" functions
declare theirs here; they are checked for form. Every registered name needs
a description, and every description a registered name.
"""

import re
import subprocess
import sys

TYPES = {"number", "string", "boolean", "table", "function", "any", "nil"}
ITEM = re.compile(r"^(?P<name>[A-Za-z_][\w.]*|\.\.\.)(?::\s*(?P<type>[a-z|]+))?"
                  r"(?:\s*=\s*(?P<default>[^()]+?))?(?:\s*\((?P<note>.*)\))?$")

errors = []


def split_items(text):
    """The comma-separated items of a list, commas inside parentheses kept."""
    if text.strip() == "-":
        return []
    items, depth, current = [], 0, ""
    for c in text:
        if c == "," and depth == 0:
            items.append(current.strip())
            current = ""
            continue
        depth += {"(": 1, ")": -1}.get(c, 0)
        current += c
    items.append(current.strip())
    return items


def parse_items(where, what, text):
    parsed = []
    for item in split_items(text):
        match = ITEM.match(item)
        if not match:
            errors.append("%s: %s %r is not \"name: type [= default] [(note)]\"" % (where, what, item))
            continue
        fields = match.groupdict()
        if fields["name"] != "..." and (not fields["type"] or not set(fields["type"].split("|")) <= TYPES):
            errors.append("%s: %s %r has no type of %s" % (where, what, item, ", ".join(sorted(TYPES))))
            continue
        parsed.append(fields)
    return parsed


def read_descriptions(path):
    where = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = [field.strip() for field in line.split(" | ")]
            place = "%s:%d" % (path, number)
            if len(fields) != 4:
                errors.append("%s: expected name | arguments | results | description" % place)
                continue
            name, arguments, results, text = fields
            if name in where:
                errors.append("%s: %s is described twice" % (place, name))
            where[name] = {"place": place, "arguments": parse_items(place + ": " + name, "argument", arguments),
                           "results": parse_items(place + ": " + name, "result", results), "text": text}
    return where


def check_typed(name, entry, signature):
    """The description against the bound member's "types -> result"."""
    taken, _, answered = signature.partition("->")
    taken = [t.strip() for t in taken.split(",") if t.strip()]
    answered = answered.strip()
    place = "%s: %s" % (entry["place"], name)
    described = [a["type"] for a in entry["arguments"]]
    if described != taken:
        errors.append("%s: the description names %d argument(s) (%s), the bound member takes %d (%s)" %
                      (place, len(described), ", ".join(described) or "none", len(taken), ", ".join(taken) or "none"))
    for argument in entry["arguments"]:
        if argument["default"] is not None:
            errors.append("%s: argument %s has a default, but the typed binding reads every argument" %
                          (place, argument["name"]))
    results = [r["type"] for r in entry["results"]]
    if results != ([answered] if answered else []):
        errors.append("%s: the description answers (%s), the bound member (%s)" %
                      (place, ", ".join(results) or "nothing", answered or "nothing"))


def render_items(items):
    out = []
    for item in items:
        if item["name"] == "...":
            out.append("...")
            continue
        text = "`%s`: %s" % (item["name"], item["type"])
        if item["default"] is not None:
            text += " = `%s`" % item["default"].strip()
        if item["note"]:
            text += " (%s)" % item["note"]
        out.append(text)
    return out


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    program, descriptions, engine, out_path = sys.argv[1:]
    listed = subprocess.run([program, "--signatures"], stdout=subprocess.PIPE, check=True, text=True).stdout
    keys = subprocess.run([program, "--keys"], stdout=subprocess.PIPE, check=True, text=True).stdout.split()
    groups = {}
    signatures = {}
    for line in listed.splitlines():
        if line.strip():
            heading, name, signature = line.split("\t")
            groups.setdefault(heading, []).append(name)
            signatures[name] = signature
    where = read_descriptions(descriptions)
    for name, signature in signatures.items():
        if name not in where:
            errors.append("%s: %s is registered but not described" % (descriptions, name))
        elif signature not in ("", "raw"):
            check_typed(name, where[name], signature)
    for name, entry in where.items():
        if name not in signatures:
            errors.append("%s: %s is described but not registered" % (entry["place"], name))
    if errors:
        sys.exit("\n".join(errors))

    out = ["# The Lua entries", "",
           "What the game's scripts can call: the functions of the host table (the scripts' globals)",
           "and of the resource object `res`, and what the engine gives the scripts. Made by the build",
           "from the registration tables, so it lists exactly what this build registers (%d entries);" %
           len(signatures),
           "the build fails when a description here no longer fits its entry's arguments.", "",
           "Each entry reads as `name(argument: type, ...) -> result: type`. An argument with `= value` may",
           "be left out (the value is its default); every other argument must be given, of exactly that",
           "type, or the call fails with \"Excepted type ...\". Numbers are 32-bit floats on the engine's",
           "side.", ""]
    with open(engine, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.strip() == "@KEYS@":
                out.append(", ".join("`%s`" % k for k in keys))
            else:
                out.append(line)
    out.append("")
    for title, names in groups.items():
        out += ["## " + title, ""]
        for name in names:
            entry = where[name]
            results = render_items(entry["results"])
            call = "- **`%s`**(%s)" % (name, ", ".join(render_items(entry["arguments"])))
            call += " -> " + (", ".join(results) if results else "nothing")
            out += [call, "  " + entry["text"]]
        out.append("")
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
