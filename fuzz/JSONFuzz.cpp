// Fuzz target: any text through the JSON parse with the hash, the member sort
// and a self-difference, and through the import into a Lua table and the
// export back, whose text must parse again.
#include "silenceDebugOutput.h"

#include <lang/Exception.h>
#include <lua/JSONExporter.h>
#include <lua/JSONImporter.h>
#include <lua/LuaException.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <util/JSONHash.h>
#include <util/diffJSONMembers.h>
#include <util/parseJSON.h>
#include <util/sortJSONMembers.h>
#include <util/walkJSON.h>

#include <cjson/cJSON.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{

typedef std::unique_ptr<cJSON, void (*)(cJSON*)> Tree;

// Sorting keeps the hash (it does not depend on member order) and a sorted
// document has no difference from itself.
void checkTree(const char* text, int hash)
{
    Tree tree(cJSON_Parse(text), cJSON_Delete);
    if (!tree)
        __builtin_trap(); // parseJSON accepted it
    util::sortJSONMembers(tree.get());

    util::JSONHash sortedHash;
    sortedHash.beginDocument();
    util::walkJSON(tree->child, sortedHash);
    sortedHash.endDocument();
    if (sortedHash.hash != hash)
        __builtin_trap();

    Tree diff(cJSON_CreateObject(), cJSON_Delete);
    util::diffJSONMembers(tree->child, tree->child, diff.get());
    if (diff->child != nullptr)
        __builtin_trap();
}

std::string exportTable(const lua::LuaTable& table)
{
    lua::JSONExporter exporter;
    exporter.beginVisit();
    table.accept(exporter);
    exporter.endVisit();
    lang::String text = exporter.toString();
    return std::string(text.c_str(), static_cast<size_t>(text.length()));
}

void checkImport(lua::LuaState& state, const char* text)
{
    lua::LuaTable table(&state);
    try
    {
        lua::JSONImporter importer(&table);
        util::parseJSON(text, importer);
    }
    catch (const lua::LuaException&)
    {
        // A root array cannot be stored by name.
        return;
    }

    // Whatever an import made exports as JSON that parses, also after a
    // second import and export.
    std::string exported = exportTable(table);
    Tree tree(cJSON_Parse(exported.c_str()), cJSON_Delete);
    if (!tree)
        __builtin_trap();
    lua::LuaTable again(&state);
    {
        lua::JSONImporter importer(&again);
        util::parseJSON(exported.c_str(), importer);
    }
    Tree reparsed(cJSON_Parse(exportTable(again).c_str()), cJSON_Delete);
    if (!reparsed)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every exception logs its creation; the fuzzer does not need to see it.
    fuzz::silenceDebugOutput();
    static lua::LuaState* state = new lua::LuaState();

    const std::string text(reinterpret_cast<const char*>(data), size);
    util::JSONHash hash;
    try
    {
        util::parseJSON(text.c_str(), hash);
    }
    catch (const lang::Exception&)
    {
        return 0;
    }
    checkTree(text.c_str(), hash.hash);
    checkImport(*state, text.c_str());
    return 0;
}
