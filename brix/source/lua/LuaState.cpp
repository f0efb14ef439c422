// The interpreter: creation with the game's libraries, exact type access,
// chunk loading, and the protected calls that keep it usable after any error.
// The functions that replace the script's own error, pcall, xpcall and
// coroutine.resume/wrap are in ScriptLibrary.cpp.
#include <lua/LuaState.h>

#include "ScriptLibrary.h"

#include <io/InputStream.h>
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

// The largest piece handed to lua_load in one reader call, and also the size of ScriptSource's
// buffer.
const int CHUNK_PIECE_SIZE = 2048;
const int TYPE_MESSAGE_SIZE = 1000;
// The most frames getCallStack lists. Trampoline frames it skips do not count toward this.
const int CALL_STACK_LEVELS = 10;

// Feeds a script's source from a stream to lua_load in pieces of at most
// 2048 bytes, never past the chunk's size. A stream failure is kept for
// runChunk, which rethrows it.
struct ScriptSource
{
    io::InputStream* in;
    int left; // negative: up to the end of the stream
    std::exception_ptr error;
    // Holds the piece returned last. lua_load is done with it before it calls the reader again, so
    // one buffer serves every piece.
    char buffer[CHUNK_PIECE_SIZE];
};

// Returning nullptr with size 0 ends the chunk for lua_load.
const char* readScriptPiece(lua_State*, void* data, size_t* size)
{
    ScriptSource* source = static_cast<ScriptSource*>(data);
    *size = 0;
    if (source->left == 0 || source->error)
        return nullptr;
    // With left = 5000 the reads ask for 2048, 2048, then 904 bytes. A negative left always asks
    // for 2048.
    int wanted = source->left < 0 || source->left > CHUNK_PIECE_SIZE ? CHUNK_PIECE_SIZE : source->left;
    int count = 0;
    try
    {
        count = source->in->read(source->buffer, wanted);
    }
    catch (...)
    {
        // The copy lets runChunk rethrow the stream's own exception once lua_load returns, ahead
        // of any status lua_load reports.
        source->error = std::current_exception();
        throw;
    }
    // A zero or negative count is taken as the end of the stream. Setting left = 0 stops any
    // further reads.
    if (count <= 0)
    {
        source->left = 0;
        return nullptr;
    }
    // A stream that reports more bytes than were asked for is cut to wanted, so left cannot drop
    // below zero.
    if (count > wanted)
        count = wanted;
    if (source->left > 0)
        source->left -= count;
    *size = static_cast<size_t>(count);
    return source->buffer;
}

} // namespace

LuaState::LuaState() :
    m_lua(nullptr), m_threadReference(-1), m_active(nullptr), m_handlerReference(LUA_NOREF),
    m_trampolineReference(LUA_NOREF), m_nativeErrorThread(nullptr), m_entryName(nullptr)
{
    m_lua = luaL_newstate();
    if (!m_lua)
        throw LuaException(lang::Format("Failed to initialized Lua interpreter"));
    // m_active is the stack that this class's type checks, pushes and calls work on. It starts as
    // the main thread.
    m_active = m_lua;
    try
    {
        // With onError as the panic function, an error outside any protected call becomes a
        // LuaException instead of going through Lua's default panic path.
        lua_atpanic(m_lua, onError);

        static const luaL_Reg LIBRARIES[] = {
            {"", luaopen_base},
            {LUA_LOADLIBNAME, luaopen_package},
            {LUA_TABLIBNAME, luaopen_table},
            {LUA_IOLIBNAME, luaopen_io},
            {LUA_OSLIBNAME, luaopen_os},
            {LUA_STRLIBNAME, luaopen_string},
            {LUA_MATHLIBNAME, luaopen_math},
            {nullptr, nullptr},
        };
        // Each opener is called through lua_call with its library name as the argument; the base
        // library gets an empty name. The list does not include the debug library.
        for (const luaL_Reg* library = LIBRARIES; library->func; ++library)
        {
            lua_pushcfunction(m_lua, library->func);
            lua_pushstring(m_lua, library->name);
            lua_call(m_lua, 1, 0);
        }

        lua_pushlightuserdata(m_lua, &s_ownerKey);
        lua_pushlightuserdata(m_lua, this);
        lua_rawset(m_lua, LUA_REGISTRYINDEX);

        installScriptFunctions();

        m_globals = toTable(LUA_GLOBALSINDEX);
    }
    catch (...)
    {
        // The handle is emptied before lua_close, so no reference is left to release on a closed
        // interpreter. Because the constructor throws, the destructor will not run.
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

    installScriptLibrary(m_lua, this, m_trampolineReference);
}

LuaState* LuaState::fromLua(lua_State* lua)
{
    lua_pushlightuserdata(lua, &s_ownerKey);
    lua_rawget(lua, LUA_REGISTRYINDEX);
    // If there is no entry, the lookup finds nil and lua_touserdata gives nullptr. The pop leaves
    // the stack as it was.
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
    // luaL_ref pops the copy pushed above, so the stack ends unchanged. The returned handle owns
    // the new reference.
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
    // A null pointer or an empty handle pushes nil, so exactly one value is pushed in every case.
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

    ScriptSource source;
    source.in = in;
    source.left = size;
    // lua_load leaves either the compiled chunk or an error message on the stack.
    int status = lua_load(lua, readScriptPiece, &source, chunkName.c_str());
    if (source.error)
        std::rethrow_exception(source.error);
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
        // The chunk's globals now resolve in environment instead of in the interpreter's globals.
        lua_setfenv(lua, -2);
    }
    call(0, 0);
}

