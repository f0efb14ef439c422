// The script host's data utilities: the debug log, screen captures, dates,
// JSON import, export, hash and difference, and Base64.
#include "GameLua.h"
#include "data/CalendarDate.h"

#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Throwable.h>
#include <lang/debugPrint.h>
#include <lua/JSONExporter.h>
#include <lua/JSONImporter.h>
#include <lua/LuaState.h>
#include <util/JSONHash.h>
#include <util/decodeBase64Text.h>
#include <util/diffJSONText.h>
#include <util/parseJSON.h>

#include <cstdint>
#include <ctime>

namespace
{

// A date table's fields; one that is absent or no number reads as 0.
CalendarDate readDate(const lua::LuaTable& table)
{
    // Each field goes through getNumber and is stored as read, so a table with no month gives a
    // date with month 0 rather than a default.
    CalendarDate date;
    date.year = table.getNumber("year");
    date.month = table.getNumber("month");
    date.day = table.getNumber("day");
    date.hour = table.getNumber("hour");
    date.minutes = table.getNumber("minutes");
    date.seconds = table.getNumber("seconds");
    return date;
}

} // namespace

void GameLua::print(const lang::String& text)
{
    // The text is passed as an argument to "%s" rather than as the format itself, so percent signs
    // in script text print literally.
    lang::debugPrint("%s", text.c_str());
}

void GameLua::captureScreen(const lang::String& fileName)
{
    // Only records the request and its file name; nothing is captured in this call.
    m_requests.capture = true;
    m_requests.captureFileName = fileName;
}

// ---------------------------------------------------------------- dates

lua::LuaTable GameLua::getCurrentTime()
{
    // std::time gives seconds since the epoch, which CalendarDate::local splits into local
    // calendar fields; the table's keys match those readDate expects, so its result can be passed
    // back to the difference functions.
    CalendarDate now = CalendarDate::local(static_cast<int64_t>(std::time(nullptr)));
    lua::LuaTable date(getState());
    date.setNumber("year", now.year);
    date.setNumber("month", now.month);
    date.setNumber("day", now.day);
    date.setNumber("hour", now.hour);
    date.setNumber("minutes", now.minutes);
    date.setNumber("seconds", now.seconds);
    return date;
}

// Raw Lua entry: it reads date tables at stack positions 1 and 2, pushes one table of days, hours,
// minutes and seconds, and returns 1 because it leaves one result.
int GameLua::getTimeDifference(lua::LuaState* state)
{
    CalendarDate first = readDate(state->toTable(1));
    CalendarDate second = readDate(state->toTable(2));
    TimeSpan span = TimeSpan::between(first, second);
    lua::LuaTable result(state);
    result.setNumber("days", static_cast<float>(span.days));
    result.setNumber("hours", static_cast<float>(span.hours));
    result.setNumber("minutes", static_cast<float>(span.minutes));
    result.setNumber("seconds", static_cast<float>(span.seconds));
    state->pushTable(&result);
    return 1;
}

int GameLua::getTimeDifferenceInSeconds(lua::LuaState* state)
{
    // The first argument is read as the later date and the second as the earlier one, and the
    // integer difference is pushed as a single Lua number.
    CalendarDate later = readDate(state->toTable(1));
    CalendarDate earlier = readDate(state->toTable(2));
    int64_t difference = secondsBetween(later, earlier);
    lua_pushnumber(state->getLua(), static_cast<lua_Number>(difference));
    return 1;
}

// ---------------------------------------------------------------- JSON and Base64

void GameLua::importJSONToLuaTable(const lang::String& text, const lang::String& fieldName)
{
    // The importer writes into the table the host already holds under fieldName; parsing does not
    // create a new table.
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
        // The visit has to be bracketed by beginVisit and endVisit around accept for toString to
        // hold the finished text.
        exporter.beginVisit();
        table.accept(exporter);
        exporter.endVisit();
        return exporter.toString();
    }
    catch (const lang::Exception&)
    {
        // Any lang::Exception from the lookup or the export gives an empty string, so callers get
        // text either way.
        lang::debugPrint("AN EXCEPTION WAS THROWN\n");
        return "";
    }
}

lang::String GameLua::getJSONHash(const lang::String& text)
{
    util::JSONHash hash;
    util::parseJSON(text.c_str(), hash);
    // "{0,d}" writes the hash as a decimal integer string.
    return lang::Format("{0,d}", hash.hash).toString();
}

lang::String GameLua::getJSONDiff(const lang::String& oldName, const lang::String& newName)
{
    // Both sides go through exportLuaTableAsJSON, so a table that fails to export is compared as
    // empty text.
    lang::String oldText = exportLuaTableAsJSON(oldName);
    lang::String newText = exportLuaTableAsJSON(newName);
    return util::diffJSONText(oldText, newText);
}

lang::String GameLua::decodeBase64(const lang::String& text)
{
    return util::decodeBase64Text(text);
}
