// The interpreter state: libraries, exact type tests and their messages, the
// call-stack text, the replaced "error", chunk reading and environments.
#include "LuaTestSupport.h"
#include "support/Failures.h"

#include <io/IOException.h>
#include <io/InputStream.h>
#include <lua/LuaException.h>
#include <lua/LuaState.h>
#include <lua/StackGuard.h>

#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

struct StateTest : ::testing::Test
{
    DebugCapture debug;
    lua::LuaState state;
    lua_State* L = state.getLua();

    // The message of the LuaException that running source raises.
    std::string failureOf(const std::string& source)
    {
        // typedFailureOf yields the exception's type name, then ": ", then its message. Only
        // "LuaException: ", which is 14 characters, is accepted and stripped.
        const std::string failure = test::typedFailureOf([&] { runLua(state, source); });
        if (failure.compare(0, 14, "LuaException: ") != 0)
        {
            ADD_FAILURE() << "no LuaException from: " << source << " (" << failure << ")";
            return std::string();
        }
        return failure.substr(14);
    }

    void registerFunction(const char* name, lua_CFunction function)
    {
        // Installs a plain C function as a global, bypassing LuaObject registration.
        lua_pushcfunction(L, function);
        lua_setglobal(L, name);
    }
};

// What the probe function tests: the type expected at a stack position.
struct Check
{
    int index;
    int type;
};
// A lua_CFunction carries no user data, so the test sets this global before each run to tell probe
// what to check.
Check g_check;

// Finds the owning LuaState from the raw thread and checks one stack position. A failed check
// raises a LuaException out of the script. On success it returns no results.
int probe(lua_State* lua)
{
    lua::LuaState::fromLua(lua)->checkType(g_check.index, g_check.type);
    return 0;
}

const char* const ONE_LEVEL = "\nCall stack:\n=test(1)\n(end)\n";

} // namespace

TEST_F(StateTest, OpensTheGameLibrariesWithoutDebug)
{
    lua::LuaTable& globals = state.getGlobals();
    for (const char* name : {"io", "os", "package", "string", "table", "math", "coroutine"})
        EXPECT_TRUE(globals.isTable(name)) << name;
    // Index 0 of the globals is nil, unlike an object's table, which keeps its owner at index 0.
    EXPECT_TRUE(globals.isNil(0));
    EXPECT_FALSE(globals.isTable("debug"));
    runLua(state, "kind = type(debug)");
    EXPECT_EQ("nil", toStd(globals.getString("kind")));
}

TEST_F(StateTest, TypeNames)
{
    // Lua's type constants 0 to 8 have names. Anything outside that range, including -1, reads as
    // INVALID.
    const struct
    {
        int type;
        const char* name;
    } cases[] = {{0, "NIL"},    {1, "BOOLEAN"},  {2, "LIGHTUSERDATA"}, {3, "NUMBER"},
                 {4, "STRING"}, {5, "TABLE"},    {6, "FUNCTION"},      {7, "USERDATA"},
                 {8, "THREAD"}, {-1, "INVALID"}, {9, "INVALID"},       {1000, "INVALID"}};
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, lua::LuaState::getTypeName(c.type)) << c.type;
}

TEST_F(StateTest, TypeChecksAreExactAndReportTheFoundType)
{
    registerFunction("probe", probe);
    const struct
    {
        const char* call;
        Check check;
        const char* message; // null: the check passes
    } cases[] = {
        {"probe(1, '12')", {2, LUA_TNUMBER}, "Excepted type NUMBER at stack position 2 but found STRING"},
        {"probe(1, 2)", {3, LUA_TNUMBER}, "Excepted type NUMBER at stack position 3 but found INVALID"},
        {"probe(12)", {1, LUA_TSTRING}, "Excepted type STRING at stack position 1 but found NUMBER"},
        {"probe(nil)", {1, LUA_TBOOLEAN}, "Excepted type BOOLEAN at stack position 1 but found NIL"},
        {"probe(0)", {1, LUA_TBOOLEAN}, "Excepted type BOOLEAN at stack position 1 but found NUMBER"},
        {"probe({})", {1, LUA_TNIL}, "Excepted type NIL at stack position 1 but found TABLE"},
        {"probe(1, 'x')", {-1, LUA_TNUMBER}, "Excepted type NUMBER at stack position -1 but found STRING"},
        {"probe(1)", {-2, LUA_TNUMBER}, "Excepted type NUMBER at stack position -2 but found INVALID"},
        {"probe()", {25, LUA_TNIL}, "Excepted type NIL at stack position 25 but found INVALID"},
        {"probe('12')", {1, LUA_TSTRING}, nullptr},
        {"probe(nil)", {1, LUA_TNIL}, nullptr},
        {"probe(false)", {1, LUA_TBOOLEAN}, nullptr},
        {"probe(print)", {1, LUA_TFUNCTION}, nullptr},
        {"probe(coroutine.create(function() end))", {1, LUA_TTHREAD}, nullptr},
        {"probe(1, {})", {-1, LUA_TTABLE}, nullptr},
    };
    // The position is reported as given, negative ones included. A position past the top, such as
    // -2 with one argument or 25 with none, is found as INVALID. Passing cases run without
    // throwing.
    for (const auto& c : cases)
    {
        g_check = c.check;
        if (c.message)
            EXPECT_EQ(std::string(c.message) + ONE_LEVEL, failureOf(c.call)) << c.call;
        else
            EXPECT_NO_THROW(runLua(state, c.call)) << c.call;
    }
}

