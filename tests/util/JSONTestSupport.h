// Helpers of the JSON tests: a quiet debug channel, Lua source runs, a
// deterministic text of Lua tables and an independent JSON parser (python3).
#ifndef TESTS_UTIL_JSONTESTSUPPORT_H
#define TESTS_UTIL_JSONTESTSUPPORT_H

#include <io/ByteArrayInputStream.h>
#include <lang/Throwable.h>
#include <lang/debugPrint.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>

#include <cjson/cJSON.h>

#include "lua/LuaTestSupport.h"
#include "support/DebugCapture.h"
#include "support/LangText.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <vector>

// Every engine exception logs a line when it is made; the tests keep it.
using QuietDebug = DebugCapture;

// A Lua function describe(t) giving a table's entries in sorted key order:
// numbers as Lua prints them, strings in single quotes, tables in braces,
// e.g. {1=true,3='x',a=1}.
inline void installDescribe(lua::LuaState& state)
{
    runLua(state, "function describe(v)\n"
                  "  if type(v) == 'string' then return \"'\" .. v .. \"'\" end\n"
                  "  if type(v) ~= 'table' then return tostring(v) end\n"
                  "  local keys = {}\n"
                  "  for k in pairs(v) do keys[#keys + 1] = k end\n"
                  "  table.sort(keys, function(a, b)\n"
                  "    if type(a) ~= type(b) then return type(a) == 'number' end\n"
                  "    return a < b end)\n"
                  "  local parts = {}\n"
                  "  for _, k in ipairs(keys) do parts[#parts + 1] = tostring(k) .. '=' .. describe(v[k]) end\n"
                  "  return '{' .. table.concat(parts, ',') .. '}'\n"
                  "end\n");
}

// describe() of the global named name.
inline std::string describeGlobal(lua::LuaState& state, const char* name)
{
    runLua(state, std::string("described = describe(") + name + ")");
    return toStd(state.getGlobals().getString("described"));
}

inline std::string printUnformatted(const cJSON* node)
{
    char* text = cJSON_PrintUnformatted(node);
    std::string result = text != nullptr ? text : "<print failed>";
    cJSON_free(text);
    return result;
}

typedef std::unique_ptr<cJSON, void (*)(cJSON*)> JSONTree;

inline JSONTree parseTree(const char* text)
{
    return JSONTree(cJSON_Parse(text), cJSON_Delete);
}

// Parses each document with Python's json module (NaN and Infinity refused)
// and gives back its canonical text (sorted keys, no blanks, ASCII escapes),
// or "ERROR: ..." for a document that does not parse. available is false when
// python3 cannot be run at all.
inline std::vector<std::string> canonicalByPython(const std::vector<std::string>& documents, bool& available)
{
    TempDir dir;
    const std::string script = dir.path() + "/canon.py";
    const std::string input = dir.path() + "/docs.bin";
    const std::string output = dir.path() + "/canon.txt";
    std::ofstream(script) << "import json, sys\n"
                             "def refuse(c):\n"
                             "    raise ValueError('constant ' + c)\n"
                             "docs = open(sys.argv[1], 'rb').read().split(b'\\0')[:-1]\n"
                             "with open(sys.argv[2], 'w') as out:\n"
                             "    for d in docs:\n"
                             "        try:\n"
                             "            v = json.loads(d.decode('utf-8'), parse_constant=refuse)\n"
                             "            out.write(json.dumps(v, sort_keys=True, separators=(',', ':')) + '\\n')\n"
                             "        except Exception as e:\n"
                             "            out.write('ERROR: ' + str(e).replace('\\n', ' ') + '\\n')\n";
    {
        std::ofstream in(input, std::ios::binary);
        for (const std::string& d : documents)
            in << d << '\0';
    }
#ifdef _WIN32
    // cmd.exe quotes with double quotes, and its std::system gives the exit code itself.
    const std::string command = "python3 \"" + script + "\" \"" + input + "\" \"" + output + "\" 2>&1";
    int status = std::system(command.c_str());
    available = status == 0;
#else
    const std::string command = "python3 '" + script + "' '" + input + "' '" + output + "' 2>&1";
    int status = std::system(command.c_str());
    available = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
    std::vector<std::string> lines;
    std::ifstream result(output);
    for (std::string line; std::getline(result, line);)
        lines.push_back(line);
    return lines;
}

#endif
