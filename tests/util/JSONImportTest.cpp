// JSON into Lua tables: objects, sequences from 1, nulls, floats, importing
// into a table that already holds entries, the root-array failure, and handles
// released on every path.
#include "JSONTestSupport.h"

#include <lua/JSONImporter.h>
#include <lua/LuaException.h>
#include <util/parseJSON.h>

#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <lua.h>

#include <cmath>
#include <string>

namespace
{

struct ImportTest : ::testing::Test
{
    QuietDebug quiet;
    lua::LuaState state;

    ImportTest() { installDescribe(state); }

    // Imports text into the global t (made from source) and describes t.
    std::string import(const char* text, const char* source = "t = {}")
    {
        runLua(state, source);
        lua::LuaTable t = state.getGlobals().getTable("t");
        lua::JSONImporter importer(&t);
        util::parseJSON(text, importer);
        return describeGlobal(state, "t");
    }

    // Tables held by the registry: one per live handle.
    int registryTables() { return ::registryTables(state.getLua()); }
};

} // namespace

TEST_F(ImportTest, DocumentsBecomeTables)
{
    struct Case
    {
        const char* text;
        const char* table;
    };
    const Case cases[] = {
        {"{\"a\":1,\"b\":[true,null,\"x\"]}", "{a=1,b={1=true,3='x'}}"},
        {"{}", "{}"},
        {"{\"s\":\"line\\nbreak \\u00e9\",\"f\":false,\"n\":-2.5}", "{f=false,n=-2.5,s='line\nbreak \xc3\xa9'}"},
        {"{\"m\":[[1,2],[3],[]],\"o\":{\"p\":{\"q\":[{\"r\":1}]}}}",
         "{m={1={1=1,2=2},2={1=3},3={}},o={p={q={1={r=1}}}}}"},
        // Keys stay strings, also when they read as numbers.
        {"{\"1\":\"one\",\"2\":[null,null,7]}", "{1='one',2={3=7}}"},
        // The last of duplicate names wins.
        {"{\"a\":1,\"a\":{\"b\":2}}", "{a={b=2}}"},
        // A root scalar names nothing.
        {"\"text\"", "{}"},
        {"3", "{}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.table, import(c.text)) << c.text;

    // A key that is a number in the document's text stays a string in Lua.
    import("{\"1\":\"one\"}");
    EXPECT_TRUE(state.getGlobals().getTable("t").isNil(1));
}

TEST_F(ImportTest, NumbersAreStoredAsFloats)
{
    import("{\"tenth\":0.1,\"odd\":16777217,\"big\":1e300,\"list\":[0.1]}");
    lua::LuaTable t = state.getGlobals().getTable("t");
    EXPECT_EQ(0.1f, t.getNumber("tenth"));
    EXPECT_EQ(16777216.0f, t.getNumber("odd"));
    EXPECT_TRUE(std::isinf(t.getNumber("big")));
    EXPECT_EQ(0.1f, t.getTable("list").getNumber(1));
}

TEST_F(ImportTest, ImportingIntoAFilledTableReplacesAndRemovesOnlyWhatTheDocumentNames)
{
    EXPECT_EQ("{a={},keep=1,new={x='y'},seq={1=9}}",
              import("{\"a\":[],\"gone\":null,\"new\":{\"x\":\"y\"},\"seq\":[9]}",
                     "t = {keep = 1, a = 5, gone = 2, seq = {1, 2, 3}}"));
}

TEST_F(ImportTest, StoresBypassTheMetatable)
{
    // A table that refuses every write through its metatable still gets the
    // document, and no store consults __index either.
    EXPECT_EQ("{a=1,b={1=true,3='x'},c={d='y'}}",
              import("{\"a\":1,\"b\":[true,null,\"x\"],\"c\":{\"d\":\"y\"},\"e\":null}",
                     "t = setmetatable({}, {__newindex = function() error('refused') end,"
                     " __index = function() return 5 end})"));
}

TEST_F(ImportTest, RootArrayFailsWithTheNilIndexErrorAndTheStateGoesOn)
{
    const char* texts[] = {"[1]", "[null]", "[{\"a\":1}]", "[[2]]", "[\"s\",true]"};
    for (const char* text : texts)
    {
        try
        {
            import(text);
            ADD_FAILURE() << "imported " << text;
        }
        catch (const lua::LuaException& e)
        {
            EXPECT_EQ(0u, messageOf(e).find("table index is nil")) << messageOf(e);
        }
    }
    runLua(state, "ok = 1 + 1");
    EXPECT_EQ(2.0f, state.getGlobals().getNumber("ok"));
}

TEST_F(ImportTest, ParseFailureLeavesTheTableAsItWas)
{
    try
    {
        import("{\"a\":1,\"b\":", "t = {a = 0}");
        ADD_FAILURE() << "imported";
    }
    catch (const lang::Exception& e)
    {
        EXPECT_EQ("JSON parsing failed here: ", messageOf(e));
    }
    EXPECT_EQ("{a=0}", describeGlobal(state, "t"));
}

TEST_F(ImportTest, EveryTableHandleIsReleased)
{
    runLua(state, "t = {}");
    lua::LuaTable t = state.getGlobals().getTable("t");
    const int baseline = registryTables();
    {
        lua::JSONImporter importer(&t);
        util::parseJSON("{\"a\":{\"b\":[{\"c\":[[1]]}]},\"d\":[{},{},{}]}", importer);
    }
    EXPECT_EQ(baseline, registryTables());
    {
        // A walk that stops half-way leaves open frames to the destructor.
        lua::JSONImporter importer(&t);
        importer.beginDocument();
        importer.beginObject("x");
        importer.beginArray("y");
        importer.beginObject(nullptr);
        importer.visitNumber("z", 1);
    }
    EXPECT_EQ(baseline, registryTables());
    EXPECT_EQ("{a={b={1={c={1={1=1}}}}},d={1={},2={},3={}},x={y={1={z=1}}}}", describeGlobal(state, "t"));
}

TEST_F(ImportTest, DeepDocumentsImport)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "{\"k\":[";
    text += "1";
    for (int i = 0; i < 200; ++i)
        text += "]}";
    runLua(state, "t = {}");
    lua::LuaTable t = state.getGlobals().getTable("t");
    const int baseline = registryTables();
    {
        lua::JSONImporter importer(&t);
        util::parseJSON(("{\"root\":" + text + "}").c_str(), importer);
    }
    EXPECT_EQ(baseline, registryTables());
    runLua(state, "v = t.root for i = 1, 200 do v = v.k[1] end");
    EXPECT_EQ(1.0f, state.getGlobals().getNumber("v"));
}