void LuaState::call(int argumentCount, int resultCount)
{
    lua_State* lua = m_active;
    // The index of the function, which sits below its arguments: with top 5 and 2 arguments it is
    // 3.
    int function = lua_gettop(lua) - argumentCount;
    ensureStack(lua, 3);
    lua_rawgeti(lua, LUA_REGISTRYINDEX, m_handlerReference);
    // The error handler goes below the function, and the function moves up one slot along with its
    // arguments. The trampoline is then pushed on top.
    lua_insert(lua, function);
    lua_rawgeti(lua, LUA_REGISTRYINDEX, m_trampolineReference);
    Trampoline record = {resultCount, nullptr};
    // The Lua code called here is not reading the arguments of the entry that
    // calls it, and neither are the entries it calls in turn.
    struct EntryScope
    {
        LuaState* state;
        const char* previous;
        // Restores the previous entry name on every way out of call, including a throw.
        ~EntryScope() { state->setEntryName(previous); }
    } entry{this, setEntryName(nullptr)};
    int status = callThroughTrampoline(lua, argumentCount, resultCount, function, record);
    if (status == 0)
    {
        lua_remove(lua, function);
        return;
    }

    std::exception_ptr error;
    // A native exception recorded by the trampoline is rethrown as the original object, not as
    // text.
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
    // Drops the handler and everything above it, which leaves the stack as it was before the
    // function was pushed.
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
        // Index 0, and negative indices deeper than the stack, give LUA_TNONE. With 3 values, -4
        // gives NONE and -3 is the bottom value. Pseudo-indices such as the registry go straight
        // to lua_type.
        if (index == 0 || -index > lua_gettop(lua))
            return LUA_TNONE;
    }
    return lua_type(lua, index);
}

void LuaState::throwTypeMismatch(int index, int type)
{
    char callStack[TYPE_MESSAGE_SIZE];
    // Zeroed so that the strlcat appends in getCallStack start from an empty text.
    memset(callStack, 0, sizeof(callStack));
    getCallStack(callStack, TYPE_MESSAGE_SIZE, m_active);
    const lang::String text =
        lang::Format("Excepted type {0} at stack position {1} but found {2}{3}", getTypeName(type), index,
                     getTypeName(typeAt(m_active, index)), lang::String(callStack))
            .toString();
    if (m_entryName)
        throw LuaException(lang::Format("{0}: {1}", m_entryName, text));
    throw LuaException(lang::Format("{0}", text));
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
    // Level 1 is the caller of the running function. written counts only the frames that are
    // listed.
    for (int level = 1; written < CALL_STACK_LEVELS; ++level)
    {
        lua_Debug ar;
        if (!lua_getstack(lua, level, &ar))
            break;
        // The protected calls' own trampoline is no part of the script's story.
        bool room = lua_checkstack(lua, 1) != 0;
        // The f option pushes the frame's function, which needs a free slot. Without one, the
        // frame cannot be compared with the trampoline, so it is listed.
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
    // The buffer must hold a terminated text on entry. If no frame was listed, only the
    // not-available note is added.
    lang::strlcat(any ? "(end)\n" : " (call stack not available)", buffer, size);
}

int LuaState::onError(lua_State* lua)
{
    char buffer[ERROR_MESSAGE_SIZE];
    // describeError turns the error value on top into text, which then leaves as a C++ exception.
    // This path serves both as the panic function and as the handler that call inserts.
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
    // Another thread, or the case with no held exception, gets nullptr and leaves the record in
    // place. A matching take clears the record, so each exception is handed out once.
    if (thread != m_nativeErrorThread || !m_nativeError)
        return nullptr;
    std::exception_ptr error = m_nativeError;
    m_nativeError = nullptr;
    m_nativeErrorThread = nullptr;
    return error;
}

} // namespace lua
