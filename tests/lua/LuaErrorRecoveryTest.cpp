// The interpreter survives failures: native exceptions pass through Lua
// unchanged while Lua restores its call state, a script's pcall catches them
// with their message, and native calls work from coroutines.
#include "LuaTestSupport.h"

#include <lang/Exception.h>
#include <lua/LuaException.h>
#include <lua/LuaObject.h>
#include <lua/LuaState.h>

#include <gtest/gtest.h>

#include <lua.h>

#include <stdexcept>
#include <string>

namespace
{

// A native exception that counts its copies: passing "unchanged" means the
// caller catches the very object that was thrown.
struct Marker
{
    explicit Marker(int id) : id(id) {}
    // Only the copy constructor counts, so a count of zero after a catch means no copy of the
    // thrown object was made on its way through Lua.
    Marker(const Marker& other) : id(other.id) { ++copies; }
    int id;
    static int copies;
};
int Marker::copies = 0;

// Each registered method fails in a different way, or calls back into Lua, so that scripts can
// raise native exceptions of several kinds. sum is registered raw: it reads the stack itself and
// returns the number of results it pushed.
class Thrower : public lua::LuaObject
{
public:
    explicit Thrower(lua::LuaState* state) : LuaObject(state)
    {
        registerMethod("marker", this, &Thrower::marker);
        registerMethod("engine", this, &Thrower::engine);
        registerMethod("standard", this, &Thrower::standard);
        registerMethod("add", this, &Thrower::add);
        registerMethod("callBack", this, &Thrower::callBack);
        registerRawMethod("sum", this, &Thrower::sum);
    }

    void marker(float id) { throw Marker(static_cast<int>(id)); }
    // lang::Format fills {0} with the text, so the message that scripts later see through pcall
    // reads "engine: " followed by the argument.
    void engine(lang::String text) { throw lang::Exception(lang::Format("engine: {0}", text)); }
    void standard() { throw std::runtime_error("standard failure"); }
    float add(float a, float b) { return a + b; }
    // Native code that calls back into Lua, as the game's callbacks do.
    void callBack(lang::String name) { getState()->getGlobals().call(name.c_str()); }
    // Reads positions 1 and 2 through the state's typed readers and pushes their sum as one
    // number. The returned 1 is the result count that Lua takes from the stack.
    int sum(lua::LuaState* state)
    {
        lua_pushnumber(state->getLua(), state->toNumber(1) + state->toNumber(2));
        return 1;
    }
};

// Members are built in declaration order. L is taken from a state that already exists, and thrower
// registers into that constructed state. Thrower is destroyed before the state it uses.
struct RecoveryTest : ::testing::Test
{
    DebugCapture debug;
    lua::LuaState state;
    lua_State* L = state.getLua();
    Thrower thrower{&state};

    // Installs the thrower's table as the global "n", which is how every script below reaches the
    // native methods.
    RecoveryTest() { state.getGlobals().setTable("n", &thrower); }

    lua::LuaTable& globals() { return state.getGlobals(); }
    // Reads a global string and converts it with toStd for comparison.
    std::string text(const char* name) { return toStd(globals().getString(name)); }
};

} // namespace

