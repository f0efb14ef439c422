#!/usr/bin/env python3
"""Writes the seeds of the script API fuzz target (fuzz/ScriptApiFuzz.cpp) into
fuzz/seeds/script_api: the entry calls of each function of the sample's
scripts (examples/scripts), in the order they appear, with frame updates and
physics steps after them, plus a few sequences that call from inside the
collision functions.

The entry list and the argument pool are read from the sources, as the target
builds them: the host table's registration rows (common/source/api/GameLuaApi.cpp)
in order, then the functions of "res", "particles" and the dynamic handler,
each sorted; the pool is the target's POOL table. A literal argument becomes
the pool value equal to it (a number the nearest pool number, a string the
pool string that is it or ends in it), anything else a stand-in of its kind.
"""
import ast
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

CALL, FRAME, STEP, QUEUE = 0, 4, 5, 6
CALLBACKS = {"blockCollision": 0, "projectileCollision": 1, "applyForcesAtPhysicsStep": 2, "removeBlocks": 3,
             "clearLuaForceFunctions": 4, "update": 5}
MAX_ARGUMENTS = 12


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def block(text, start):
    at = text.index(start)
    return text[at:text.index("\n};", at)]


def registered(path):
    return sorted(set(re.findall(r'register(?:Raw)?Method\("(\w+)"', read(path))))


def entries():
    target = read("fuzz/ScriptApiFuzz.cpp")
    excluded = set(re.findall(r'"(\w+)"', block(target, "const char* const EXCLUDED[]").split("\n")[0]))
    api = read("common/source/api/GameLuaApi.cpp")
    rows = re.findall(r'^    \{"(\w+)",', block(api, "const GameLuaApiEntry API[]"), re.M)
    names = [row for row in rows if row not in excluded]
    names += ["res." + n for n in registered("brix/source/game/LuaResources.cpp")]
    names += ["particles." + n for n in registered("common/source/api/LuaParticles.cpp")]
    names += ["assets." + n for n in registered("common/source/api/DynamicHandler.cpp")]
    return names


def pool():
    target = read("fuzz/ScriptApiFuzz.cpp")
    body = target[target.index("POOL BEGIN"):target.index("// POOL END")]
    body = body[body.index("{") + 1:]
    return [ast.literal_eval(line.strip().rstrip(",")) for line in body.splitlines() if line.strip().startswith('"')]


ENTRIES = entries()
POOL = pool()


def number(expression):
    try:
        value = eval(expression, {"__builtins__": {}})  # the pool's own arithmetic literals only
        return float(value) if isinstance(value, (int, float)) and not isinstance(value, bool) else None
    except Exception:
        return None


NUMBERS = [(i, number(e)) for i, e in enumerate(POOL) if number(e) is not None]
STRINGS = [(i, ast.literal_eval(e)) for i, e in enumerate(POOL) if re.fullmatch(r'"[^"\\]*"', e)]


def index_of(expression):
    return POOL.index(expression)


def argument(text):
    """The pool index for one argument's source text."""
    text = text.strip()
    if text in ("true", "false", "nil"):
        return index_of(text)
    value = number(text) if re.fullmatch(r"-?[0-9.e+-]+", text) else None
    if value is not None:
        return min(NUMBERS, key=lambda n: abs(n[1] - value) if n[1] == n[1] else 1e99)[0]
    literals = re.findall(r'"([^"\\]*)"', text)
    if literals:
        last = literals[-1].lstrip("/")
        for i, s in STRINGS:
            if s == last:
                return i
        for i, s in STRINGS:
            if last and s.endswith(last):
                return i
        return index_of('"missing"')
    if text.startswith("{"):
        return index_of("{}")
    if re.search(r"name|body|projectile|other|first|second", text, re.I):
        return index_of('"a"')
    return index_of("1")


def split_arguments(text):
    parts, depth, current, quote = [], 0, "", None
    for ch in text:
        if quote:
            current += ch
            if ch == quote:
                quote = None
            continue
        if ch in "\"'":
            quote = ch
        elif ch in "({[":
            depth += 1
        elif ch in ")}]":
            depth -= 1
        elif ch == "," and depth == 0:
            parts.append(current)
            current = ""
            continue
        current += ch
    if current.strip():
        parts.append(current)
    return parts