TEST_F(StateTest, TypedReadsFromNativeCode)
{
    lua::StackGuard guard(L);
    lua_pushboolean(L, 0);
    lua_pushnumber(L, 2.5f);
    lua_pushlstring(L, "a\0b", 3);
    lua_newtable(L);
    EXPECT_FALSE(state.toBoolean(1));
    EXPECT_FLOAT_EQ(2.5f, state.toNumber(2));
    lang::String text;
    // The string overload that fills a lang::String keeps all 3 bytes. The char pointer form stops
    // at the NUL, giving "a".
    state.toString(3, text);
    EXPECT_EQ(std::string("a\0b", 3), toStd(text));
    EXPECT_STREQ("a", state.toString(3));
    // Reading a table gives a handle that holds a reference, and the value stays on the stack at
    // height 4.
    lua::LuaTable table = state.toTable(4);
    EXPECT_TRUE(table.hasReference());
    EXPECT_EQ(4, lua_gettop(L));

    // No coercion either way, and no call stack outside a script.
    try
    {
        // A number is not converted to a string here. With no script running, the message ends
        // with "(call stack not available)".
        state.toString(2);
        FAIL();
    }
    catch (const lua::LuaException& e)
    {
        EXPECT_EQ("Excepted type STRING at stack position 2 but found NUMBER (call stack not available)", messageOf(e));
    }
    // The number and table readers reject a string and a boolean in the same way, and the stack
    // height is unchanged afterwards.
    EXPECT_THROW(state.toNumber(3), lua::LuaException);
    EXPECT_THROW(state.toTable(1), lua::LuaException);
    EXPECT_EQ(4, lua_gettop(L));
}

TEST_F(StateTest, CallStackListsSourceAndLineOfEachLevel)
{
    registerFunction("probe", probe);
    g_check = {1, LUA_TNUMBER};
    std::string message = failureOf("local function inner()\n"
                                    "  probe('x')\n"
                                    "end\n"
                                    "local function outer() inner() end\n"
                                    "outer()\n");
    EXPECT_EQ(
        "Excepted type NUMBER at stack position 1 but found STRING\nCall stack:\n=test(2)\n=test(4)\n=test(5)\n(end)\n",
        message);

    // Native levels show as "=[C]" with line -1; at most ten levels are listed.
    message = failureOf("local function deep(n) if n == 0 then probe('x') else deep(n - 1) end end\n"
                        "string.gsub('a', 'a', function() deep(20) end)\n");
    std::string expected = "\nCall stack:\n";
    for (int i = 0; i < 10; ++i)
        expected += "=test(1)\n";
    expected += "(end)\n";
    EXPECT_EQ("Excepted type NUMBER at stack position 1 but found STRING" + expected, message);
}

// The '#' fill shows whether anything was written past the limit. With a limit of 20, at most 19
// characters follow, and bytes 20 and 21 must still be '#'.
int smallCallStack(lua_State* lua)
{
    // A zero-terminated text is extended, never beyond size - 1 characters.
    char buffer[24];
    memset(buffer, '#', sizeof(buffer));
    strcpy(buffer, "ab");
    lua::LuaState::getCallStack(buffer, 20, lua);
    lua_pushstring(lua, buffer);
    lua_pushboolean(lua, buffer[20] == '#' && buffer[21] == '#');
    return 2;
}

