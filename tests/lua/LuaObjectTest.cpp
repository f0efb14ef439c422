// Native objects: the object's table, registration, and the dispatchers'
// argument tests, conversions, results and error messages.
#include "LuaTestSupport.h"

#include <lua/LuaException.h>
#include <lua/LuaObject.h>
#include <lua/LuaState.h>
#include <lua/StackGuard.h>
#include <lua/WebViewLuaInterface.h>

#include <gtest/gtest.h>

#include <lua.h>

#include <string>

namespace
{

// Each registered method appends its name and arguments to log. The tests compare log to see
// whether the native method ran and what values the dispatcher converted. The value-returning
// methods test how results are pushed, and pair is a raw method.
class Recorder : public lua::LuaObject
{
public:
    explicit Recorder(lua::LuaState* state) : LuaObject(state)
    {
        registerMethod("number", this, &Recorder::number);
        registerMethod("intFloat", this, &Recorder::intFloat);
        registerMethod("flag", this, &Recorder::flag);
        registerMethod("text", this, &Recorder::text);
        registerMethod("three", this, &Recorder::three);
        registerMethod("box", this, &Recorder::box);
        registerMethod("nothing", this, &Recorder::nothing);
        registerMethod("isOn", this, &Recorder::isOn);
        registerMethod("half", this, &Recorder::half);
        registerMethod("echo", this, &Recorder::echo);
        registerMethod("record", this, &Recorder::record);
        registerMethod("emptyRecord", this, &Recorder::emptyRecord);
        registerMethod("fail", this, &Recorder::fail);
        registerMethod("count", this, &Recorder::count);
        // Fifteen registrations in all. The size check in the first test counts them.
        registerRawMethod("pair", this, &Recorder::pair);
    }

    void number(float a) { log += "number " + std::to_string(a) + ";"; }
    void intFloat(int a, float b) { log += "intFloat " + std::to_string(a) + " " + std::to_string(b) + ";"; }
    void flag(bool a) { log += std::string("flag ") + (a ? "true" : "false") + ";"; }
    void text(lang::String a) { log += "text " + toStd(a) + ";"; }
    void three(float, float, float) { log += "three;"; }
    // The widest signature in use: (string, string, float x7, bool, bool, float).
    void box(lang::String a, lang::String b, float c, float d, float e, float f, float g, float h, float i, bool j,
             bool k, float l)
    {
        // With the arguments 1 to 7 and 8, the floats sum to 36. " j" and " k" are appended only
        // for true flags.
        log += "box " + toStd(a) + toStd(b) + " " + std::to_string(c + d + e + f + g + h + i + l) + (j ? " j" : "") +
               (k ? " k" : "") + ";";
    }
    void nothing() { log += "nothing;"; }
    bool isOn() { return true; }
    float half(float a) { return a / 2; }
    lang::String echo(const lang::String& a) { return a + "!"; }
    lua::LuaTable record()
    {
        lua::LuaTable table(getState());
        table.setNumber("x", 3.0f);
        return table;
    }
    // A default-constructed handle holds no table, and scripts receive it as nil.
    lua::LuaTable emptyRecord() { return lua::LuaTable(); }
    void fail(lang::String what) { throw lua::LuaException(lang::Format("member failed: {0}", what)); }
    // A const noexcept member can be registered as well. It reports the current length of log.
    float count() const noexcept { return static_cast<float>(log.size()); }
    // As a raw method it reads its own arguments, so its type errors come from the state's
    // readers, yet they still carry the registered name. It pushes two results and returns 2 as
    // the count.
    int pair(lua::LuaState* state)
    {
        float a = state->toNumber(1);
        lua_pushnumber(state->getLua(), a + 1);
        lua_pushstring(state->getLua(), state->toString(2));
        return 2;
    }

    std::string log;
};

struct ObjectTest : ::testing::Test
{
    DebugCapture debug;
    lua::LuaState state;
    lua_State* L = state.getLua();
    Recorder object{&state};