def calls_in(source):
    """(entry index, argument indices) of each entry call in the source, in order."""
    found = []
    pattern = re.compile(r"(?<![\w.:])((?:res|particles|assets)\.)?(\w+)\s*\(")
    for match in pattern.finditer(source):
        name = (match.group(1) or "") + match.group(2)
        if name not in ENTRIES or source[max(0, match.start() - 9):match.start()].strip().endswith("function"):
            continue
        depth, at = 1, match.end()
        while at < len(source) and depth:
            depth += {"(": 1, ")": -1}.get(source[at], 0)
            at += 1
        arguments = [argument(a) for a in split_arguments(source[match.end():at - 1])][:MAX_ARGUMENTS]
        found.append((ENTRIES.index(name), arguments))
    return found


def encode_call(entry, arguments):
    return bytes([entry, len(arguments)] + arguments)


def program(calls, frames=2, steps=2):
    out = b""
    for i, (entry, arguments) in enumerate(calls):
        out += bytes([CALL]) + encode_call(entry, arguments)
        if i % 8 == 7:
            out += bytes([FRAME, 3 | 8])
    for _ in range(frames):
        out += bytes([FRAME, 3 | 8])
    for _ in range(steps):
        out += bytes([STEP, 3])
    return out


def call(name, *arguments):
    return (ENTRIES.index(name), [index_of(a) for a in arguments])


def queued(callback, name, *arguments, rethrow=False):
    entry, indices = call(name, *arguments)
    return bytes([QUEUE, CALLBACKS[callback] | (8 if rethrow else 0)]) + encode_call(entry, indices)


def functions(source):
    """The text of each top-level function of a script, by name."""
    pieces = re.split(r"^(?=(?:local )?function )", source, flags=re.M)
    for piece in pieces:
        match = re.match(r"(?:local )?function ([\w.:]+)", piece)
        if match:
            yield match.group(1), piece


def seeds():
    out = {}
    for script in ("gamelogic.lua", "menus.lua", "demo.lua"):
        source = read("examples/scripts/" + script)
        for name, text in functions(source):
            calls = calls_in(text)
            if calls:
                out["%s_%s" % (script[:-4], re.sub(r"\W", "_", name))] = program(calls)
        out[script[:-4] + "_all"] = program(calls_in(source), frames=4, steps=4)

    # Calls from inside the step and the other callbacks.
    steps = bytes([STEP, 3]) * 3
    out["step_load_level"] = queued("blockCollision", "loadLevel", '"levels/level2"') + steps
    out["step_remove_and_move"] = (queued("blockCollision", "removeObject", '"b"') +
                                   queued("projectileCollision", "setPosition", '"ball"', "1", "1") +
                                   queued("projectileCollision", "createBox", '"missing"', '"BLOCK"', "1", "1", "1", "1",
                                          "1", "0", "0", "true", "false", "0") + steps)
    out["step_joints"] = (queued("blockCollision", "createJoint", '{type = 5, name = "j2", end1 = "c", end2 = "a", '
                                 'destroyTimer = 0.1}') +
                          queued("blockCollision", "destroyJoint", '"j1"') + steps)
    out["step_rethrow"] = queued("blockCollision", "setTheme", "{}", rethrow=True) + steps
    out["step_release_sheet"] = (queued("projectileCollision", "res.releaseSpriteSheet", '"blocks"') + steps +
                                 bytes([FRAME, 3 | 8]))
    out["update_assets"] = (queued("update", "assets.release", '"req1"') + queued("update", "assets.load", '"req2"') +
                            bytes([FRAME, 3 | 8]) * 3)
    out["forces_impulse"] = queued("applyForcesAtPhysicsStep", "applyImpulse", '"ball"', "100", "-100") + steps
    return out


def main():
    folder = os.path.join(HERE, "seeds", "script_api")
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        os.remove(os.path.join(folder, old))
    for name, data in seeds().items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
