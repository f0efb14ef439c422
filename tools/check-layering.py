#!/usr/bin/env python3
"""Fails when a file of an engine library includes a namespace that the
library's DEPS line in brix/CMakeLists.txt does not name.

Every library sees all of brix/include, so the compiler cannot keep the layers
apart; this check does. A header belongs to the library that compiles its
source file (lua/JSONImporter.h to brix_util, which builds JSONImporter.cpp),
else to the library of its folder (gr/gl/X.h to the one built from
brix/source/gr/gl); platform's headers belong to brix_platform except the
random generator's, which is brix_crt.

The game layer's native folders (common/source/physics, scene, services,
text, files, data and assets) know no Lua: no file there includes a Lua header, directly or
through a header of the game layer, so none of them reaches the script host in
api/, which may use all of them. files/ needs none either, although a player file is
Lua text: it does the file work (paths, cipher, replacing, damaged copies, a
level's checks) on bytes, and the host's wraps run the text or serialise the
table.
The script host's header (common/source/api/GameLua.h) shows the Lua face only:
no physics library, network or platform-service header reaches it that way.
Box2D itself is physics/'s own: no other file of the game layer includes its
headers, names one of its types (b2...) or reaches through a record of
physics/ into the Box2D object it holds (record->body->GetMass(),
scene.getWorld()): the handles are the members and member functions of
physics/'s headers declared with a Box2D pointer type, read from those
headers, so a handle added or renamed there is checked as well. The others
speak in math::float2 and the scene's records (PhysicsBody::getMass).
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BRIX = os.path.join(ROOT, "brix")
LIBRARY_LINE = re.compile(r"^\s*brix_library\(\s*(\S+)\s+(\S+)((?:\s+[^)]*)?)\)", re.M)
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
# Headers that live under platform/include but are built into their own library.
PLATFORM_OWNERS = {"platform/CrtRandom.h": "brix_crt"}


def read_libraries():
    with open(os.path.join(BRIX, "CMakeLists.txt")) as f:
        text = re.sub(r"#.*", "", f.read())
    libraries = {}
    for name, folder, rest in LIBRARY_LINE.findall(text):
        words = rest.split()
        deps = set(words[words.index("DEPS") + 1:]) if "DEPS" in words else set()
        libraries[folder] = (name, deps)
    return libraries


def compiled_by(libraries):
    """Each source file's stem and the library that builds it."""
    stems = {}
    for folder, (name, _) in libraries.items():
        base = os.path.join(BRIX, "source", folder)
        if os.path.isdir(base):
            for entry in os.listdir(base):
                if entry.endswith(".cpp"):
                    stems.setdefault(entry[:-4], set()).add(name)
    return stems


def owner(include, libraries, namespaces, stems):
    """The library that provides an included header, or None for one that is
    not the engine's (the standard library, SDL, Lua, a private header)."""
    if include in PLATFORM_OWNERS:
        return PLATFORM_OWNERS[include]
    parts = include.split("/")
    if len(parts) < 2:
        return None
    if parts[0] == "platform":
        return "brix_platform"
    if parts[0] not in namespaces:
        return None
    by_folder = None
    for n in range(len(parts) - 1, 0, -1):
        folder = "/".join(parts[:n])
        if folder in libraries:
            by_folder = libraries[folder][0]
            break
    builders = stems.get(os.path.splitext(parts[-1])[0], set())
    if by_folder not in builders and len(builders) == 1:
        return next(iter(builders))
    return by_folder or "the library of " + parts[0] + "/ (no brix_library line)"


def files_of(name, folder, libraries, namespaces, stems):
    """The sources and private headers in the library's folder, and the public
    headers that belong to it."""
    base = os.path.join(BRIX, "source", folder)
    for entry in sorted(os.listdir(base)) if os.path.isdir(base) else ():
        if entry.endswith((".cpp", ".h")):
            yield os.path.join(base, entry)
    include = os.path.join(BRIX, "include")
    for dirpath, _, filenames in sorted(os.walk(include)):
        for entry in sorted(filenames):
            header = os.path.relpath(os.path.join(dirpath, entry), include)
            if entry.endswith(".h") and owner(header, libraries, namespaces, stems) == name:
                yield os.path.join(dirpath, entry)


COMMON = os.path.join(ROOT, "common", "source")
# Folders of the game layer whose classes know no script host.
LUA_FREE_FOLDERS = ["physics", "scene", "services", "text", "files", "data", "assets"]
LUA_HEADERS = re.compile(r"^(lua/|lua\.h$|lauxlib\.h$|lualib\.h$|luaconf\.h$)")


def game_layer_header(include, including_dir):
    """The game layer's file an include names, or None."""
    for base in (including_dir, COMMON):
        path = os.path.normpath(os.path.join(base, include))
        if path.startswith(COMMON + os.sep) and os.path.isfile(path):
            return path
    return None


