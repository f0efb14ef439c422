// The script host's data utilities: the debug log, screen captures, dates,
// JSON import, export, hash and difference, and Base64.
#include "GameLua.h"

#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Throwable.h>
#include <lang/debugPrint.h>
#include <lua/JSONExporter.h>
#include <lua/JSONImporter.h>
#include <lua/LuaState.h>
#include <util/JSONHash.h>
#include <util/decodeBase64.h>
#include <util/diffJSONMembers.h>
#include <util/parseJSON.h>
#include <util/sortJSONMembers.h>

#include <cjson/cJSON.h>

#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace
{

// ---------------------------------------------------------------- dates

// A date table as local calendar time; absent fields of the day read as 0,
// the time of day only where it is a number, out-of-range fields normalised.
int64_t calendarTime(const lua::LuaTable& date)
{
    std::tm broken{};
    broken.tm_isdst = 0;
    // Offset before the clamp: a year at the end of the int range has no room below it.
    broken.tm_year = lua::LuaObject::toInteger(date.getNumber("year") - 1900);
    broken.tm_mon = lua::LuaObject::toInteger(date.getNumber("month") - 1);
    broken.tm_mday = lua::LuaObject::toInteger(date.getNumber("day"));
    if (date.isNumber("hour"))
        broken.tm_hour = lua::LuaObject::toInteger(date.getNumber("hour"));
    if (date.isNumber("minutes"))
        broken.tm_min = lua::LuaObject::toInteger(date.getNumber("minutes"));
    if (date.isNumber("seconds"))
        broken.tm_sec = lua::LuaObject::toInteger(date.getNumber("seconds"));
    return static_cast<int64_t>(std::mktime(&broken));
}

// The difference of the date tables at stack positions 1 and 2, in seconds.
int64_t differenceOfArguments(lua::LuaState* state)
{
    lua::LuaTable later = state->toTable(1);
    lua::LuaTable earlier = state->toTable(2);
    return calendarTime(later) - calendarTime(earlier);
}

// ---------------------------------------------------------------- JSON

// Owns a cJSON tree.
struct JSONTree
{
    cJSON* root;
    explicit JSONTree(cJSON* root) : root(root) {}
    ~JSONTree() { cJSON_Delete(root); }
    JSONTree(const JSONTree&) = delete;
    JSONTree& operator=(const JSONTree&) = delete;
};

cJSON* parseWhole(const lang::String& text)
{
    return cJSON_ParseWithLength(text.c_str(), static_cast<size_t>(text.length()));
}

} // namespace

void GameLua::print(const lang::String& text)
{
    lang::debugPrint("%s", text.c_str());
}

void GameLua::captureScreen(const lang::String& fileName)
{
    m_requests.capture = true;
    m_requests.captureFileName = fileName;
}

// ---------------------------------------------------------------- dates

lua::LuaTable GameLua::getCurrentTime()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    lua::LuaTable date(getState());
    date.setNumber("year", static_cast<float>(local.tm_year + 1900));
    date.setNumber("month", static_cast<float>(local.tm_mon + 1));
    date.setNumber("day", static_cast<float>(local.tm_mday));
    date.setNumber("hour", static_cast<float>(local.tm_hour));
    date.setNumber("minutes", static_cast<float>(local.tm_min));
    date.setNumber("seconds", static_cast<float>(local.tm_sec));
    return date;
}

int GameLua::getTimeDifference(lua::LuaState* state)
{
    int64_t difference = differenceOfArguments(state);
    uint32_t seconds = static_cast<uint32_t>(difference < 0 ? -difference : difference);
    lua::LuaTable result(state);
    result.setNumber("days", static_cast<float>(seconds / 86400));
    result.setNumber("hours", static_cast<float>(seconds / 3600 % 24));
    result.setNumber("minutes", static_cast<float>(seconds / 60 % 60));
    result.setNumber("seconds", static_cast<float>(seconds % 60));
    state->pushTable(&result);
    return 1;
}

int GameLua::getTimeDifferenceInSeconds(lua::LuaState* state)
{
    int64_t difference = differenceOfArguments(state);
    lua_pushnumber(state->getLua(), static_cast<lua_Number>(difference));
    return 1;
}

// ---------------------------------------------------------------- JSON and Base64

void GameLua::importJSONToLuaTable(const lang::String& text, const lang::String& fieldName)
{
    lua::LuaTable table = getTable(fieldName);
    lua::JSONImporter importer(&table);
    util::parseJSON(text.c_str(), importer);
}

lang::String GameLua::exportLuaTableAsJSON(const lang::String& fieldName)
{
    try
    {
        lua::LuaTable table = getTable(fieldName);
        lua::JSONExporter exporter;
        exporter.beginVisit();
        table.accept(exporter);
        exporter.endVisit();
        return exporter.toString();
    }
    catch (const lang::Exception&)
    {
        lang::debugPrint("AN EXCEPTION WAS THROWN\n");
        return "";
    }
}

lang::String GameLua::getJSONHash(const lang::String& text)
{
    util::JSONHash hash;
    util::parseJSON(text.c_str(), hash);
    return lang::Format("{0,d}", hash.hash).toString();
}

lang::String GameLua::getJSONDiff(const lang::String& oldName, const lang::String& newName)
{
    lang::String oldText = exportLuaTableAsJSON(oldName);
    lang::String newText = exportLuaTableAsJSON(newName);
    JSONTree oldTree(parseWhole(oldText));
    JSONTree newTree(parseWhole(newText));
    util::sortJSONMembers(oldTree.root);
    util::sortJSONMembers(newTree.root);
    JSONTree diff(cJSON_CreateObject());
    if (!diff.root)
        throw lang::OutOfMemoryException();
    if (oldTree.root && newTree.root)
        util::diffJSONMembers(oldTree.root->child, newTree.root->child, diff.root);
    char* printed = cJSON_PrintUnformatted(diff.root);
    if (!printed)
        throw lang::OutOfMemoryException();
    lang::String result(printed);
    cJSON_free(printed);
    return result;
}

lang::String GameLua::decodeBase64(const lang::String& text)
{
    lang::Array<char> bytes;
    if (!util::decodeBase64(text.length(), text.c_str(), bytes))
        return "";
    int length = 0;
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    lang::String result;
    result.assignChars(bytes.data(), length);
    return result;
}
