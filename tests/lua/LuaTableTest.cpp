// Table handles: reference ownership, raw writes, lenient reads, the is-tests,
// calls, size and the visitor walk.
#include "LuaTestSupport.h"

#include <io/ByteArrayInputStream.h>
#include <lua/LuaException.h>
#include <lua/LuaObject.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <lua/LuaTableVisitor.h>

#include <gtest/gtest.h>

#include <lua.h>

#include <functional>
#include <string>
#include <utility>

namespace
{

// State, L and helpers come from LuaTableFixture. make runs the source and returns a handle to the
// global t it defines.
struct TableTest : LuaTableFixture
{
};

} // namespace

TEST_F(TableTest, CopiesShareTheTableAndEveryHandleReleasesItsReference)
{
    // registryTables counts referenced tables. The fixture's own references make up the baseline.
    int baseline = registryTables(L);
    {
        lua::LuaTable a(&state);
        EXPECT_TRUE(a.hasReference());
        lua::LuaTable b(a);
        // Each copy takes its own registry reference, yet both point at the same table, so b's
        // write shows through a.
        EXPECT_NE(a.getReference(), b.getReference());
        b.setNumber("x", 1.0f);
        EXPECT_FLOAT_EQ(1.0f, a.getNumber("x"));

        lua::LuaTable c;
        c = a;
        c = c; // self-assignment keeps the table
        EXPECT_FLOAT_EQ(1.0f, c.getNumber("x"));

        lua::LuaTable moved(std::move(c));
        EXPECT_FALSE(c.hasReference());
        EXPECT_EQ(nullptr, c.getState());
        EXPECT_FLOAT_EQ(1.0f, moved.getNumber("x"));
        b = std::move(moved);
        EXPECT_FALSE(moved.hasReference());
        EXPECT_FLOAT_EQ(1.0f, b.getNumber("x"));

        // Assigning an empty handle empties this one.
        lua::LuaTable empty;
        a = empty;
        EXPECT_FALSE(a.hasReference());
        EXPECT_EQ(-1, a.getReference());
        // Of a, b, c, moved and empty, only b still holds a reference here, which gives baseline +
        // 1. Leaving the scope releases it.
        EXPECT_EQ(baseline + 1, registryTables(L));
    }
    EXPECT_EQ(baseline, registryTables(L));
}

TEST_F(TableTest, WritesAreRawAndNilRemoves)
{
    // The __newindex metamethod would set log to 'meta'. The empty log below shows that every
    // write is raw.
    lua::LuaTable t = make("log = '' t = setmetatable({}, {__newindex = function() log = 'meta' end,"
                           " __index = function() return 'meta' end})");
    lua::LuaTable other(&state);
    t.setString(1, lang::String("one"));
    t.setString(2, "two");
    t.setString("s", lang::String("a\0b"));
    t.setString("c", "c");
    t.setNumber(3, 3.5f);
    t.setNumber("n", -2.0f);
    t.setBoolean(4, false);
    t.setBoolean(lang::String("b"), true);
    t.setBoolean("f", false);
    t.setTable(5, &other);
    t.setTable(lang::String("o"), &other);
    t.setTable("p", &other);
    EXPECT_EQ("", toStd(state.getGlobals().getString("log")));
    // Twelve keys: 1, 2, s, c, 3, n, 4, b, f, 5, o and p. Writing false still makes an entry.
    EXPECT_EQ(12, t.size());
    runLua(state, "ok = rawget(t, 1) == 'one' and rawget(t, 2) == 'two' and rawget(t, 'c') == 'c'"
                  " and rawget(t, 3) == 3.5 and rawget(t, 'n') == -2 and rawget(t, 4) == false"
                  " and rawget(t, 'b') == true and rawget(t, 'o') == rawget(t, 5) and type(rawget(t, 'p')) == 'table'");
    EXPECT_TRUE(state.getGlobals().getBoolean("ok"));

    lua::LuaTable empty;
    // An empty handle, a null table pointer or a null string each remove the key, as remove does.
    // That leaves 3, 4, b, f and 5, five keys.
    t.setTable("o", &empty);
    t.setTable("p", nullptr);
    t.setString(2, static_cast<const char*>(nullptr));
    t.setString("c", static_cast<const char*>(nullptr));
    t.remove(1);
    t.remove(lang::String("s"));
    t.remove("n");
    EXPECT_EQ(5, t.size());
    EXPECT_TRUE(t.isNil(1));
    EXPECT_FALSE(t.isTable("o"));
    // __index would return 'meta', yet absent reads give "", so reads are raw too.
    EXPECT_EQ("", toStd(t.getString("absent")));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(TableTest, GettersConvertLenientlyAndNeverThrowOnTypes)
{
    lua::LuaTable t = make("t = { s = '12.5', w = 'abc', n = 3, big = 1234567, f = 0.1, b = true, no = false,"
                           " z = 0, e = '', tab = {}, fn = print, [7] = '7', [8] = 8 }"
                           " setmetatable(t, {__index = function() return 'meta' end})");
    const struct
    {
        const char* key;
        float number;
        const char* text;
        bool truth;
    } cases[] = {
        {"s", 12.5f, "12.5", true}, {"w", 0.0f, "abc", true},
        {"n", 3.0f, "3", true},     {"big", 1234567.0f, "1.23457e+06", true},
        {"f", 0.1f, "0.1", true},   {"b", 0.0f, "", true},
        {"no", 0.0f, "", false},    {"z", 0.0f, "0", true},
        {"e", 0.0f, "", true},      {"tab", 0.0f, "", true},
        {"fn", 0.0f, "", true},     {"absent", 0.0f, "", false},
    };
    // Numeric strings convert ('12.5' gives 12.5), and others give 0. Numbers become text with six
    // significant digits, so 1234567 gives 1.23457e+06. Booleans, tables and functions read as ""
    // and 0. getBoolean is false only for false and nil, so 0 and '' count as true.
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(c.number, t.getNumber(c.key)) << c.key;
        EXPECT_FLOAT_EQ(c.number, t.getNumber(lang::String(c.key))) << c.key;
        EXPECT_EQ(c.text, toStd(t.getString(c.key))) << c.key;
        EXPECT_EQ(c.truth, t.getBoolean(c.key)) << c.key;
    }
    // Integer keys read the same way: '7' gives 7.
    EXPECT_FLOAT_EQ(7.0f, t.getNumber(7));
    EXPECT_EQ("8", toStd(t.getString(8)));
    EXPECT_TRUE(t.getBoolean(8));
    EXPECT_FALSE(t.getBoolean(9));
    EXPECT_EQ(0, lua_gettop(L));
    // Reading a number as text does not change the stored value.
    runLua(state, "stillNumber = type(rawget(t, 'n')) == 'number'");
    EXPECT_TRUE(state.getGlobals().getBoolean("stillNumber"));
}