    // Exposes the recorder to scripts as the global "o".
    ObjectTest() { state.getGlobals().setTable("o", &object); }

    // The first line of the failure that the call raises, or "ok".
    std::string outcome(const std::string& source)
    {
        try
        {
            // Only the first line of the message is kept, so call-stack text does not affect the
            // comparisons.
            runLua(state, source);
            return "ok";
        }
        catch (const lua::LuaException& e)
        {
            std::string message = messageOf(e);
            return message.substr(0, message.find('\n'));
        }
    }
};

} // namespace

TEST_F(ObjectTest, TableHoldsTheObjectTheGlobalsAndItself)
{
    lua::StackGuard guard(L);
    state.pushTable(&object);
    // Index 0 holds a light userdata pointing at the LuaObject base subobject. The static_cast
    // matters whenever that base is not at the start of the object.
    lua_rawgeti(L, -1, 0);
    EXPECT_EQ(LUA_TLIGHTUSERDATA, lua_type(L, -1));
    EXPECT_EQ(static_cast<lua::LuaObject*>(&object), lua_touserdata(L, -1));
    // Stack position 1 is the object's table, because the stack was empty when it was pushed. Its
    // "_G" is the globals table and its "this" is the table itself.
    lua_getfield(L, 1, "_G");
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_getfield(L, 1, "this");
    EXPECT_TRUE(lua_rawequal(L, 1, -1));
    // 15 registered methods plus index 0, "_G" and "this" gives 18 entries.
    EXPECT_EQ(15 + 3, object.size()); // methods and the three entries

    lua::WebViewLuaInterface webView(&state);
    EXPECT_EQ(3, webView.size());
    EXPECT_EQ(&state, webView.getLuaState());
}

// The cases show the dispatch rules. Each parameter must have the exact Lua type, with no
// coercion, and a missing argument reads as INVALID. Extra arguments are ignored. A colon call
// passes the table as the first argument. An int parameter truncates toward zero and saturates, so
// 1e30 becomes 2147483647.
TEST_F(ObjectTest, ArgumentsAreTestedExactlyAndInOrder)
{
    // A wrong argument is reported after the name the entry was registered under.
    const struct
    {
        // call is run as a chunk. outcome is "ok" or the first line of the failure. log stays
        // empty when the arguments were rejected before the method ran.
        const char* call;
        const char* outcome;
        const char* log;
    } cases[] = {
        {"o.number(1.5)", "ok", "number 1.500000;"},
        {"o.number('1.5')", "number: Excepted type NUMBER at stack position 1 but found STRING", ""},
        {"o.number()", "number: Excepted type NUMBER at stack position 1 but found INVALID", ""},
        {"o.number(1, 'extra', {})", "ok", "number 1.000000;"},
        {"o:number(1)", "number: Excepted type NUMBER at stack position 1 but found TABLE", ""},
        {"o.intFloat(2.9, 1)", "ok", "intFloat 2 1.000000;"},
        {"o.intFloat(-2.9, 1)", "ok", "intFloat -2 1.000000;"},
        {"o.intFloat(1e30, 0)", "ok", "intFloat 2147483647 0.000000;"},
        {"o.intFloat(1, 'x')", "intFloat: Excepted type NUMBER at stack position 2 but found STRING", ""},
        {"o.flag(false)", "ok", "flag false;"},
        {"o.flag(nil)", "flag: Excepted type BOOLEAN at stack position 1 but found NIL", ""},
        {"o.flag()", "flag: Excepted type BOOLEAN at stack position 1 but found INVALID", ""},
        {"o.flag(1)", "flag: Excepted type BOOLEAN at stack position 1 but found NUMBER", ""},
        {"o.text('abc')", "ok", "text abc;"},
        {"o.text(12)", "text: Excepted type STRING at stack position 1 but found NUMBER", ""},
        // The first bad argument is the one reported, whatever comes after it.
        {"o.three('a', 'b', 'c')", "three: Excepted type NUMBER at stack position 1 but found STRING", ""},
        {"o.three(1, 'b', 'c')", "three: Excepted type NUMBER at stack position 2 but found STRING", ""},
        {"o.box('a', 'b', 1, 2, 3, 4, 5, 6, 7, true, false, 8)", "ok", "box ab 36.000000 j;"},
        {"o.box('a', 'b', 1, 2, 'x', 4, 5, 6, 7, true, 0, 8)",
         "box: Excepted type NUMBER at stack position 5 but found STRING", ""},
        {"o.box('a', 'b', 1, 2, 3, 4, 5, 6, 7, true, 0, 8)",
         "box: Excepted type BOOLEAN at stack position 11 but found NUMBER", ""},
        {"o.box('a', 'b', 1, 2, 3, 4, 5, 6, 7, true, true)",
         "box: Excepted type NUMBER at stack position 12 but found INVALID", ""},
        {"o.nothing(1, 2)", "ok", "nothing;"},
        {"o:nothing()", "ok", "nothing;"},
        // The registered name, whatever the script calls the function.
        {"local f = o.number f('x')", "number: Excepted type NUMBER at stack position 1 but found STRING", ""},
        // A raw member reads its own arguments, named the same way.
        {"o.pair('a', 'b')", "pair: Excepted type NUMBER at stack position 1 but found STRING", ""},
        {"o.pair(1, 2)", "pair: Excepted type STRING at stack position 2 but found NUMBER", ""},
    };
    for (const auto& c : cases)
    {
        // Clearing the log before each case is what makes an empty log prove that the method never
        // ran.
        object.log.clear();
        EXPECT_EQ(c.outcome, outcome(c.call)) << c.call;
        EXPECT_EQ(c.log, object.log) << c.call;
    }
}

