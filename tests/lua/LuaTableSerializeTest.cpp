// The Lua text of settings and level files: the layout byte for byte, and
// round trips that bring back every byte, every float and every key.
#include "LuaTestSupport.h"

#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <lua/LuaException.h>
#include <lua/LuaObject.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>

#include <gtest/gtest.h>

#include <lua.h>

#include <string>

namespace
{

// Members are built in declaration order, so L is read from state only after the state exists.
struct SerializeTest : ::testing::Test
{
    DebugCapture debug;
    lua::LuaState state;
    lua_State* L = state.getLua();

    // Defines the Lua global same, which compares two values deeply. Types must match, and plain
    // values compare with ==, except that two NaNs count as equal. Every key of either table must
    // be found in the other through rawget, so metatables play no part.
    SerializeTest()
    {
        // Deep equality; NaN equals NaN.
        runLua(state, "function same(a, b)\n"
                      "  if type(a) ~= type(b) then return false end\n"
                      "  if type(a) ~= 'table' then return a == b or (a ~= a and b ~= b) end\n"
                      "  for k, v in pairs(a) do if not same(v, rawget(b, k)) then return false end end\n"
                      "  for k in pairs(b) do if rawget(a, k) == nil then return false end end\n"
                      "  return true\n"
                      "end\n");
    }

    // Serializes into a memory stream and builds the string from out.size(), so zero bytes inside
    // the text survive. The defaults, indent 0 with bare keys, give the top-level file form that
    // the cases below expect.
    std::string text(const lua::LuaTable& table, int indent = 0, bool bracketKeys = false)
    {
        io::ByteArrayOutputStream out;
        table.serialize(&out, indent, bracketKeys);
        return std::string(out.toByteArray().data(), static_cast<size_t>(out.size()));
    }

    // The global data made by source, written as a file.
    std::string fileOf(const std::string& source)
    {
        // getTable throws unless the source left a table in the global data.
        runLua(state, source);
        return text(state.getGlobals().getTable("data"));
    }

    // Writes the global data, reads the text back into a fresh table and
    // tells whether it holds the same.
    bool roundTrip(const std::string& source)
    {
        std::string file = fileOf(source);
        // runChunk runs the text with this table as its environment, so the file's assignments
        // land in loaded rather than in the globals.
        lua::LuaTable loaded(&state);
        io::ByteArrayInputStream in(file.data(), static_cast<int>(file.size()));
        loaded.runChunk(&in);
        // The loaded table is published as a global so the Lua function same can compare it with
        // data.
        state.getGlobals().setTable("loaded", &loaded);
        runLua(state, "result = same(data, loaded)");
        return state.getGlobals().getBoolean("result");
    }
};

} // namespace

