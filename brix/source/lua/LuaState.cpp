// The interpreter: creation with the game's libraries, exact type access,
// chunk loading, and the protected calls that keep it usable after any error.
#include <lua/LuaState.h>

#include <io/InputStream.h>
#include <lang/Throwable.h>
#include <lang/strlcat.h>
#include <lua/LuaException.h>
#include <lua/StackGuard.h>

#include <lauxlib.h>
#include <lualib.h>

#include <cstring>
#include <exception>

namespace lua
{

namespace
{

// Registry key of the back-pointer to the owning LuaState: a fixed address
// rather than the interpreter handle, so that every coroutine thread of the
// interpreter finds the same entry.
char s_ownerKey;

const int CHUNK_PIECE_SIZE = 2048;
const int TYPE_MESSAGE_SIZE = 1000;
const int ERROR_MESSAGE_SIZE = 2000;
const int CALL_STACK_LEVELS = 10;

// What lua_pcall and lua_resume answer when something other than a Lua error
// (a native exception) ended the call: the status Lua's catch-all sets.
const int NATIVE_EXCEPTION_STATUS = -1;

const char* const UNKNOWN_EXCEPTION_TEXT = "Unknown exception happened";

// The error text of the value at index: a string, or a number as "%.6g";
// anything else gives nothing. At most size - 1 bytes, then the call stack.
void describeError(lua_State* lua, int index, char* buffer, int size)
{
    memset(buffer, 0, static_cast<size_t>(size));
    int type = LuaState::typeAt(lua, index);
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
    {
        // An embedded zero ends the text, as it ends any C string.
        lang::strlcat(lua_tostring(lua, index), buffer, size);
    }
    LuaState::getCallStack(buffer, size, lua);
}

// The text of a native exception as a script sees it.
lang::String nativeMessage(const std::exception_ptr& error)
{
    if (!error)
        return UNKNOWN_EXCEPTION_TEXT;
    try
    {
        std::rethrow_exception(error);
    }
    catch (const lang::Throwable& e)
    {
        try
        {
            return e.getMessage().toString();
        }
        catch (...)
        {
            return e.getMessage().formatText();
        }
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    catch (...)
    {
    }
    return UNKNOWN_EXCEPTION_TEXT;
}

// Lets an exception that leaves a native function on thread go on, recorded
// so that a coroutine.resume that swallowed it can still find it.
[[noreturn]] void rethrowFrom(lua_State* thread, const std::exception_ptr& error)
{
    LuaState* owner = LuaState::fromLua(thread);
    if (owner)
        owner->noteNativeError(thread, error);
    std::rethrow_exception(error);
}

// The record between a protected call and its trampoline.
struct Trampoline
{
    int results;
    std::exception_ptr error;
};

// Runs under lua_pcall: argument 1 is the Trampoline record, then the function
// and its arguments. Keeps a native exception before Lua's catch-all swallows
// it; the exception still leaves through Lua, so Lua restores its call state.
int trampoline(lua_State* lua)
{
    Trampoline* record = static_cast<Trampoline*>(lua_touserdata(lua, 1));
    lua_remove(lua, 1);
    try
    {
        lua_call(lua, lua_gettop(lua) - 1, record->results);
    }
    catch (...)
    {
        record->error = std::current_exception();
        throw;
    }
    return lua_gettop(lua);
}

// With the trampoline function on top of the function and its arguments:
// calls protected and returns Lua's status.
int callThroughTrampoline(lua_State* lua, int argumentCount, int resultCount, int handlerIndex, Trampoline& record)
{
    int function = lua_gettop(lua) - argumentCount - 1;
    lua_insert(lua, function);
    lua_pushlightuserdata(lua, &record);
    lua_insert(lua, function + 1);
    return lua_pcall(lua, argumentCount + 2, resultCount, handlerIndex);
}

// The global "error": the message is the first argument (the level is
// ignored); throws at once, past any Lua frames, to the engine's caller or to
// the script's own pcall.
int scriptError(lua_State* lua)
{
    char buffer[ERROR_MESSAGE_SIZE];
    describeError(lua, 1, buffer, ERROR_MESSAGE_SIZE);
    rethrowFrom(lua, std::make_exception_ptr(LuaException(lang::Format("{0}", lang::String(buffer)))));
}

// pcall that also catches native exceptions, answering their message text.
int scriptPcall(lua_State* lua)
{
    luaL_checkany(lua, 1);
    luaL_checkstack(lua, 2, "too many arguments to pcall");
    int argumentCount = lua_gettop(lua) - 1;
    lua_pushvalue(lua, lua_upvalueindex(1));
    Trampoline record = {LUA_MULTRET, nullptr};
    int status = callThroughTrampoline(lua, argumentCount, LUA_MULTRET, 0, record);
    if (status == NATIVE_EXCEPTION_STATUS)
    {
        lua_settop(lua, 0);
        LuaState* owner = LuaState::fromLua(lua);
        if (owner)
            owner->takeNativeError(lua);
        LuaState::pushString(lua, nativeMessage(record.error));
    }
    lua_pushboolean(lua, status == 0);
    lua_insert(lua, 1);
    return lua_gettop(lua);
}

// xpcall likewise; for a native exception the handler gets the message text
// after the interpreter has unwound.
int scriptXpcall(lua_State* lua)
{
    luaL_checkany(lua, 2);
    lua_settop(lua, 2);
    lua_insert(lua, 1);
    lua_pushvalue(lua, lua_upvalueindex(1));
    Trampoline record = {LUA_MULTRET, nullptr};
    int status = callThroughTrampoline(lua, 0, LUA_MULTRET, 1, record);
    if (status == NATIVE_EXCEPTION_STATUS)
    {
        lua_settop(lua, 1);
        LuaState* owner = LuaState::fromLua(lua);
        if (owner)
            owner->takeNativeError(lua);
        LuaState::pushString(lua, nativeMessage(record.error));
        lua_call(lua, 1, 1);
        lua_pushboolean(lua, 0);
        lua_insert(lua, 1);
        return 2;
    }
    lua_pushboolean(lua, status == 0);
    lua_replace(lua, 1);
    return lua_gettop(lua);
}

const char* coroutineStatus(lua_State* lua, lua_State* coroutine)
{
    if (lua == coroutine)
        return "running";
    switch (lua_status(coroutine))
    {
    case LUA_YIELD:
        return "suspended";
    case 0:
    {
        lua_Debug ar;
        if (lua_getstack(coroutine, 0, &ar) > 0)
            return "normal";
        return lua_gettop(coroutine) == 0 ? "dead" : "suspended";
    }
    default:
        return "dead";
    }
}

// Resumes coroutine with the argumentCount values on top of lua's stack.
// Returns the count of values moved to lua, or -1 after a failure: then a Lua
// error's value is on top of lua, or native holds the native exception.
int resumeCoroutine(lua_State* lua, lua_State* coroutine, int argumentCount, std::exception_ptr& native)
{
    const char* status = coroutineStatus(lua, coroutine);
    if (!lua_checkstack(coroutine, argumentCount))
        luaL_error(lua, "too many arguments to resume");
    if (strcmp(status, "suspended") != 0)
    {
        lua_pushfstring(lua, "cannot resume %s coroutine", status);
        return -1;
    }
    lua_xmove(lua, coroutine, argumentCount);
    lua_setlevel(lua, coroutine);
    int result = lua_resume(coroutine, argumentCount);
    if (result == 0 || result == LUA_YIELD)
    {
        int count = lua_gettop(coroutine);
        if (!lua_checkstack(lua, count + 1))
            luaL_error(lua, "too many results to resume");
        lua_xmove(coroutine, lua, count);
        return count;
    }
    if (result == NATIVE_EXCEPTION_STATUS)
    {
        // Lua's catch-all left an undefined value on the dead thread's top.
        lua_settop(coroutine, 0);
        LuaState* owner = LuaState::fromLua(lua);
        if (owner)
            native = owner->takeNativeError(coroutine);
        if (!native)
            native = std::make_exception_ptr(LuaException(lang::Format(UNKNOWN_EXCEPTION_TEXT)));
        return -1;
    }
    lua_xmove(coroutine, lua, 1);
    return -1;
}

// coroutine.resume: false and the message for a Lua error or a native exception.
int scriptResume(lua_State* lua)
{
    lua_State* coroutine = lua_tothread(lua, 1);
    luaL_argcheck(lua, coroutine, 1, "coroutine expected");
    std::exception_ptr native;
    int count = resumeCoroutine(lua, coroutine, lua_gettop(lua) - 1, native);
    if (count < 0)
    {
        if (native)
            LuaState::pushString(lua, nativeMessage(native));
        lua_pushboolean(lua, 0);
        lua_insert(lua, -2);
        return 2;
    }
    lua_pushboolean(lua, 1);
    lua_insert(lua, -(count + 1));
    return count + 1;
}

// The function that coroutine.wrap returns: errors go on to the caller, a
// native exception unchanged.
int wrappedCoroutine(lua_State* lua)
{
    lua_State* coroutine = lua_tothread(lua, lua_upvalueindex(1));
    std::exception_ptr native;
    int count = resumeCoroutine(lua, coroutine, lua_gettop(lua), native);
    if (count >= 0)
        return count;
    if (native)
        rethrowFrom(lua, native);
    if (lua_isstring(lua, -1))
    {
        luaL_where(lua, 1);
        lua_insert(lua, -2);
        lua_concat(lua, 2);
    }
    return lua_error(lua);
}

int scriptWrap(lua_State* lua)
{
    luaL_argcheck(lua, lua_isfunction(lua, 1) && !lua_iscfunction(lua, 1), 1, "Lua function expected");
    lua_State* coroutine = lua_newthread(lua);
    lua_pushvalue(lua, 1);
    lua_xmove(lua, coroutine, 1);
    lua_pushcclosure(lua, wrappedCoroutine, 1);
    return 1;
}

// Reads a chunk for lua_load in pieces of at most 2048 bytes, never past the
// chunk's size. A stream failure is kept for runChunk, which rethrows it.
struct ChunkReader
{
    io::InputStream* in;
    int left; // negative: up to the end of the stream
    std::exception_ptr error;
    char buffer[CHUNK_PIECE_SIZE];
};

const char* readChunk(lua_State*, void* data, size_t* size)
{
    ChunkReader* reader = static_cast<ChunkReader*>(data);
    *size = 0;
    if (reader->left == 0 || reader->error)
        return nullptr;
    int wanted = reader->left < 0 || reader->left > CHUNK_PIECE_SIZE ? CHUNK_PIECE_SIZE : reader->left;
    int count = 0;
    try
    {
        count = reader->in->read(reader->buffer, wanted);
    }
    catch (...)
    {
        reader->error = std::current_exception();
        throw;
    }
    if (count <= 0)
    {
        reader->left = 0;
        return nullptr;
    }
    if (count > wanted)
        count = wanted;
    if (reader->left > 0)
        reader->left -= count;
    *size = static_cast<size_t>(count);
    return reader->buffer;
}

} // namespace

LuaState::LuaState() :
    m_lua(nullptr), m_threadReference(-1), m_active(nullptr), m_handlerReference(LUA_NOREF),
    m_trampolineReference(LUA_NOREF), m_nativeErrorThread(nullptr)
{
    m_lua = luaL_newstate();
    if (!m_lua)
        throw LuaException(lang::Format("Failed to initialized Lua interpreter"));
    m_active = m_lua;
    try
    {
        lua_atpanic(m_lua, onError);

        static const luaL_Reg libraries[] = {
            {"", luaopen_base},
            {LUA_LOADLIBNAME, luaopen_package},
            {LUA_TABLIBNAME, luaopen_table},
            {LUA_IOLIBNAME, luaopen_io},
            {LUA_OSLIBNAME, luaopen_os},
            {LUA_STRLIBNAME, luaopen_string},
            {LUA_MATHLIBNAME, luaopen_math},
            {nullptr, nullptr},
        };
        for (const luaL_Reg* library = libraries; library->func; ++library)
        {
            lua_pushcfunction(m_lua, library->func);
            lua_pushstring(m_lua, library->name);
            lua_call(m_lua, 1, 0);
        }

        lua_pushlightuserdata(m_lua, this);
        lua_pushcclosure(m_lua, scriptError, 1);
        lua_setglobal(m_lua, "error");

        lua_pushlightuserdata(m_lua, &s_ownerKey);
        lua_pushlightuserdata(m_lua, this);
        lua_rawset(m_lua, LUA_REGISTRYINDEX);

        installScriptFunctions();

        m_globals = toTable(LUA_GLOBALSINDEX);
    }
    catch (...)
    {
        m_globals = LuaTable();
        lua_close(m_lua);
        m_lua = nullptr;
        throw;
    }
}

LuaState::~LuaState()
{
    m_globals = LuaTable();
    m_nativeError = nullptr;
    lua_close(m_lua);
}

void LuaState::installScriptFunctions()
{
    lua_pushcfunction(m_lua, onError);
    m_handlerReference = luaL_ref(m_lua, LUA_REGISTRYINDEX);
    lua_pushcfunction(m_lua, trampoline);
    m_trampolineReference = luaL_ref(m_lua, LUA_REGISTRYINDEX);

    lua_rawgeti(m_lua, LUA_REGISTRYINDEX, m_trampolineReference);
    lua_pushcclosure(m_lua, scriptPcall, 1);
    lua_setglobal(m_lua, "pcall");
    lua_rawgeti(m_lua, LUA_REGISTRYINDEX, m_trampolineReference);
    lua_pushcclosure(m_lua, scriptXpcall, 1);
    lua_setglobal(m_lua, "xpcall");

    lua_getglobal(m_lua, "coroutine");
    lua_pushcfunction(m_lua, scriptResume);
    lua_setfield(m_lua, -2, "resume");
    lua_pushcfunction(m_lua, scriptWrap);
    lua_setfield(m_lua, -2, "wrap");
    lua_pop(m_lua, 1);
}

LuaState* LuaState::fromLua(lua_State* lua)
{
    lua_pushlightuserdata(lua, &s_ownerKey);
    lua_rawget(lua, LUA_REGISTRYINDEX);
    LuaState* owner = static_cast<LuaState*>(lua_touserdata(lua, -1));
    lua_pop(lua, 1);
    return owner;
}

bool LuaState::toBoolean(int index)
{
    checkType(index, LUA_TBOOLEAN);
    return lua_toboolean(m_active, index) != 0;
}

const char* LuaState::toString(int index)
{
    checkType(index, LUA_TSTRING);
    return lua_tostring(m_active, index);
}

void LuaState::toString(int index, lang::String& out)
{
    checkType(index, LUA_TSTRING);
    size_t length = 0;
    const char* text = lua_tolstring(m_active, index, &length);
    out.assignChars(text, static_cast<int>(length));
}

LuaTable LuaState::toTable(int index)
{
    checkType(index, LUA_TTABLE);
    ensureStack(m_active, 1);
    lua_pushvalue(m_active, index);
    return LuaTable(this, luaL_ref(m_active, LUA_REGISTRYINDEX));
}

void LuaState::pushString(lua_State* lua, const lang::String& text)
{
    lua_pushlstring(lua, text.c_str(), static_cast<size_t>(text.length()));
}

void LuaState::pushNewTable()
{
    ensureStack(m_active, 1);
    lua_newtable(m_active);
}

void LuaState::pushTable(const LuaTable* table)
{
    ensureStack(m_active, 1);
    if (table && table->hasReference())
        lua_rawgeti(m_active, LUA_REGISTRYINDEX, table->getReference());
    else
        lua_pushnil(m_active);
}

void LuaState::runChunk(LuaTable* environment, io::InputStream* in, int size, const lang::String& chunkName)
{
    lua_State* lua = m_active;
    StackGuard guard(lua);
    ensureStack(lua, 2);

    ChunkReader reader;
    reader.in = in;
    reader.left = size;
    int status = lua_load(lua, readChunk, &reader, chunkName.c_str());
    if (reader.error)
        std::rethrow_exception(reader.error);
    if (status != 0)
    {
        checkType(-1, LUA_TSTRING);
        size_t length = 0;
        const char* text = lua_tolstring(lua, -1, &length);
        lang::String message;
        message.assignChars(text, static_cast<int>(length));
        throw LuaException(lang::Format("Error while compiling Lua: {0}", message));
    }

    if (environment)
    {
        pushTable(environment);
        checkType(-2, LUA_TFUNCTION);
        checkType(-1, LUA_TTABLE);
        lua_setfenv(lua, -2);
    }
    call(0, 0);
}

void LuaState::call(int argumentCount, int resultCount)
{
    lua_State* lua = m_active;
    int function = lua_gettop(lua) - argumentCount;
    ensureStack(lua, 3);
    lua_rawgeti(lua, LUA_REGISTRYINDEX, m_handlerReference);
    lua_insert(lua, function);
    lua_rawgeti(lua, LUA_REGISTRYINDEX, m_trampolineReference);
    Trampoline record = {resultCount, nullptr};
    int status = callThroughTrampoline(lua, argumentCount, resultCount, function, record);
    if (status == 0)
    {
        lua_remove(lua, function);
        return;
    }

    std::exception_ptr error;
    if (status == NATIVE_EXCEPTION_STATUS && record.error)
    {
        error = record.error;
    }
    else
    {
        // Lua's own failures that bypass the handler: out of memory, or an
        // error while handling an error.
        lang::String message;
        if (typeAt(lua, -1) == LUA_TSTRING)
            message = lua_tostring(lua, -1);
        else
            message = UNKNOWN_EXCEPTION_TEXT;
        error = std::make_exception_ptr(LuaException(lang::Format("{0}", message)));
    }
    lua_settop(lua, function - 1);
    rethrowFrom(lua, error);
}

void LuaState::ensureStack(lua_State* lua, int count)
{
    if (!lua_checkstack(lua, count))
        throw LuaException(lang::Format("Lua stack overflow ({0} more values)", count));
}

int LuaState::typeAt(lua_State* lua, int index)
{
    if (index > 0)
    {
        if (index > lua_gettop(lua))
            return LUA_TNONE;
    }
    else if (index > LUA_REGISTRYINDEX)
    {
        if (index == 0 || -index > lua_gettop(lua))
            return LUA_TNONE;
    }
    return lua_type(lua, index);
}

void LuaState::throwTypeMismatch(int index, int type)
{
    char callStack[TYPE_MESSAGE_SIZE];
    memset(callStack, 0, sizeof(callStack));
    getCallStack(callStack, TYPE_MESSAGE_SIZE, m_active);
    throw LuaException(lang::Format("Excepted type {0} at stack position {1} but found {2}{3}", getTypeName(type),
                                    index, getTypeName(typeAt(m_active, index)), lang::String(callStack)));
}

const char* LuaState::getTypeName(int type)
{
    switch (type)
    {
    case LUA_TNIL:
        return "NIL";
    case LUA_TBOOLEAN:
        return "BOOLEAN";
    case LUA_TLIGHTUSERDATA:
        return "LIGHTUSERDATA";
    case LUA_TNUMBER:
        return "NUMBER";
    case LUA_TSTRING:
        return "STRING";
    case LUA_TTABLE:
        return "TABLE";
    case LUA_TFUNCTION:
        return "FUNCTION";
    case LUA_TUSERDATA:
        return "USERDATA";
    case LUA_TTHREAD:
        return "THREAD";
    default:
        return "INVALID";
    }
}

void LuaState::getCallStack(char* buffer, int size, lua_State* lua)
{
    bool any = false;
    int written = 0;
    for (int level = 1; written < CALL_STACK_LEVELS; ++level)
    {
        lua_Debug ar;
        if (!lua_getstack(lua, level, &ar))
            break;
        // The protected calls' own trampoline is no part of the script's story.
        bool room = lua_checkstack(lua, 1) != 0;
        lua_getinfo(lua, room ? "Snlf" : "Snl", &ar);
        if (room)
        {
            bool hidden = lua_tocfunction(lua, -1) == trampoline;
            lua_pop(lua, 1);
            if (hidden)
                continue;
        }
        if (!any)
            lang::strlcat("\nCall stack:\n", buffer, size);
        any = true;
        ++written;
        // The source name may be of any length: appended on its own, cut to fit.
        lang::strlcat(ar.source ? ar.source : "", buffer, size);
        char line[32];
        snprintf(line, sizeof(line), "(%i)\n", ar.currentline);
        lang::strlcat(line, buffer, size);
    }
    lang::strlcat(any ? "(end)\n" : " (call stack not available)", buffer, size);
}

int LuaState::onError(lua_State* lua)
{
    char buffer[ERROR_MESSAGE_SIZE];
    describeError(lua, -1, buffer, ERROR_MESSAGE_SIZE);
    throw LuaException(lang::Format("{0}", lang::String(buffer)));
}

void LuaState::noteNativeError(lua_State* thread, const std::exception_ptr& error)
{
    m_nativeError = error;
    m_nativeErrorThread = thread;
}

std::exception_ptr LuaState::takeNativeError(lua_State* thread)
{
    if (thread != m_nativeErrorThread || !m_nativeError)
        return nullptr;
    std::exception_ptr error = m_nativeError;
    m_nativeError = nullptr;
    m_nativeErrorThread = nullptr;
    return error;
}

} // namespace lua