TEST_F(ObjectTest, ArgumentErrorsCarryTheScriptsCallStack)
{
    try
    {
        runLua(state, "\nlocal function f() o.number('x') end\nf()");
        FAIL();
    }
    catch (const lua::LuaException& e)
    {
        EXPECT_EQ("number: Excepted type NUMBER at stack position 1 but found STRING\nCall "
                  "stack:\n=test(2)\n=test(3)\n(end)\n",
                  messageOf(e));
    }
}

TEST_F(ObjectTest, ResultsArePushedByKind)
{
    // Results are pushed by kind: a bool as a boolean, a string with its embedded NUL and full
    // length, a table handle as a table, and an empty handle as nil. A void method pushes nothing,
    // so select('#') gives 0.
    runLua(state, "on = o.isOn()\n"
                  "h = o.half(5)\n"
                  "e = o.echo('a\\0b')\n"
                  "r = o.record()\n"
                  "rx = r.x\n"
                  "empty = o.emptyRecord()\n"
                  "emptyKind = type(empty)\n"
                  "none = select('#', o.nothing())\n"
                  "n = o.count()\n"
                  "p1, p2 = o.pair(1, 'two')\n");
    lua::LuaTable& g = state.getGlobals();
    EXPECT_TRUE(g.getBoolean("on"));
    EXPECT_TRUE(g.isBoolean("on"));
    EXPECT_FLOAT_EQ(2.5f, g.getNumber("h"));
    EXPECT_EQ(std::string("a\0b!", 4), toStd(g.getString("e")));
    EXPECT_FLOAT_EQ(3.0f, g.getNumber("rx"));
    EXPECT_EQ("nil", toStd(g.getString("emptyKind")));
    EXPECT_FLOAT_EQ(0.0f, g.getNumber("none"));
    // Of the methods called in this chunk, only nothing writes to log, so count returns the length
    // of "nothing;", which is 8.
    EXPECT_FLOAT_EQ(static_cast<float>(std::string("nothing;").size()), g.getNumber("n"));
    EXPECT_FLOAT_EQ(2.0f, g.getNumber("p1"));
    EXPECT_EQ("two", toStd(g.getString("p2")));
}