TEST_F(TableTest, IsTests)
{
    lua::LuaTable t =
        make("t = { s = '12.5', w = 'abc', n = 3, b = false, tab = {}, [1] = '1', [2] = {}, [3] = true }");
    const struct
    {
        const char* key;
        bool string, number, table, boolean;
    } cases[] = {
        {"s", true, true, false, false},  {"w", true, false, false, false},   {"n", true, true, false, false},
        {"b", false, false, false, true}, {"tab", false, false, true, false}, {"absent", false, false, false, false},
    };
    // isString also holds for numbers, and isNumber for numeric strings such as '12.5' but not
    // 'abc'.
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.string, t.isString(c.key)) << c.key;
        EXPECT_EQ(c.number, t.isNumber(c.key)) << c.key;
        EXPECT_EQ(c.number, t.isNumber(lang::String(c.key))) << c.key;
        EXPECT_EQ(c.table, t.isTable(c.key)) << c.key;
        EXPECT_EQ(c.table, t.isTable(lang::String(c.key))) << c.key;
        EXPECT_EQ(c.boolean, t.isBoolean(c.key)) << c.key;
    }
    EXPECT_TRUE(t.isString(1));
    EXPECT_TRUE(t.isNumber(1));
    EXPECT_TRUE(t.isTable(2));
    EXPECT_TRUE(t.isBoolean(3));
    EXPECT_FALSE(t.isNil(3));
    EXPECT_TRUE(t.isNil(4));
}

