#!/usr/bin/env python3
"""Writes the seed inputs of the configuration, player-file and
installed-games fuzz targets into fuzz/seeds/app_config,
fuzz/seeds/app_data_table and fuzz/seeds/installed_games."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

CONFIGS = {
    "all_keys": """name = "Game"; width = 1024; height = 768; framerate = 60; showCursor = false
icon = 1; orientation = 90; product = "P"; publisher = "Q"; singleton = true
datapath = "data"; imagePath = "i"; fontPath = "f"; audioPath = "a"; localizationPath = "l"
levelPath = "lv"; scriptPath = "s"; commonScriptPath = "c"; shaderPath = "sh"; deviceModel = "m"
isLiteVersion = true; isHDVersion = false; isBetaVersion = true
renderer = {"gl2", 5, "gl1", {}, "dx"}
resourceFileKey = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"
saveFileKey = "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100"
""",
    "lenient": 'width = "1024"; height = 599.5; name = 7; orientation = "270"; framerate = 1e30\n',
    "bad_size": "width = 0\n",
    "bad_key": 'saveFileKey = "xyz"\n',
    "loop": "while true do end\n",
    "error": "error('broken')\n",
    "precompiled": "\x1bLua\x51\x00\x01\x04\x04\x04",
}

# First byte odd: the rest is Lua text to encrypt; even: raw file bytes.
TABLES = {
    "settings": b"\x01audioEnabled = true\nvolume = 0.5\nplaytime = 12\n",
    "nuked": b"\x01a = 1; undefined()\n",
    "nested": b"\x01levels = {[1] = {stars = 3}, [2] = {stars = 1}}\nname = \"x\\0y\"\n",
    "loop": b"\x01repeat until false\n",
    "raw15": b"\x00fifteen bytes!!",
    "raw16": b"\x00sixteen bytes!!!",
    "precompiled": b"\x01\x1bLua\x51\x00\x01\x04\x04\x04",
}



def installed_games():
    """Generated lists: well-formed ones of several sizes, and each way a list
    can be malformed (an entry missing, without a name, a name of another
    type, counts and ttl of other types, not JSON at all)."""
    seeds = {}
    for count in (0, 1, 3, 12):
        games = {"game_%d" % i: {"name": "Game %d" % i, "id": i} for i in range(count)}
        seeds["list_%d" % count] = json.dumps(dict(ttl=3600 * count, gameCount=count, **games))
    seeds["ttl_only"] = json.dumps({"ttl": 86400})
    seeds["missing_entry"] = json.dumps({"ttl": 5, "gameCount": 2, "game_0": {"name": "a"}})
    seeds["no_name"] = json.dumps({"gameCount": 1, "game_0": {"title": "a"}})
    seeds["name_number"] = json.dumps({"gameCount": 1, "game_0": {"name": 7}})
    seeds["strings"] = json.dumps({"ttl": "60", "gameCount": "1", "game_0": {"name": "a"}})
    seeds["huge_count"] = json.dumps({"ttl": 1e300, "gameCount": 2147483648, "game_0": {"name": "a"}})
    seeds["negative"] = json.dumps({"ttl": -1.5, "gameCount": -3})
    seeds["array"] = json.dumps([{"name": "a"}])
    seeds["escapes"] = json.dumps({"gameCount": 1, "game_0": {"name": "\u00e9\u0000x"}})
    seeds["html"] = "<html><body>503 Service Unavailable</body></html>"
    seeds["truncated"] = json.dumps({"ttl": 1, "gameCount": 1, "game_0": {"name": "a"}})[:-7]
    return seeds


def write(folder, seeds):
    path = os.path.join(HERE, "seeds", folder)
    os.makedirs(path, exist_ok=True)
    for name, content in seeds.items():
        data = content.encode("latin-1") if isinstance(content, str) else content
        with open(os.path.join(path, name), "wb") as out:
            out.write(data)


write("app_config", CONFIGS)
write("app_data_table", TABLES)
write("installed_games", installed_games())