TEST_F(SerializeTest, LayoutOfFilesAndNestedTables)
{
    // A null text marks a case whose output order depends on traversal; it is checked separately
    // below.
    const struct
    {
        const char* data;
        const char* text;
    } cases[] = {
        {"data = {name = 'abc'}", "name = \"abc\"\n"},
        {"data = {n = 0.1}", "n = 0.1\n"},
        {"data = {on = true, off = nil}", "on = true\n"},
        {"data = {seq = {1, 2, 3}}", "seq = {\n    1,2,3\n}\n"},
        {"data = {r = {a = true}}", "r = {\n    [\"a\"] = true,\n\n}\n"},
        {"data = {r = {a = {b = 1}}}", "r = {\n    [\"a\"] = {\n        [\"b\"] = 1,\n\n    },\n\n}\n"},
        {"data = {r = {{1}, {2}}}", "r = {\n    {\n        1\n    },{\n        2\n    }\n}\n"},
        {"data = {e = {}}", "e = {\n\n}\n"},
        {"data = {f = print, s = {1, print, 3}}", nullptr},
        {"data = {_G = 1}", ""},
    };
    // In the cases, nested tables use bracketed keys, each entry ending in a comma and the closing
    // brace following a blank line. Sequences go on one line joined by commas, a nil value leaves
    // no entry, and _G is dropped.
    for (const auto& c : cases)
    {
        if (c.text)
        {
            EXPECT_EQ(c.text, fileOf(c.data)) << c.data;
        }
    }
    // Entries come in traversal order.
    std::string two = fileOf("data = {name = 'abc', n = 0.1}");
    EXPECT_TRUE(two == "name = \"abc\"\nn = 0.1\n" || two == "n = 0.1\nname = \"abc\"\n") << two;
    // Functions are written as nil, so {1, print, 3} keeps 3 in third place as 1,nil,3.
    std::string withFunctions = fileOf("data = {f = print, s = {1, print, 3}}");
    EXPECT_TRUE(withFunctions == "f = nil\ns = {\n    1,nil,3\n}\n" ||
                withFunctions == "s = {\n    1,nil,3\n}\nf = nil\n")
        << withFunctions;

    // Any indent, bracketed keys on request.
    runLua(state, "data = {a = 1}");
    // Indent 4 with bracketed keys gives the nested form, comma included. Indent 2 without them
    // gives an assignment led by two spaces.
    EXPECT_EQ("    [\"a\"] = 1,\n", text(state.getGlobals().getTable("data"), 4, true));
    EXPECT_EQ("  a = 1\n", text(state.getGlobals().getTable("data"), 2, false));
    // Serializing must leave the Lua stack as empty as it found it.
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(SerializeTest, NumbersReadBackAsTheSameFloat)
{
    const struct
    {
        const char* value;
        const char* text;
    } cases[] = {
        {"1234567", "1234567"},
        // Six significant digits wherever they are enough, whole numbers too.
        {"999999", "999999"},
        {"2000000", "2e+06"},
        {"-1500000", "-1.5e+06"},
        {"1234560", "1.23456e+06"},
        {"0.1", "0.1"},
        {"-0.5", "-0.5"},
        {"16777216", "16777216"},
        {"-16777215", "-16777215"},
        {"-42", "-42"},
        {"2^31", "2.1474836e+09"},
        {"123456.789", "123456.79"},
        {"1e-10", "1e-10"},
        {"3.4028235e38", "3.4028235e+38"},
        {"1/0", "1e999"},
        {"-1/0", "-1e999"},
        {"0/0", "0/0"},
        {"0", "0"},
        {"-0", "0"},
    };
    // 1234567 needs seven digits and is written whole, while 1234560 fits six as 1.23456e+06.
    // Infinity becomes 1e999, which overflows back to infinity when read. NaN becomes the
    // expression 0/0, and -0 is written as 0.
    for (const auto& c : cases)
        EXPECT_EQ(std::string("x = ") + c.text + "\n", fileOf(std::string("data = {x = ") + c.value + "}")) << c.value;

    // 2000 random values spread over exponents from -30 to 30, plus the extremes. same lets the
    // NaN entry match.
    EXPECT_TRUE(roundTrip(
        "data = {} for i = 1, 2000 do data['v' .. i] = (math.random() - 0.5) * 10 ^ math.random(-30, 30) end\n"
        "data.tiny = 1e-45 data.max = 3.4028235e38 data.big = 16777215 data.nan = 0/0\n"
        "data.zero = 0 data.inf = 1 / data.zero data.negativeInf = -1 / data.zero"));

    // Negative zero comes back as zero, and leaves the other zeros positive.
    EXPECT_TRUE(roundTrip("data = {a = 0, b = -0, c = 0, d = {0, -0, 0}}"));
    // same treats -0 and 0 as equal, so signs are checked by division: 1/0 is +inf, which is
    // greater than 0.
    runLua(state, "positive = 1 / loaded.a > 0 and 1 / loaded.c > 0 and 1 / loaded.d[3] > 0");
    EXPECT_TRUE(state.getGlobals().getBoolean("positive"));
}

TEST_F(SerializeTest, StringsKeepEveryByte)
{
    // Quote, backslash, newline, CR and tab are escaped, and a zero byte becomes \000. Byte 1 is
    // written as three digits, \001, so the digit 1 after it is not read into the escape. Byte 127
    // appears as \127, while byte 200 is written raw (\xC8 here).
    EXPECT_EQ("s = \"q\\\"b\\\\n\\nr\\rt\\tz\\000o\\0011\\127h\xC8\"\n",
              fileOf("data = {s = 'q\"b\\\\n\\nr\\rt\\tz\\0o\\0011\\127h\\200'}"));
    // All 256 byte values appear as a value, reversed, as a key and in a list, along with the
    // empty string and a lone backslash.
    EXPECT_TRUE(roundTrip("local t = {} for i = 0, 255 do t[#t + 1] = string.char(i) end\n"
                          "local all = table.concat(t)\n"
                          "data = {all = all, reversed = all:reverse(), keys = {[all] = all, ['a\"]'] = '\\n'},"
                          " list = {all, '', '\\\\'}}"));
}

TEST_F(SerializeTest, NestedRecordsComeBack)
{
    EXPECT_TRUE(roundTrip("data = {\n"
                          "  player = {name = 'Ann', scores = {10, 20, 30}, stats = {level = 3, ratio = 0.75,"
                          "    flags = {a = true, b = false}}},\n"
                          "  total = 1234567, small = -1e-7,\n"
                          "  levels = {{x = 1, stars = 3}, {x = 2, stars = 0}, {}},\n"
                          "  empty = {},\n"
                          "}"));
}

TEST_F(SerializeTest, NumberKeysThatAreNoSequenceKeepTheirKeys)
{
    // The sequence part is written bare, and the other keys follow bracketed. A lone [5], or a key
    // of 2.5, is no sequence and keeps its key.
    EXPECT_EQ("t = {\n    1,2,\n    [\"x\"] = 3,\n\n}\n", fileOf("data = {t = {1, 2, x = 3}}"));
    EXPECT_EQ("t = {\n    [5] = 1,\n\n}\n", fileOf("data = {t = {[5] = 1}}"));
    EXPECT_EQ("t = {\n    [2.5] = 1,\n\n}\n", fileOf("data = {t = {[2.5] = 1}}"));
    // Covers holes, keys 0 and -1, out-of-order inserts and a 300-element list with a hole at 150.
    EXPECT_TRUE(
        roundTrip("data = {mixed = {1, 2, x = 3, [10] = 4, [-1] = 5, [2.5] = 6, [0] = 7, y = {8}},"
                  " sparse = {[1] = 'a', [3] = 'c'}, holes = {1, nil, 3, nil, 5}}\n"
                  "local s = {} s[3] = 'c' s[1] = 'a' s[2] = 'b' s[40] = 'x' data.scrambled = s\n"
                  "local big = {} for i = 1, 300 do big[i] = i end big[150] = nil big.name = 'n' data.big = big"));
}

TEST_F(SerializeTest, WhatLuaCannotReadBackIsLeftOut)
{
    // At the top level an entry is an assignment: only Lua names can be keys.
    EXPECT_EQ("ok = 4\n", fileOf("data = {['my key'] = 1, ['end'] = 2, [1] = 3, ok = 4, ['9x'] = 5, [''] = 6}"));
    // Keys that are neither strings nor numbers.
    EXPECT_EQ("t = {\n    [\"k\"] = 1,\n\n}\n", fileOf("data = {t = {[true] = 2, [print] = 3, [{}] = 4, k = 1}}"));
    // Cycles: the entry that closes one is skipped.
    EXPECT_EQ("name = \"a\"\n", fileOf("data = {name = 'a'} data.self = data"));
    // Only the entry that leads back to data is dropped. The child itself is still written.
    EXPECT_EQ("child = {\n    [\"x\"] = 1,\n\n}\n", fileOf("data = {child = {x = 1}} data.child.up = data"));
    // A table reached twice without a cycle is written in both places, and same compares by
    // content.
    EXPECT_TRUE(roundTrip("data = {a = {}, b = {}} data.a.peer = data.b data.b.n = 1"));

    // A native object's table holds itself under "this".
    lua::LuaObject object(&state);
    object.setNumber("score", 10.0f);
    // The self-entry is dropped like any cycle, leaving only score.
    EXPECT_EQ("score = 10\n", text(object));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(SerializeTest, DeepNestingMakesStackRoom)
{
    // Lua's parser reads about a hundred such levels.
    EXPECT_TRUE(roundTrip("data = {root = {}} local c = data.root for i = 1, 100 do c.n = {i} c = c.n end"));
    // Even a hundred open levels leave the stack balanced.
    EXPECT_EQ(0, lua_gettop(L));
}
