// The Lua build is configured the way the engine and its scripts expect:
// float numbers printed with "%.6g", errors as C++ exceptions, the engine's
// random generator behind math.random.
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
#include <platform/CrtRandom.h>

#include <stdexcept>
#include <string>

namespace
{

struct LuaFixture : ::testing::Test
{
    lua_State* L = luaL_newstate();
    LuaFixture() { luaL_openlibs(L); }
    ~LuaFixture() override { lua_close(L); }

    std::string runToString(const char* chunk)
    {
        EXPECT_EQ(0, luaL_loadstring(L, chunk)) << lua_tostring(L, -1);
        EXPECT_EQ(0, lua_pcall(L, 0, 1, 0)) << lua_tostring(L, -1);
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        std::string result = s ? std::string(s, len) : std::string("<nil>");
        lua_pop(L, 1);
        return result;
    }
};

int raiseFromC(lua_State* L)
{
    return luaL_error(L, "raised from C");
}

struct PanicError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The engine's panic handler throws instead of ending the process.
int throwingPanic(lua_State* L)
{
    throw PanicError(lua_tostring(L, -1));
}

} // namespace

TEST_F(LuaFixture, NumbersAreSinglePrecisionPrintedWithSixDigits)
{
    static_assert(sizeof(lua_Number) == sizeof(float), "Lua numbers are floats");
    struct Case
    {
        const char* chunk;
        const char* text;
    };
    const Case cases[] = {
        {"return 1/3", "0.333333"},
        {"return tostring(1/3)", "0.333333"},
        {"return 1234567", "1.23457e+06"},
        {"return 16777217", "1.67772e+07"},
        {"return tostring(16777217 == 16777216)", "true"}, // float precision
        {"return 10/4", "2.5"},
        {"return tonumber('0.1') * 3", "0.3"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.text, runToString(c.chunk)) << c.chunk;
    }
}

TEST_F(LuaFixture, ErrorInsideCallFromCxxArrivesAsCatchableCxxException)
{
    // An unprotected call from C++ whose Lua error escapes: with Lua built as
    // C++ this is an exception that C++ code can catch instead of a longjmp.
    lua_atpanic(L, throwingPanic);
    int top = lua_gettop(L);
    lua_pushcfunction(L, raiseFromC);
    std::string message;
    try
    {
        lua_call(L, 0, 0);
    }
    catch (const PanicError& e)
    {
        message = e.what();
    }
    EXPECT_EQ("raised from C", message);
    lua_settop(L, top);
}

TEST_F(LuaFixture, ProtectedCallReportsTheMessage)
{
    ASSERT_EQ(0, luaL_loadstring(L, "error('boom', 0)"));
    EXPECT_NE(0, lua_pcall(L, 0, 0, 0));
    EXPECT_STREQ("boom", lua_tostring(L, -1));
    lua_pop(L, 1);
}

TEST_F(LuaFixture, MathRandomFollowsTheEngineGenerator)
{
    // Seed 1 restarts the sequence 41, 18467, 6334 ...; Lua scales each value
    // as (v % 32767) / 32767.
    ASSERT_EQ("1", runToString("math.randomseed(1) return 1"));
    const int first[] = {41, 18467, 6334};
    for (int v : first)
    {
        lua_getglobal(L, "math");
        lua_getfield(L, -1, "random");
        lua_call(L, 0, 1);
        float expected = static_cast<float>(v % 32767) / 32767.0f;
        EXPECT_FLOAT_EQ(expected, static_cast<float>(lua_tonumber(L, -1)));
        lua_pop(L, 2);
    }
    brix_crt_srand(1);
    EXPECT_EQ("2", runToString("return math.random(1000)")); // floor(41 / 32767 * 1000) + 1
}

// Numbers beyond the integer types (any script may write 3e9 or 0/0) are
// table keys, counts and format arguments like any other: the build's
// conversions of them are defined (the sanitizer build stops on a plain cast).
TEST_F(LuaFixture, NumbersBeyondTheIntegerRangeAreKeysCountsAndFormatArguments)
{
    struct Case
    {
        const char* chunk;
        const char* text;
    };
    const Case cases[] = {
        {"local t = {} t[3e9] = 1 t[-3e9] = 2 t[2147483648] = 3 return t[3e9] .. t[-3e9] .. t[2147483648]", "123"},
        {"local t = {10, 20} t[-2147483648] = 5 return t[-2147483648] + t[1]", "15"},
        {"local t = {} return tostring(t[0/0]) .. tostring(t[1/0]) .. tostring(t[-1/0])", "nilnilnil"},
        {"local t = {[1e30] = 'far'} return t[1e30]", "far"},
        {"return #string.rep('x', -1e30) .. #string.rep('x', 0/0)", "00"},
        {"return string.sub('block', -1e30, 1e30) .. string.sub('block', 0/0)", "blockblock"},
        {"return string.format('%d %d %d', 1e30, -1e30, 0/0)", "9223372036854775807 -9223372036854775808 0"},
        {"return string.format('%x', -1)", "ffffffffffffffff"},
        {"return string.format('%d', 2147483648)", "2147483648"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.text, runToString(c.chunk)) << c.chunk;
    }
}
