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

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace
{

const int CALLS_PER_LOOP = 10000;
const int TABLE_ENTRIES = 10000;

const char* const LOOP_SOURCE = "function loop(n) local o = obj local s = 0 for i = 1, n do s = o.add(i, 1) end return s end";
const char* const TABLE_SOURCE =
	"data = {} for i = 1, 10000 do if i % 2 == 0 then data['k' .. i] = i * 0.37 else data['k' .. i] = 'text ' .. i end end";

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

void BM_MemberCall_Binding(benchmark::State& bench)
{
	lua::LuaState state;
	BoundAdder object(&state);
	state.getGlobals().setTable("obj", &object);
	runSource(state, LOOP_SOURCE);
	lua_State* L = state.getLua();
	for (auto _ : bench)
	{
		lua::StackGuard guard(L);
		state.getGlobals().pushField("loop");
		lua_pushnumber(L, CALLS_PER_LOOP);
		state.call(1, 1);
		benchmark::DoNotOptimize(lua_tonumber(L, -1));
	}
	bench.SetItemsProcessed(bench.iterations() * CALLS_PER_LOOP);
}

void BM_SerializeReload_Binding(benchmark::State& bench)
{
	lua::LuaState state;
	runSource(state, TABLE_SOURCE);
	lua::LuaTable data = state.getGlobals().getTable("data");
	long long bytes = 0;
	for (auto _ : bench)
	{
		io::ByteArrayOutputStream out;
		data.serialize(&out, 0, false);
		io::ByteArrayInputStream in(out.toByteArray().data(), out.size());
		lua::LuaTable loaded(&state);
		loaded.runChunk(&in);
		bytes += out.size();
		benchmark::DoNotOptimize(loaded.getReference());
	}
	bench.SetBytesProcessed(bytes);
	bench.SetItemsProcessed(bench.iterations() * TABLE_ENTRIES);
}

// ---- through the plain C API

int plainAdd(lua_State* L)
{
	Adder* adder = static_cast<Adder*>(lua_touserdata(L, lua_upvalueindex(1)));
	float a = static_cast<float>(luaL_checknumber(L, 1));
	float b = static_cast<float>(luaL_checknumber(L, 2));
	lua_pushnumber(L, adder->add(a, b));
	return 1;
}

lua_State* newPlainState()
{
	lua_State* L = luaL_newstate();
	luaL_openlibs(L);
	return L;
}

void BM_MemberCall_PlainApi(benchmark::State& bench)
{
	lua_State* L = newPlainState();
	Adder adder;
	lua_newtable(L);
	lua_pushlightuserdata(L, &adder);
	lua_pushcclosure(L, plainAdd, 1);
	lua_setfield(L, -2, "add");
	lua_setglobal(L, "obj");
	luaL_dostring(L, LOOP_SOURCE);
	for (auto _ : bench)
	{
		lua_getglobal(L, "loop");
		lua_pushnumber(L, CALLS_PER_LOOP);
		lua_pcall(L, 1, 1, 0);
		benchmark::DoNotOptimize(lua_tonumber(L, -1));
		lua_pop(L, 1);
	}
	bench.SetItemsProcessed(bench.iterations() * CALLS_PER_LOOP);
	lua_close(L);
}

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
	lua_pushnil(L);
	while (lua_next(L, table))
	{
		if (lua_type(L, -2) == LUA_TSTRING)
		{
			size_t length = 0;
			const char* key = lua_tolstring(L, -2, &length);
			text.append(key, length);
			text += " = ";
			if (lua_type(L, -1) == LUA_TNUMBER)
			{
				char number[32];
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
				text += "nil";
			}
			text += '\n';
		}
		lua_pop(L, 1);
	}
}

void BM_SerializeReload_PlainApi(benchmark::State& bench)
{
	lua_State* L = newPlainState();
	luaL_dostring(L, TABLE_SOURCE);
	lua_getglobal(L, "data");
	int data = lua_gettop(L);
	long long bytes = 0;
	for (auto _ : bench)
	{
		std::string text;
		plainSerialize(L, data, text);
		luaL_loadbuffer(L, text.data(), text.size(), "data");
		lua_newtable(L);
		lua_pushvalue(L, -1);
		int loaded = luaL_ref(L, LUA_REGISTRYINDEX);
		lua_setfenv(L, -2);
		lua_pcall(L, 0, 0, 0);
		bytes += static_cast<long long>(text.size());
		luaL_unref(L, LUA_REGISTRYINDEX, loaded);
	}
	bench.SetBytesProcessed(bytes);
	bench.SetItemsProcessed(bench.iterations() * TABLE_ENTRIES);
	lua_close(L);
}

BENCHMARK(BM_MemberCall_Binding);
BENCHMARK(BM_MemberCall_PlainApi);
BENCHMARK(BM_SerializeReload_Binding);
BENCHMARK(BM_SerializeReload_PlainApi);

// Keeps each benchmark's CPU time per iteration for the ratios (steadier
// than wall time on a busy machine).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
	void ReportRuns(const std::vector<Run>& runs) override
	{
		// With repetitions the median stands for the benchmark.
		for (const Run& run : runs)
		{
			const std::string& name = run.run_name.function_name;
			if (run.run_type == Run::RT_Iteration && !medians.count(name))
				times[name] = run.GetAdjustedCPUTime();
			else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
			{
				times[name] = run.GetAdjustedCPUTime();
				medians[name] = true;
			}
		}
		ConsoleReporter::ReportRuns(runs);
	}

	void printRatio(const char* what, const std::string& binding, const std::string& plain)
	{
		if (times.count(binding) && times.count(plain) && times[plain] > 0)
			printf("%s: binding / plain C API = %.2fx\n", what, times[binding] / times[plain]);
	}

	std::map<std::string, double> times;
	std::map<std::string, bool> medians;
};

void quiet(void*, const char*)
{
}

} // namespace

int main(int argc, char** argv)
{
	lang::setDebugSink(quiet, nullptr);
	benchmark::Initialize(&argc, argv);
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	reporter.printRatio("native member call from Lua", "BM_MemberCall_Binding", "BM_MemberCall_PlainApi");
	reporter.printRatio("serialize + reload of 10,000 entries", "BM_SerializeReload_Binding",
		"BM_SerializeReload_PlainApi");
	benchmark::Shutdown();
	return 0;
}