TEST_F(StateTest, CallStackIsCutToTheBufferEvenForLongSourceNames)
{
    registerFunction("small", smallCallStack);
    std::string longName = "=" + std::string(300, 'n');
    runLua(state, "text, untouched = small()", longName.c_str());
    std::string text = toStd(state.getGlobals().getString("text"));
    // "ab" (2) + "\n" (1) + "Call stack:" (11) + "\n" (1) + "=nnn" (4) = 19 characters, the most
    // that a limit of 20 allows.
    EXPECT_EQ("ab\nCall stack:\n=nnn", text);
    EXPECT_TRUE(state.getGlobals().getBoolean("untouched"));

    // Through the error path the long name is cut as well.
    std::string message;
    try
    {
        runLua(state, "error('e')", longName.c_str());
    }
    catch (const lua::LuaException& e)
    {
        message = messageOf(e);
    }
    // Through error(), the message holds the whole 301-character chunk name followed by "(1)".
    EXPECT_EQ("e\nCall stack:\n" + longName + "(1)\n(end)\n", message);
}

TEST_F(StateTest, ScriptErrorsCarryTheMessageAndTheCallStack)
{
    // A number message is formatted, so 1/3 reads "0.333333". A table, or no value at all, gives
    // an empty message. Braces stay literal, and "\\\\" in the script source becomes one
    // backslash. Lua's run-time errors get the call stack too; string.rep's starts with the native
    // level.
    const struct
    {
        const char* source;
        std::string message;
    } cases[] = {
        {"error('boom')", std::string("boom") + ONE_LEVEL},
        // The level argument is not taken for the message.
        {"error('msg', 2)", std::string("msg") + ONE_LEVEL},
        {"error(42)", std::string("42") + ONE_LEVEL},
        {"error(1/3)", std::string("0.333333") + ONE_LEVEL},
        {"error({})", ONE_LEVEL},
        {"error()", ONE_LEVEL},
        {"error('with {0} braces \\\\ kept')", std::string("with {0} braces \\ kept") + ONE_LEVEL},
        // Lua's own run-time errors go through the same handler.
        {"local t = nil\nreturn t.x",
         std::string("test:2: attempt to index local 't' (a nil value)") + "\nCall stack:\n=test(2)\n(end)\n"},
        {"nope()", std::string("test:1: attempt to call global 'nope' (a nil value)") + ONE_LEVEL},
        {"string.rep()", std::string("test:1: bad argument #1 to 'rep' (string expected, got no value)") +
                             "\nCall stack:\n=[C](-1)\n=test(1)\n(end)\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.message, failureOf(c.source)) << c.source;
}

TEST_F(StateTest, LongErrorMessagesAreCutTo1999CharactersWithoutCallStack)
{
    // 3000 characters are cut to 1999, which leaves no room for any call-stack text.
    EXPECT_EQ(std::string(1999, 'x'), failureOf("error(string.rep('x', 3000))"));
    std::string message = failureOf("error(string.rep('y', 1990))");
    EXPECT_EQ(1999u, message.size());
    // 1990 characters plus the first 9 of "\nCall stack:..." makes 1999.
    EXPECT_EQ(std::string(1990, 'y') + "\nCall sta", message);
}

TEST_F(StateTest, CompileErrorsNameTheChunk)
{
    // Parser errors get a fixed prefix and Lua's text naming the chunk. No call stack is added,
    // and the stack is left empty.
    EXPECT_EQ("Error while compiling Lua: test:1: unexpected symbol near '='", failureOf("x = = 1"));
    EXPECT_EQ("Error while compiling Lua: test:2: 'end' expected (to close 'function' at line 1) near '<eof>'",
              failureOf("function f()\n"));
    EXPECT_EQ(0, lua_gettop(L));
}

namespace
{

// A stream over a text that records the size of every read and can fail.
class RecordingStream : public io::InputStream
{
public:
    // failAtRead is the 1-based number of the read call that throws. The default of -1 never
    // matches.
    explicit RecordingStream(const std::string& text, int failAtRead = -1) : m_text(text), m_failAt(failAtRead) {}

    int read(char* buffer, int n) override
    {
        m_requests.push_back(n);
        if (static_cast<int>(m_requests.size()) == m_failAt)
            throw io::IOException(lang::Format("Disk went away"));
        // Copies the smaller of the request and what remains, so at the end of the text it returns
        // 0.
        int count = std::min<int>(n, static_cast<int>(m_text.size() - m_position));
        memcpy(buffer, m_text.data() + m_position, static_cast<size_t>(count));
        m_position += static_cast<size_t>(count);
        return count;
    }
    bool seek(int, int) override { return false; }
    int available() override { return static_cast<int>(m_text.size() - m_position); }
    lang::String toString() const override { return "=recorded"; }

    const std::vector<int>& requests() const { return m_requests; }

private:
    std::string m_text;
    size_t m_position = 0;
    int m_failAt;
    std::vector<int> m_requests;
};

// A statement that adds 1 to x, then a comment padded with '-' to exactly size bytes. The
// statement is 19 bytes, so a smaller size would cut it.
std::string chunkOfSize(size_t size)
{
    std::string text = "x = (x or 0) + 1 --";
    text.resize(size, '-');
    return text;
}

} // namespace

TEST_F(StateTest, ChunksAreReadIn2048BytePiecesAndNeverPastTheirSize)
{
    // Each read asks for at most 2048 bytes and never more than the chunk has left: 5000 gives
    // 2048 + 2048 + 904. The 3000 extra bytes behind a 100-byte chunk are never requested.
    const struct
    {
        size_t chunk;
        size_t streamExtra;
        std::vector<int> requests;
    } cases[] = {
        {2048, 0, {2048}},
        {2049, 0, {2048, 1}},
        {5000, 0, {2048, 2048, 904}},
        {100, 3000, {100}}, // the bytes after the chunk stay in the stream
    };
    for (const auto& c : cases)
    {
        RecordingStream in(chunkOfSize(c.chunk) + std::string(c.streamExtra, '!'));
        state.runChunk(nullptr, &in, static_cast<int>(c.chunk), "=recorded");
        EXPECT_EQ(c.requests, in.requests()) << c.chunk;
        EXPECT_EQ(static_cast<int>(c.streamExtra), in.available());
    }
    // Each of the four chunks added 1 to x.
    EXPECT_FLOAT_EQ(4.0f, state.getGlobals().getNumber("x"));
}

TEST_F(StateTest, AStreamFailureInsideTheReaderReachesTheCaller)
{
    // The first 2048-byte read succeeds, and the second read throws.
    RecordingStream in(chunkOfSize(5000), 2);
    try
    {
        state.runChunk(nullptr, &in, 5000, "=recorded");
        FAIL();
    }
    catch (const io::IOException& e)
    {
        // The IOException leaves the reader as itself, not wrapped in a LuaException.
        EXPECT_EQ("Disk went away", messageOf(e));
    }
    // Nothing of the half-read chunk ran, and the state goes on.
    EXPECT_TRUE(state.getGlobals().isNil(0));
    EXPECT_FALSE(state.getGlobals().isNumber("x"));
    EXPECT_EQ(0, lua_gettop(L));
    runLua(state, "y = 1");
    EXPECT_FLOAT_EQ(1.0f, state.getGlobals().getNumber("y"));
}

TEST_F(StateTest, EnvironmentTableReceivesTheChunksGlobals)
{
    // The chunk's global reads and writes go to this table. It sees "given", but not print, so the
    // environment does not fall back to the globals.
    lua::LuaTable environment(&state);
    environment.setNumber("given", 7.0f);
    runLua(state, "x = 5\ncopy = given\nseen = print", "=env", &environment);
    EXPECT_FLOAT_EQ(5.0f, environment.getNumber("x"));
    EXPECT_FLOAT_EQ(7.0f, environment.getNumber("copy"));
    EXPECT_FALSE(environment.isString("seen")); // globals are not visible through it
    EXPECT_TRUE(state.getGlobals().isNil(0));
    EXPECT_FALSE(state.getGlobals().isNumber("x"));

    runLua(state, "x = 6");
    // A later chunk without an environment writes the real globals, and the environment's x stays
    // 5.
    EXPECT_FLOAT_EQ(6.0f, state.getGlobals().getNumber("x"));
    EXPECT_FLOAT_EQ(5.0f, environment.getNumber("x"));
}

TEST_F(StateTest, EveryThreadOfTheInterpreterFindsItsOwner)
{
    EXPECT_EQ(&state, lua::LuaState::fromLua(L));
    // A thread created on the same interpreter finds the same owner. It is popped to keep the
    // stack as it was.
    lua_State* thread = lua_newthread(L);
    EXPECT_EQ(&state, lua::LuaState::fromLua(thread));
    lua_pop(L, 1);

    lua_State* foreign = luaL_newstate();
    // A state that no LuaState created has no owner, so fromLua returns null.
    EXPECT_EQ(nullptr, lua::LuaState::fromLua(foreign));
    lua_close(foreign);
}

TEST_F(StateTest, PushTableAndNewTable)
{
    lua::StackGuard guard(L);
    lua::LuaTable empty;
    // A handle without a table and a null pointer both push nil, and pushNewTable pushes a fresh
    // table. Pushing the globals' handle gives the very table at LUA_GLOBALSINDEX.
    state.pushTable(&empty);
    state.pushTable(nullptr);
    state.pushNewTable();
    EXPECT_TRUE(lua_isnil(L, 1));
    EXPECT_TRUE(lua_isnil(L, 2));
    EXPECT_TRUE(lua_istable(L, 3));
    state.pushTable(&state.getGlobals());
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
}