def include_route(path, headers, seen):
    """The chain of includes from path to a header that headers matches,
    directly or through the game layer's headers, or None."""
    if path in seen:
        return None
    seen.add(path)
    with open(path, encoding="utf-8", errors="replace") as f:
        includes = INCLUDE.findall(f.read())
    for include in includes:
        if headers.match(include):
            return [include]
        header = game_layer_header(include, os.path.dirname(path))
        if header:
            route = include_route(header, headers, seen)
            if route:
                return [os.path.relpath(header, COMMON)] + route
    return None


def lua_route(path, seen):
    return include_route(path, LUA_HEADERS, seen)


HOST_HEADER = os.path.join(COMMON, "api", "GameLua.h")
# What the host's header must not reach, by name.
HOST_HEADER_BANS = {
    "Box2D": re.compile(r"^box2d/"),
    "net": re.compile(r"^net/"),
    "pf": re.compile(r"^pf/"),
}
# The bans checked.
HOST_HEADER_CHECKED = ["Box2D", "net", "pf"]


def host_header_failures():
    failures = []
    for name in HOST_HEADER_CHECKED:
        route = include_route(HOST_HEADER, HOST_HEADER_BANS[name], set())
        if route:
            failures.append("common/source/api/GameLua.h reaches a %s header: %s (the host's header names "
                            "those types by forward declaration only)" % (name, " -> ".join(route)))
    return failures


BOX2D_FOLDER = os.path.join(COMMON, "physics")
BOX2D_USE = re.compile(r'^\s*#\s*include\s*[<"]box2d/|\bb2[A-Z_]\w*', re.M)
# Comments may speak of Box2D; the code outside physics/ does not use it.
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


# A member or member function of a Box2D pointer type, at the start of its line.
BOX2D_HANDLE = re.compile(r"^\s*(?:const\s+)?b2\w+\s*\*\s*(\w+)\s*(?:=|;|\()", re.M)


def box2d_handles():
    """The names under which physics/'s headers hand out Box2D objects."""
    names = set()
    for entry in sorted(os.listdir(BOX2D_FOLDER)):
        if entry.endswith(".h"):
            with open(os.path.join(BOX2D_FOLDER, entry), encoding="utf-8", errors="replace") as f:
                names.update(BOX2D_HANDLE.findall(COMMENT.sub("", f.read())))
    return names


def box2d_failures():
    failures = []
    handles = box2d_handles()
    handle_use = re.compile(r"(?:\.|->)\s*(?:%s)\b" % "|".join(sorted(handles))) if handles else None
    for base, folders, files in os.walk(COMMON):
        folders.sort()
        if os.path.commonpath([base, BOX2D_FOLDER]) == BOX2D_FOLDER:
            continue
        for entry in sorted(files):
            if not entry.endswith((".cpp", ".h")):
                continue
            path = os.path.join(base, entry)
            with open(path, encoding="utf-8", errors="replace") as f:
                # Comments blanked to their line ends, so that lines keep their numbers.
                code = COMMENT.sub(lambda comment: "\n" * comment.group(0).count("\n"), f.read())
            match = BOX2D_USE.search(code)
            if match:
                failures.append("%s uses Box2D: %s (only common/source/physics/ does)"
                                % (os.path.relpath(path, ROOT), match.group(0).strip()))
            reach = handle_use.search(code) if handle_use else None
            if reach:
                line = code.count("\n", 0, reach.start()) + 1
                failures.append("%s:%d reaches a Box2D handle of physics/: %s (only common/source/physics/ "
                                "does)" % (os.path.relpath(path, ROOT), line, reach.group(0).strip()))
    return failures


def lua_free_failures():
    failures = []
    for folder in LUA_FREE_FOLDERS:
        base = os.path.join(COMMON, folder)
        for entry in sorted(os.listdir(base)) if os.path.isdir(base) else ():
            if entry.endswith((".cpp", ".h")):
                path = os.path.join(base, entry)
                route = lua_route(path, set())
                if route:
                    failures.append("%s reaches Lua: %s (common/source/%s knows no Lua)"
                                    % (os.path.relpath(path, ROOT), " -> ".join(route), folder))
    return failures


def main():
    libraries = read_libraries()
    namespaces = set(os.listdir(os.path.join(BRIX, "include")))
    stems = compiled_by(libraries)
    failures = []
    for folder, (name, deps) in sorted(libraries.items()):
        for path in files_of(name, folder, libraries, namespaces, stems):
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for include in INCLUDE.findall(text):
                provider = owner(include, libraries, namespaces, stems)
                if provider and provider != name and provider not in deps:
                    failures.append("%s includes <%s>, but %s's DEPS line does not name %s"
                                    % (os.path.relpath(path, ROOT), include, name, provider))
    lua_free = lua_free_failures()
    host = host_header_failures() + box2d_failures()
    for line in failures + lua_free + host:
        print(line, file=sys.stderr)
    if lua_free:
        print("Keep the script side in the wrap files of common/source/api.", file=sys.stderr)
    if host:
        print("Include the header in the host's .cpp files that use it; reach Box2D through "
              "PhysicsScene and PhysicsBody.", file=sys.stderr)
    if failures:
        print("Add the library to the DEPS line in brix/CMakeLists.txt, or drop the include.", file=sys.stderr)
    return 1 if failures or lua_free or host else 0


if __name__ == "__main__":
    sys.exit(main())