TEST_F(TableTest, GetTableThrowsForEverythingButATable)
{
    lua::LuaTable t = make("t = { inner = { x = 1 }, n = 2, [3] = 'three', [4] = {} }");
    EXPECT_FLOAT_EQ(1.0f, t.getTable("inner").getNumber("x"));
    EXPECT_TRUE(t.getTable(lang::String("inner")).hasReference());
    EXPECT_TRUE(t.getTable(4).hasReference());
    const struct
    {
        std::function<void()> read;
        const char* message;
    } cases[] = {
        {[&] { t.getTable("missing"); }, "Tried to get value missing from table, but type was NIL instead of TABLE"},
        {[&] { t.getTable(lang::String("n")); },
         "Tried to get value n from table, but type was NUMBER instead of TABLE"},
        {[&] { t.getTable(3); }, "Tried to get value 3 from table, but type was STRING instead of TABLE"},
        {[&] { t.getTable(-7); }, "Tried to get value -7 from table, but type was NIL instead of TABLE"},
    };
    for (const auto& c : cases)
    {
        try
        {
            c.read();
            ADD_FAILURE() << c.message;
        }
        catch (const lua::LuaException& e)
        {
            EXPECT_EQ(c.message, messageOf(e));
        }
    }
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(TableTest, SizeCountsEveryKey)
{
    EXPECT_EQ(3, make("t = {10, 20, x = 1}").size());
    EXPECT_EQ(0, make("t = {}").size());
    // Every key counts, not just the sequence: [1], [100], [-1] and [true] give 4.
    EXPECT_EQ(4, make("t = {[1] = 1, [100] = 2, [-1] = 3, [true] = 4}").size());
}

TEST_F(TableTest, CallsPassTheirArguments)
{
    lua::LuaTable t = make("t = {} log = ''\n"
                           "function t.none(...) log = log .. 'none' .. select('#', ...) .. ';' end\n"
                           "function t.two(a, b) log = log .. a .. ',' .. b .. ';' end\n"
                           "function t.text(s) log = log .. s .. ';' end\n"
                           "function t.mixed(...) local p = {...} for i = 1, select('#', ...) do"
                           " log = log .. type(p[i]) .. ':' .. tostring(p[i]) .. ' ' end log = log .. ';' end\n");
    // call forwards each argument by its C++ type. Floats, ints and doubles become numbers, C
    // strings and lang::String become strings, and bools become booleans. none sees select('#') as
    // 0.
    t.call("none");
    t.call("two", 1.5f, 2.0f);
    t.call("text", lang::String("hello"));
    t.call("mixed", 1, 2.5, "s", true, lang::String("x"), false);
    EXPECT_EQ("none0;1.5,2;hello;number:1 number:2.5 string:s boolean:true string:x boolean:false ;",
              toStd(state.getGlobals().getString("log")));

    try
    {
        t.call("missing");
        FAIL();
    }
    catch (const lua::LuaException& e)
    {
        // A missing function throws, and the message adds a sentence naming it.
        EXPECT_EQ("attempt to call a nil value (call stack not available)\nThe engine calls the script function "
                  "missing, which the game's scripts do not define",
                  messageOf(e));
    }
    lua::LuaTable empty;
    EXPECT_THROW(empty.call("none"), lua::LuaException);
    // An empty handle throws for calls and reads alike.
    EXPECT_THROW(empty.getNumber("x"), lua::LuaException);
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(TableTest, RunChunkUsesTheTableAsEnvironmentAndTheStreamsName)
{
    lua::LuaTable t(&state);
    std::string source = "a = 1\nb = nil + 1";
    io::ByteArrayInputStream in(source.data(), static_cast<int>(source.size()));
    try
    {
        // The chunk's name comes from the stream. Only the first line of the message is compared.
        t.runChunk(&in);
        FAIL();
    }
    catch (const lua::LuaException& e)
    {
        std::string message = messageOf(e);
        EXPECT_EQ("[string \"ByteArrayInputStream\"]:2: attempt to perform arithmetic on a nil value",
                  message.substr(0, message.find('\n')));
    }
    EXPECT_FLOAT_EQ(1.0f, t.getNumber("a"));
    EXPECT_FALSE(state.getGlobals().isNumber("a"));
}

namespace
{

// Writes every visitor call as one line.
class RecordingVisitor : public lua::LuaTableVisitor
{
public:
    // Each callback adds one line, so the order of calls can be compared as one string.
    std::string log;

    void visitNil(int index) override { log += "nil[" + std::to_string(index) + "]\n"; }
    void visitBoolean(int index, bool value) override
    {
        log += "bool[" + std::to_string(index) + "]=" + (value ? "true" : "false") + "\n";
    }
    void visitNumber(int index, double value) override
    {
        log += "number[" + std::to_string(index) + "]=" + number(value) + "\n";
    }
    void visitString(int index, const char* value) override
    {
        log += "string[" + std::to_string(index) + "]=" + value + "\n";
    }
    void visitNil(const char* key) override { log += "nil." + name(key) + "\n"; }
    void visitBoolean(const char* key, bool value) override
    {
        log += "bool." + name(key) + "=" + (value ? "true" : "false") + "\n";
    }
    void visitNumber(const char* key, double value) override
    {
        log += "number." + name(key) + "=" + number(value) + "\n";
    }
    void visitString(const char* key, const char* value) override { log += "string." + name(key) + "=" + value + "\n"; }
    void beginTable(const char* key) override { log += "begin " + name(key) + "\n"; }
    void endTable() override { log += "end\n"; }
    void beginVisit() override { log += "visit\n"; }
    void endVisit() override { log += "done\n"; }

private:
    // Negative keys reach the keyed callbacks with a null key, and nested tables under numeric
    // keys open with one.
    static std::string name(const char* key) { return key ? key : "(null)"; }
    static std::string number(double value)
    {
        char text[32];
        // Nine digits expose float rounding: 0.1 that passed through a float prints as
        // 0.100000001.
        snprintf(text, sizeof(text), "%.9g", value);
        return text;
    }
};

} // namespace

TEST_F(TableTest, WalkReportsEachEntryByKeyKindAndValueType)
{
    const struct
    {
        const char* table;
        const char* log;
    } cases[] = {
        {"t = {true, 2.5, 'x'}", "bool[1]=true\nnumber[2]=2.5\nstring[3]=x\n"},
        {"t = {a = false}", "bool.a=false\n"},
        {"t = {a = 0.1}", "number.a=0.100000001\n"},
        {"t = {a = 'x'}", "string.a=x\n"},
        {"t = {[-1] = 'neg'}", "string.(null)=neg\n"},
        {"t = {[2.7] = 'cut'}", "string[2]=cut\n"},
        {"t = {[0] = 'zero'}", "string[0]=zero\n"},
        {"t = {[-3] = {}}", "begin (null)\nend\n"},
        {"t = {_G = 1, f = print, c = coroutine.create(function() end)}", ""},
        {"t = {inner = {1, deeper = {true}}}", "begin inner\nnumber[1]=1\nbegin deeper\nbool[1]=true\nend\nend\n"},
        {"t = {{}}", "begin (null)\nend\n"},
    };
    // Keys 0 and above go to the index callbacks, and 2.7 truncates to 2. Negative keys use the
    // keyed form with a null key. _G, functions and coroutines are skipped. No expected log holds
    // visit or done, so accept calls neither beginVisit nor endVisit.
    for (const auto& c : cases)
    {
        RecordingVisitor visitor;
        make(c.table).accept(visitor);
        EXPECT_EQ(c.log, visitor.log) << c.table;
    }
}

TEST_F(TableTest, WalkSkipsCyclesAndRejectsOtherKeyTypes)
{
    RecordingVisitor visitor;
    // The self and up entries close cycles and are skipped, while the child's other entries are
    // kept.
    make("t = {name = 'a'} t.self = t t.child = {up = t, x = 1}").accept(visitor);
    EXPECT_NE(std::string::npos, visitor.log.find("string.name=a\n"));
    EXPECT_NE(std::string::npos, visitor.log.find("begin child\nnumber.x=1\nend\n"));
    EXPECT_EQ(std::string::npos, visitor.log.find("self"));
    EXPECT_EQ(std::string::npos, visitor.log.find("up"));

    // A native object's table holds itself under "this".
    lua::LuaObject object(&state);
    RecordingVisitor objectVisitor;
    object.accept(objectVisitor);
    // The this entry is skipped as a cycle, and nothing else is stored.
    EXPECT_EQ("", objectVisitor.log);

    try
    {
        RecordingVisitor rejecting;
        // A boolean key is neither a number nor a string, so the walk throws instead of skipping
        // it.
        make("t = {[true] = 1}").accept(rejecting);
        FAIL();
    }
    catch (const lua::LuaException& e)
    {
        EXPECT_EQ("Excepted type NUMBER at stack position -2 but found BOOLEAN (call stack not available)",
                  messageOf(e));
    }
    // The stack is balanced even after the exception.
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(TableTest, WalkOfDeepNestingMakesStackRoomOrFailsCleanly)
{
    lua::LuaTable t = make("t = {} local c = t for i = 1, 200 do c.n = {} c = c.n end c.leaf = true");
    RecordingVisitor visitor;
    // 200 levels deep, the walk makes stack room and reaches the leaf.
    t.accept(visitor);
    EXPECT_NE(std::string::npos, visitor.log.find("bool.leaf=true"));

    // Deeper than the Lua stack can go: an exception, not a crash.
    lua::LuaTable deep = make("t = {} local c = t for i = 1, 20000 do c.n = {} c = c.n end");
    try
    {
        RecordingVisitor deepVisitor;
        deep.accept(deepVisitor);
        FAIL();
    }
    catch (const lua::LuaException& e)
    {
        // At 20000 levels the walk throws a LuaException instead of running out of stack.
        EXPECT_EQ("Lua stack overflow (3 more values)", messageOf(e));
    }
    EXPECT_EQ(0, lua_gettop(L));
}