TEST_F(RecoveryTest, NativeExceptionsPassThroughLuaUnchanged)
{
    // copies is static and shared by all tests, so it is reset before each check that relies on
    // it.
    Marker::copies = 0;
    try
    {
        runLua(state, "local function f() n.marker(7) end f()");
        FAIL();
    }
    catch (const Marker& m)
    {
        EXPECT_EQ(7, m.id);
    }
    // Zero copies shows that the catch received the very object that was thrown, even though it
    // passed through a Lua function frame.
    EXPECT_EQ(0, Marker::copies);

    // The same through a call of a table's function and through nested
    // native-to-Lua calls.
    runLua(state, "function throwIt() n.marker(8) end function nested() n.callBack('throwIt') end");
    try
    {
        // The path runs C++ to Lua "nested", then to native callBack, then to Lua "throwIt", and
        // finally to native marker. The Marker crosses two Lua levels and one native level on its
        // way out.
        globals().call("nested");
        FAIL();
    }
    catch (const Marker& m)
    {
        EXPECT_EQ(8, m.id);
    }
    EXPECT_EQ(0, Marker::copies);
    // Standard exceptions keep their type as well.
    EXPECT_THROW(runLua(state, "n.standard()"), std::runtime_error);
    // An empty stack shows that Lua cleaned up its own stack while the native exception unwound
    // past it.
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(RecoveryTest, HundredsOfFailuresLeaveTheInterpreterUsable)
{
    // Five kinds of failure are set up: a Lua run-time error, a script error() call, a native
    // exception, an argument type error, and a native exception raised 20 native-to-Lua levels
    // deep. In the last case, deeper decrements depth and deepNative calls back until depth
    // reaches 0.
    runLua(state, "function luaError() local t = nil return t.x end\n"
                  "function scriptError() error('stop', 2) end\n"
                  "function native() n.marker(1) end\n"
                  "function wrongArgument() n.add('1', 2) end\n"
                  "function deepNative(k) if k == 0 then n.marker(2) else n.callBack('deeper') end end\n"
                  "function deeper() depth = depth - 1 deepNative(depth) end\n");
    // The stack height after setup, which every round must restore.
    int top = lua_gettop(L);
    int caught = 0;
    for (int i = 0; i < 100; ++i)
    {
        try
        {
            globals().call("luaError");
        }
        catch (const lua::LuaException&)
        {
            ++caught;
        }
        try
        {
            runLua(state, "scriptError()");
        }
        catch (const lua::LuaException&)
        {
            ++caught;
        }
        try
        {
            globals().call("native");
        }
        catch (const Marker&)
        {
            ++caught;
        }
        try
        {
            globals().call("wrongArgument");
        }
        catch (const lua::LuaException&)
        {
            ++caught;
        }
        try
        {
            // depth is set again each round because deeper counts it down to 0.
            globals().setNumber("depth", 20.0f);
            globals().call("deeper");
        }
        catch (const Marker&)
        {
            ++caught;
        }
        EXPECT_EQ(top, lua_gettop(L));
    }
    // 100 rounds with 5 failures each gives 500, so every failure was caught once, as the expected
    // type.
    EXPECT_EQ(500, caught);

    // Deep native-to-Lua nesting still has all its room: a leaked C-call
    // count would stop it with "C stack overflow".
    runLua(state, "function countDown() depth = depth - 1 if depth > 0 then n.callBack('countDown') end end\n"
                  "depth = 90 countDown()\n"
                  "ok = depth == 0 and n.add(1, 2) == 3\n");
    // ok is true only if countDown went through all 90 nested native-to-Lua levels down to 0, and
    // a native call still worked afterwards.
    EXPECT_TRUE(globals().getBoolean("ok"));
    EXPECT_EQ(top, lua_gettop(L));
}

TEST_F(RecoveryTest, ScriptPcallCatchesNativeExceptionsWithTheirMessage)
{
    // Each line stores pcall's status and its message, or its results, in globals that the checks
    // below read.
    runLua(state, "ok1, m1 = pcall(n.engine, 'disk full')\n"
                  "ok2, m2 = pcall(n.standard)\n"
                  "ok3, m3 = pcall(n.marker, 3)\n"
                  "ok4, m4 = pcall(n.add, 'x', 1)\n"
                  "ok5, m5 = pcall(function() error('plain', 2) end)\n"
                  "ok6, m6 = pcall(function() local t = nil return t.x end)\n"
                  "ok7, a7, b7 = pcall(function(a, b) return a + 1, b end, 1, 'b')\n"
                  "ok8, m8 = xpcall(function() n.engine('x') end, function(m) return 'handled: ' .. m end)\n"
                  "ok9, m9 = xpcall(function() local t = nil return t.x end, function(m) return 'h: ' .. m end)\n"
                  "after = n.add(2, 2)\n");
    EXPECT_FALSE(globals().getBoolean("ok1"));
    EXPECT_EQ("engine: disk full", text("m1"));
    // A std::runtime_error arrives as its what() text.
    EXPECT_EQ("standard failure", text("m2"));
    // A thrown object that is not an exception class arrives with this fixed text.
    EXPECT_EQ("Unknown exception happened", text("m3"));
    EXPECT_EQ(
        0, text("m4").find("add: Excepted type NUMBER at stack position 1 but found STRING\nCall stack:\n=[C](-1)\n"));
    EXPECT_EQ("plain\nCall stack:\n=test(5)\n=[C](-1)\n=test(5)\n(end)\n", text("m5"));
    // Inside pcall, Lua's own run-time error keeps only Lua's "chunk:line:" text, with no
    // call-stack lines appended.
    EXPECT_EQ("test:6: attempt to index local 't' (a nil value)", text("m6"));
    EXPECT_TRUE(globals().getBoolean("ok7"));
    // A successful pcall passes every result after true: a + 1 = 2, and b is "b".
    EXPECT_FLOAT_EQ(2.0f, globals().getNumber("a7"));
    EXPECT_EQ("b", text("b7"));
    EXPECT_FALSE(globals().getBoolean("ok8"));
    // The xpcall handler receives the native message, and the handler's return value becomes m8.
    EXPECT_EQ("handled: engine: x", text("m8"));
    EXPECT_EQ("h: test:9: attempt to index local 't' (a nil value)", text("m9"));
    // add(2, 2) = 4 after all the failures shows that the state is still usable.
    EXPECT_FLOAT_EQ(4.0f, globals().getNumber("after"));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(RecoveryTest, NativeCallsFromCoroutinesFindTheirOwnerAndArguments)
{
    // Trace: resume(co, 1) computes r = add(1, 1) = 2 and s = sum(2, 10) = 12, then yields 12.
    // resume(co, 5) sets x = 5 and returns add(5, 100) = 105. The third resume finds the coroutine
    // dead.
    runLua(state, "co = coroutine.create(function(a)\n"
                  "  local r = n.add(a, 1)\n"
                  "  local s = n.sum(r, 10)\n"
                  "  local x = coroutine.yield(s)\n"
                  "  return n.add(x, 100)\n"
                  "end)\n"
                  "ok1, v1 = coroutine.resume(co, 1)\n"
                  "ok2, v2 = coroutine.resume(co, 5)\n"
                  "ok3, v3 = coroutine.resume(co)\n"
                  "gen = coroutine.wrap(function() for i = 1, 3 do coroutine.yield(n.add(i, i)) end end)\n"
                  "w = gen() + gen() + gen()\n");
    EXPECT_TRUE(globals().getBoolean("ok1"));
    EXPECT_FLOAT_EQ(12.0f, globals().getNumber("v1"));
    EXPECT_TRUE(globals().getBoolean("ok2"));
    EXPECT_FLOAT_EQ(105.0f, globals().getNumber("v2"));
    EXPECT_FALSE(globals().getBoolean("ok3"));
    EXPECT_EQ("cannot resume dead coroutine", text("v3"));
    // gen yields add(1,1), add(2,2) and add(3,3), which are 2, 4 and 6, giving a total of 12.
    EXPECT_FLOAT_EQ(12.0f, globals().getNumber("w"));
    // After native calls made from coroutines, the state reports the main thread as current again.
    EXPECT_EQ(state.getMainLua(), state.getLua());
}

TEST_F(RecoveryTest, CoroutineFailures)
{
    // resume answers false and the message, for native exceptions too.
    runLua(state, "co = coroutine.create(function() n.engine('in coroutine') end)\n"
                  "ok1, m1 = coroutine.resume(co)\n"
                  "status1 = coroutine.status(co)\n"
                  "ok2, m2 = coroutine.resume(coroutine.create(function() local t = nil return t.x end))\n"
                  "ok3, m3 = coroutine.resume(coroutine.create(function() n.add(1, 'x') end))\n");
    EXPECT_FALSE(globals().getBoolean("ok1"));
    EXPECT_EQ("engine: in coroutine", text("m1"));
    // The native exception ended the coroutine, so its status is "dead".
    EXPECT_EQ("dead", text("status1"));
    EXPECT_EQ("test:4: attempt to index local 't' (a nil value)", text("m2"));
    // This time the stack starts at "=test(5)" with no native level, because n.add was called from
    // a Lua function. The bad argument is at position 2.
    EXPECT_EQ(
        0, text("m3").find("add: Excepted type NUMBER at stack position 2 but found STRING\nCall stack:\n=test(5)\n"));

    // wrap passes a native exception on unchanged, and a Lua error as Lua does.
    Marker::copies = 0;
    try
    {
        // Called outside pcall, the wrapped coroutine passes the Marker through both the coroutine
        // and the chunk, and the copy check below confirms no copy was made.
        runLua(state, "coroutine.wrap(function() n.marker(9) end)()");
        FAIL();
    }
    catch (const Marker& m)
    {
        EXPECT_EQ(9, m.id);
    }
    EXPECT_EQ(0, Marker::copies);
    runLua(state, "ok4, m4 = pcall(coroutine.wrap(function() n.marker(1) end))\n"
                  "ok5, m5 = pcall(coroutine.wrap(function() local t = nil return t.x end))\n"
                  "inner = coroutine.wrap(function() n.engine('deep') end)\n"
                  "ok6, m6 = coroutine.resume(coroutine.create(function() inner() end))\n");
    // Under pcall, the same kind of object becomes the fixed unknown-exception text.
    EXPECT_EQ("Unknown exception happened", text("m4"));
    EXPECT_EQ("test:2: attempt to index local 't' (a nil value)", text("m5"));
    EXPECT_FALSE(globals().getBoolean("ok6"));
    // The native message survives two coroutine levels: a wrap inside a resumed coroutine.
    EXPECT_EQ("engine: deep", text("m6"));
    EXPECT_EQ(0, lua_gettop(L));
}
