// Cost of the Lua binding beside the same work through the plain Lua C API:
// a native member call from a Lua loop, and writing a 10,000-entry table as
// Lua text and loading it back. Prints the binding/plain time ratios.
#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <lang/debugPrint.h>
#include <lua/LuaObject.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <lua/StackGuard.h>

#include <benchmark/benchmark.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace
{

const int CALLS_PER_LOOP = 10000;
const int TABLE_ENTRIES = 10000;

// Each iteration makes one call through o.add, and loop returns the last result: with n = 10000
// that is 10000 + 1 = 10001.
const char* const LOOP_SOURCE =
    "function loop(n) local o = obj local s = 0 for i = 1, n do s = o.add(i, 1) end return s end";
// Even keys get numbers and odd keys get strings (k2 = 0.74, k3 = 'text 3'), so both value
// branches of a serializer run; the literal 10000 must match TABLE_ENTRIES.
const char* const TABLE_SOURCE = "data = {} for i = 1, 10000 do if i % 2 == 0 then data['k' .. i] = i * 0.37 else "
                                 "data['k' .. i] = 'text ' .. i end end";

// Both sides call this same work, so only the way the call reaches it differs; total gives each
// call a side effect.
struct Adder
{
    float total = 0;
    float add(float a, float b)
    {
        total += a;
        return a + b;
    }
};

// ---- through the binding

class BoundAdder : public lua::LuaObject
{
public:
    explicit BoundAdder(lua::LuaState* state) : LuaObject(state) { registerMethod("add", this, &BoundAdder::add); }
    float add(float a, float b) { return adder.add(a, b); }
    Adder adder;
};

void runSource(lua::LuaState& state, const char* source)
{
    io::ByteArrayInputStream in(source, static_cast<int>(strlen(source)));
    state.runChunk(nullptr, &in, static_cast<int>(strlen(source)), "=bench");
}

// One unit of work: the Lua loop of CALLS_PER_LOOP member calls.
class BindingCalls
{
public:
    // m_state is declared before m_object, so the state is built before the object that is given
    // its address.
    BindingCalls() : m_object(&m_state)
    {
        m_state.getGlobals().setTable("obj", &m_object);
        runSource(m_state, LOOP_SOURCE);
    }

    float run()
    {
        lua_State* L = m_state.getLua();
        lua::StackGuard guard(L);
        m_state.getGlobals().pushField("loop");
        lua_pushnumber(L, CALLS_PER_LOOP);
        // One argument and one result; the result is read at the stack top.
        m_state.call(1, 1);
        return static_cast<float>(lua_tonumber(L, -1));
    }

private:
    lua::LuaState m_state;
    BoundAdder m_object;
};

// One unit of work: the table written as Lua text and run into a new table.
class BindingSerialize
{
public:
    BindingSerialize()
    {
        runSource(m_state, TABLE_SOURCE);
        m_data = m_state.getGlobals().getTable("data");
    }

    int run()
    {
        io::ByteArrayOutputStream out;
        m_data.serialize(&out, 0, false);
        io::ByteArrayInputStream in(out.toByteArray().data(), out.size());
        // Each run loads into a new table, so no run starts from what an earlier run loaded.
        lua::LuaTable loaded(&m_state);
        loaded.runChunk(&in);
        // The text's length feeds SetBytesProcessed in BM_SerializeReload.
        return out.size();
    }

private:
    lua::LuaState m_state;
    lua::LuaTable m_data;
};

// ---- through the plain C API

int plainAdd(lua_State* L)
{
    // Upvalue 1 is the light userdata holding &m_adder, attached when the closure is built in
    // PlainCalls.
    Adder* adder = static_cast<Adder*>(lua_touserdata(L, lua_upvalueindex(1)));
    float a = static_cast<float>(luaL_checknumber(L, 1));
    float b = static_cast<float>(luaL_checknumber(L, 2));
    lua_pushnumber(L, adder->add(a, b));
    return 1;
}

class PlainCalls
{
public:
    PlainCalls() : L(luaL_newstate())
    {
        luaL_openlibs(L);
        // Builds the global obj as a table whose add field is a closure over &m_adder; the
        // destructor body closes L before m_adder is destroyed, so the pointer outlives every
        // call.
        lua_newtable(L);
        lua_pushlightuserdata(L, &m_adder);
        lua_pushcclosure(L, plainAdd, 1);
        lua_setfield(L, -2, "add");
        lua_setglobal(L, "obj");
        luaL_dostring(L, LOOP_SOURCE);
    }
    ~PlainCalls() { lua_close(L); }

    float run()
    {
        lua_getglobal(L, "loop");
        lua_pushnumber(L, CALLS_PER_LOOP);
        lua_pcall(L, 1, 1, 0);
        float result = static_cast<float>(lua_tonumber(L, -1));
        // Popping the result returns the stack to its height before the run, so repeated runs do
        // not grow it.
        lua_pop(L, 1);
        return result;
    }

private:
    lua_State* L;
    Adder m_adder;
};

// Backslash and quote get a backslash before them; control bytes and 0x7f become a three-digit
// decimal escape (byte 10 becomes \010), and the fixed three digits keep a following digit of the
// text out of the escape.
void appendQuoted(std::string& text, const char* s, size_t length)
{
    text += '"';
    for (size_t i = 0; i < length; ++i)
    {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\')
        {
            text += '\\';
            text += static_cast<char>(c);
        }
        else if (c < 0x20 || c == 0x7f)
        {
            // Holds a backslash, three digits and the terminating NUL.
            char escape[8];
            snprintf(escape, sizeof(escape), "\\%03u", static_cast<unsigned>(c));
            text += escape;
        }
        else
        {
            text += static_cast<char>(c);
        }
    }
    text += '"';
}

// The same top-level layout: name = value lines.
void plainSerialize(lua_State* L, int table, std::string& text)
{
    // A nil key starts the lua_next walk; table must be an absolute index, because the walk pushes
    // values above it.
    lua_pushnil(L);
    while (lua_next(L, table))
    {
        // Keys that are not strings are skipped, so lua_tolstring never converts a key in place,
        // which would upset lua_next.
        if (lua_type(L, -2) == LUA_TSTRING)
        {
            size_t length = 0;
            const char* key = lua_tolstring(L, -2, &length);
            text.append(key, length);
            text += " = ";
            if (lua_type(L, -1) == LUA_TNUMBER)
            {
                char number[32];
                // %.9g prints 0.74 as "0.74".
                snprintf(number, sizeof(number), "%.9g", static_cast<double>(lua_tonumber(L, -1)));
                text += number;
            }
            else if (lua_type(L, -1) == LUA_TSTRING)
            {
                const char* value = lua_tolstring(L, -1, &length);
                appendQuoted(text, value, length);
            }
            else
            {
                // Values of any other type are written as nil.
                text += "nil";
            }
            text += '\n';
        }
        // Pops only the value and leaves the key for the next lua_next.
        lua_pop(L, 1);
    }
}

class PlainSerialize
{
public:
    PlainSerialize() : L(luaL_newstate())
    {
        luaL_openlibs(L);
        luaL_dostring(L, TABLE_SOURCE);
        lua_getglobal(L, "data");
        // The data table stays at this absolute index, the bottom of the stack, through every run.
        m_data = lua_gettop(L);
    }
    ~PlainSerialize() { lua_close(L); }

    int run()
    {
        std::string text;
        plainSerialize(L, m_data, text);
        luaL_loadbuffer(L, text.data(), text.size(), "data");
        // The new table is pushed twice: one copy goes into the registry ref, the other becomes
        // the chunk's environment.
        lua_newtable(L);
        lua_pushvalue(L, -1);
        int loaded = luaL_ref(L, LUA_REGISTRYINDEX);
        // With this table as the chunk's environment (the Lua 5.1 setfenv API), the name = value
        // lines assign into it and not into the globals.
        lua_setfenv(L, -2);
        lua_pcall(L, 0, 0, 0);
        // Releasing the ref lets the loaded table be collected; the stack is back to m_data on
        // top.
        luaL_unref(L, LUA_REGISTRYINDEX, loaded);
        return static_cast<int>(text.size());
    }

private:
    lua_State* L;
    int m_data;
};

template <class Work>
void BM_MemberCall(benchmark::State& bench)
{
    Work work;
    for (auto _ : bench)
        benchmark::DoNotOptimize(work.run());
    bench.SetItemsProcessed(bench.iterations() * CALLS_PER_LOOP);
}

template <class Work>
void BM_SerializeReload(benchmark::State& bench)
{
    Work work;
    // Bytes are summed over all iterations and reported as a total.
    long long bytes = 0;
    for (auto _ : bench)
        bytes += work.run();
    bench.SetBytesProcessed(bytes);
    bench.SetItemsProcessed(bench.iterations() * TABLE_ENTRIES);
}

BENCHMARK_TEMPLATE(BM_MemberCall, BindingCalls);
BENCHMARK_TEMPLATE(BM_MemberCall, PlainCalls);
BENCHMARK_TEMPLATE(BM_SerializeReload, BindingSerialize);
BENCHMARK_TEMPLATE(BM_SerializeReload, PlainSerialize);

double cpuSeconds()
{
    timespec now;
    // Thread CPU time, not wall clock, so time spent in other threads or processes while this one
    // waits is not counted.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs the two alternately and compares their best times: interference from
// other processes only ever adds time, so the best rounds of both, taken side
// by side, give a ratio that a busy machine does not distort.
template <class Binding, class Plain>
void printRatio(const char* what, int rounds)
{
    Binding binding;
    Plain plain;
    // The first round always replaces these starting values.
    double bestBinding = 1e30;
    double bestPlain = 1e30;
    for (int i = 0; i < rounds; ++i)
    {
        // t1 ends the binding's interval and starts the plain one, so each round times the two
        // back to back.
        double t0 = cpuSeconds();
        benchmark::DoNotOptimize(binding.run());
        double t1 = cpuSeconds();
        benchmark::DoNotOptimize(plain.run());
        double t2 = cpuSeconds();
        bestBinding = std::min(bestBinding, t1 - t0);
        bestPlain = std::min(bestPlain, t2 - t1);
    }
    printf("%s: binding %.3f ms, plain C API %.3f ms, binding / plain = %.2fx\n", what, bestBinding * 1e3,
           bestPlain * 1e3, bestBinding / bestPlain);
}

void quiet(void*, const char*)
{
}

} // namespace

int main(int argc, char** argv)
{
    // Discards the library's debug output so it does not mix into the printed results.
    lang::setDebugSink(quiet, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The call loop is cheap, so it gets more rounds than the serialize round trip.
    printRatio<BindingCalls, PlainCalls>("native member call from Lua (10,000 calls)", 300);
    printRatio<BindingSerialize, PlainSerialize>("serialize + reload of 10,000 entries", 40);
    benchmark::Shutdown();
    return 0;
}