TEST_F(ObjectTest, ReturnedTableHandlesReleaseTheirReference)
{
    // A first run of ten calls comes before the baseline, so that the count compares two runs of
    // the same code.
    runLua(state, "for i = 1, 10 do o.record() end");
    int before = registryTables(L);
    runLua(state, "for i = 1, 500 do o.record() o.emptyRecord() end");
    // An unchanged count after 1000 returned handles shows that each handle gave up its registry
    // reference.
    EXPECT_EQ(before, registryTables(L));
}

TEST_F(ObjectTest, AFailingMemberReachesTheCallerUnchanged)
{
    try
    {
        runLua(state, "o.fail('disk')");
        FAIL();
    }
    catch (const lua::LuaException& e)
    {
        // The member's own LuaException arrives with its message as thrown and no call stack
        // appended.
        EXPECT_EQ("member failed: disk", messageOf(e));
    }
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(ObjectTest, RegisteringANameAgainReplacesTheMethod)
{
    // 'not a number' would fail number's float check, so a log of "nothing;" proves the new method
    // replaced the old one under the same name.
    object.registerMethod("number", &object, &Recorder::nothing);
    object.log.clear();
    runLua(state, "o.number('not a number')");
    EXPECT_EQ("nothing;", object.log);
}

TEST_F(ObjectTest, RegisteringIntoAHandleWithoutATableThrows)
{
    lua::LuaObject bare(&state);
    // Assigning an empty handle to the LuaTable base leaves the object without a table.
    // Registration then finds nil at position -3, and outside a script no call stack is available.
    static_cast<lua::LuaTable&>(bare) = lua::LuaTable();
    try
    {
        bare.registerMethod("nothing", &object, &Recorder::nothing);
        FAIL();
    }
    catch (const lua::LuaException& e)
    {
        EXPECT_EQ("Excepted type TABLE at stack position -3 but found NIL (call stack not available)", messageOf(e));
    }
    EXPECT_EQ(0, lua_gettop(L));
}

namespace
{

// A polymorphic base with 20 bytes of data placed first puts LuaObject at a nonzero offset inside
// Widget.
struct OtherBase
{
    virtual ~OtherBase() {}
    int padding[5] = {1, 2, 3, 4, 5};
};

// The object is not at the start of its class, and the member is virtual.
class Widget : public OtherBase, public lua::LuaObject
{
public:
    explicit Widget(lua::LuaState* state) : LuaObject(state)
    {
        registerMethod("setSize", this, &Widget::setSize);
        registerMethod("getSize", this, &Widget::getSize);
    }
    virtual void setSize(float value) { size = value; }
    float getSize() { return size; }

    float size = 0;
};

class BigWidget : public Widget
{
public:
    using Widget::Widget;
    // Multiplying by 10 makes the virtual override visible: the script's 3 becomes 30.
    void setSize(float value) override { size = value * 10; }
};

} // namespace

TEST_F(ObjectTest, MembersOfLaterBasesAndVirtualMembersReachTheRightObject)
{
    Widget widget(&state);
    BigWidget big(&state);
    state.getGlobals().setTable("w", &widget);
    state.getGlobals().setTable("b", &big);
    runLua(state, "w.setSize(2) b.setSize(3) ws = w.getSize() bs = b.getSize()");
    EXPECT_FLOAT_EQ(2.0f, widget.size);
    EXPECT_FLOAT_EQ(30.0f, big.size);
    EXPECT_FLOAT_EQ(30.0f, state.getGlobals().getNumber("bs"));
    // The unchanged padding shows that setSize wrote through the adjusted object pointer and not
    // over OtherBase.
    EXPECT_EQ(5, widget.padding[4]);
}

TEST_F(ObjectTest, ObjectTableAsChunkEnvironmentCallsMethodsByName)
{
    // With the object's table as the chunk's environment, bare names resolve to the registered
    // methods.
    runLua(state, "number(4) nothing()", "=env", &object);
    EXPECT_EQ("number 4.000000;nothing;", object.log);
}
