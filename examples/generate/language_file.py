#!/usr/bin/env python3
"""Builds the language file from the UTF-8 text files with langconv.

Usage: language_file.py LANGCONV OUT.dat TEXT:LANGUAGE [TEXT:LANGUAGE ...]

langconv only imports into a file that already holds a language, so this
writes a file holding the first language with empty texts for the ids of the
first text file, then imports every text file in turn. Every text file must
name the same ids: langconv skips an id it does not know without a word, so
a mistyped id would otherwise vanish from the game.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chunks  # noqa: E402


def ids_of(path):
    with open(path, encoding="utf-8-sig") as f:
        ids = []
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            if "=" not in line[1:]:
                sys.exit("%s:%d: a line without id=text" % (path, number))
            ids.append(line.split("=", 1)[0])
    if len(set(ids)) != len(ids):
        sys.exit("%s: an id is given twice" % path)
    return ids


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    langconv, out = sys.argv[1], sys.argv[2]
    pairs = [arg.rsplit(":", 1) for arg in sys.argv[3:]]
    ids = ids_of(pairs[0][0])
    for text, _ in pairs[1:]:
        other = ids_of(text)
        if set(other) != set(ids):
            missing = sorted(set(ids) - set(other))
            extra = sorted(set(other) - set(ids))
            sys.exit("%s: ids differ from %s (missing %s, unknown %s)" % (text, pairs[0][0], missing, extra))
    part = out + ".part"
    with open(part, "wb") as f:
        f.write(chunks.language_file([pairs[0][1]], ids, {pairs[0][1]: [""] * len(ids)}))
    for text, language in pairs:
        result = subprocess.run([langconv, "IMP", part, text, language], stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        # langconv exits with 0 either way; its console says which.
        if "Successfully Imported" not in result.stdout:
            os.remove(part)
            sys.exit("langconv could not import %s as %s:\n%s" % (text, language, result.stdout))
    os.replace(part, out)


if __name__ == "__main__":
    main()
