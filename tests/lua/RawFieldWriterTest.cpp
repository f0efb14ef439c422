// The raw field writer: in-place writes of fields a table has, added fields
// for those it lacks, raw in both cases, across many tables, and the stack
// and the metamethod cache left as the library's own raw set leaves them.
#include "LuaTestSupport.h"

#include <lua/LuaException.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <lua/RawFieldWriter.h>

#include <gtest/gtest.h>

#include <lua.h>

#include <string>
#include <vector>

namespace
{

const char* const KEYS[] = {"x", "y", "angle", "sleeping"};
enum
{
    X,
    Y,
    ANGLE,
    SLEEPING
};

struct RawFieldWriterTest : LuaTableFixture
{
    // The Lua expression's value as text, as tostring gives it.
    std::string eval(const std::string& expression)
    {
        runLua(state, "result = tostring(" + expression + ")");
        return state.getGlobals().getString("result").c_str();
    }
};

} // namespace

TEST_F(RawFieldWriterTest, WritesEveryTableItIsGivenRawlyWhetherTheFieldIsThereOrNot)
{
    // Shapes whose keys sit in main positions, in collision chains (forty
    // fields) or nowhere yet (empty, and one holding only an array), each
    // behind a metatable that would record any non-raw write.
    runLua(state, "written = 0\n"
                  "local meta = {__newindex = function(t, k, v) written = written + 1 rawset(t, k, v) end}\n"
                  "tables = {setmetatable({x = 1, y = 2, angle = 3, sleeping = true, name = 'block'}, meta),\n"
                  "          setmetatable({}, meta), setmetatable({10, 20, 30}, meta), setmetatable({y = 5}, meta)}\n"
                  "local crowded = {x = 0, y = 0, angle = 0, sleeping = false}\n"
                  "for i = 1, 36 do crowded['field' .. i] = i end\n"
                  "tables[5] = setmetatable(crowded, meta)");
    lua::LuaTable all = state.getGlobals().getTable("tables");
    std::vector<lua::LuaTable> tables;
    for (int i = 1; i <= 5; ++i)
        tables.push_back(all.getTable(i));
    const int top = lua_gettop(L);
    {
        lua::RawFieldWriter writer(L, KEYS, 4);
        float n = 0;
        for (const lua::LuaTable& table : tables)
        {
            writer.open(table);
            writer.setNumber(X, n + 0.5f);
            writer.setNumber(Y, -n);
            writer.setNumber(ANGLE, 1e30f);
            writer.setBoolean(SLEEPING, static_cast<int>(n) % 2 == 0);
            writer.close();
            n += 1;
        }
        EXPECT_EQ(top + 4, lua_gettop(L));
    }
    EXPECT_EQ(top, lua_gettop(L));
    EXPECT_EQ("0", eval("written"));
    const char* expected[][4] = {{"0.5", "-0", "1e+30", "true"},
                                 {"1.5", "-1", "1e+30", "false"},
                                 {"2.5", "-2", "1e+30", "true"},
                                 {"3.5", "-3", "1e+30", "false"},
                                 {"4.5", "-4", "1e+30", "true"}};
    for (int i = 0; i < 5; ++i)
    {
        const std::string t = "tables[" + std::to_string(i + 1) + "]";
        SCOPED_TRACE(t);
        EXPECT_EQ(expected[i][0], eval("rawget(" + t + ", 'x')"));
        EXPECT_EQ(expected[i][1], eval("rawget(" + t + ", 'y')"));
        EXPECT_EQ(expected[i][2], eval("rawget(" + t + ", 'angle')"));
        EXPECT_EQ(expected[i][3], eval("rawget(" + t + ", 'sleeping')"));
    }
    // What was there besides stays.
    EXPECT_EQ("block", eval("tables[1].name"));
    EXPECT_EQ("30", eval("tables[3][3]"));
    EXPECT_EQ("36", eval("tables[5].field36"));
}

TEST_F(RawFieldWriterTest, AFieldSetToNilBeforeTakesTheValue)
{
    // Its key stays in the table until a collection marks it dead.
    for (bool collected : {false, true})
    {
        SCOPED_TRACE(collected ? "after a collection" : "before any collection");
        lua::LuaTable t = make(std::string("collectgarbage('stop') t = {x = 1, y = 2} t.x = nil ") +
                               (collected ? "collectgarbage() collectgarbage('stop')" : ""));
        lua::RawFieldWriter writer(L, KEYS, 4);
        writer.open(t);
        writer.setNumber(X, 7);
        writer.setBoolean(SLEEPING, false);
        writer.close();
        EXPECT_EQ("7", eval("t.x"));
        EXPECT_EQ("false", eval("t.sleeping"));
        EXPECT_EQ("2", eval("t.y"));
    }
}

TEST_F(RawFieldWriterTest, AWrittenFieldOfAMetatableIsSeenByTheNextLookUp)
{
    // A look-up that finds no __index remembers that in the metatable; a
    // field written there afterwards must clear that memory, as a raw set
    // does, or the next look-up would still find nothing.
    lua::LuaTable meta = make("collectgarbage('stop') meta = {__index = 1} meta.__index = nil\n"
                              "obj = setmetatable({}, meta)\n"
                              "before = obj.missing",
                              "meta");
    EXPECT_EQ("nil", eval("before"));
    const char* const keys[] = {"__index"};
    lua::RawFieldWriter writer(L, keys, 1);
    writer.open(meta);
    writer.setBoolean(0, true);
    writer.close();
    EXPECT_THROW(runLua(state, "return obj.missing"), lua::LuaException);
}

TEST_F(RawFieldWriterTest, RefusesAnEmptyHandleAndTooManyKeysLeavingTheStack)
{
    const int top = lua_gettop(L);
    {
        lua::RawFieldWriter writer(L, KEYS, 4);
        lua::LuaTable empty;
        EXPECT_THROW(writer.open(empty), lua::LuaException);
        EXPECT_EQ(top + 4, lua_gettop(L));
    }
    std::vector<const char*> many(lua::RawFieldWriter::MAX_KEYS + 1, "x");
    EXPECT_THROW(lua::RawFieldWriter(L, many.data(), static_cast<int>(many.size())), lua::LuaException);
    EXPECT_EQ(top, lua_gettop(L));
}
