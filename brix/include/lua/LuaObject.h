// A native object that scripts can call: a table holding the object (key 0),
// the globals ("_G"), itself ("this") and its registered member functions.
//
// A registered member is a Lua closure of a dispatcher that finds the owning
// lua::LuaState (also from a coroutine), reads the arguments from positions 1
// to n in order with exact type tests (string: lang::String; number: float or
// double; integer: int, truncated toward zero; boolean: bool), calls the member
// and pushes its result (nothing, bool, a number, lang::String, or the table
// of a lua::LuaTable, nil for an empty handle). The first wrong or missing
// argument throws the "Excepted type" message, after the registered name and
// ": ", and stops the reading. Scripts
// call with the dot form: table.name(arguments). Exceptions of the member pass
// through unchanged (see lua::LuaState for where they go).
//
//   class Player : public lua::LuaObject
//   {
//   public:
//       explicit Player(lua::LuaState* state) : LuaObject(state)
//       {
//           registerMethod("jump", this, &Player::jump);      // void jump(float)
//           registerRawMethod("query", this, &Player::query); // int query(lua::LuaState*)
//       }
//   };
#ifndef LUA_LUAOBJECT_H
#define LUA_LUAOBJECT_H

#include <lang/String.h>
#include <lang/toInt32.h>
#include <lua/ActiveThread.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <lua/MethodBinding.h>

#include <lua.h>

#include <cstddef>
#include <exception>
#include <tuple>
#include <type_traits>
#include <utility>

namespace lua
{

class LuaObject : public LuaTable
{
public:
    explicit LuaObject(LuaState* state);
    ~LuaObject() override;

    // The table's key 0 points to this object, so it is neither copied nor moved.
    LuaObject(const LuaObject&) = delete;
    LuaObject& operator=(const LuaObject&) = delete;

    // t[name] = a closure of dispatcher that carries the binding's three words
    // and the owning state; a name registered again is replaced.
    void registerMethod(const char* name, const MethodBinding& binding, lua_CFunction dispatcher);

    // Registers a member function of one of the supported signatures.
    template <class T, class M, class = std::enable_if_t<std::is_member_function_pointer<M>::value>>
    void registerMethod(const char* name, T* object, M method)
    {
        using C = typename Member<M>::Class;
        registerMethod(name, MethodBinding::make(static_cast<C*>(object), method), &dispatch<M>);
    }

    // Registers a member that reads its arguments and pushes its results
    // itself, returning the count of results.
    template <class T, class C>
    void registerRawMethod(const char* name, T* object, int (C::*method)(LuaState*))
    {
        registerMethod(name, MethodBinding::make(static_cast<C*>(object), method), &dispatchRaw<C>);
    }

    // The owner and the binding of the running closure, and the name it was
    // registered under (valid while the closure lives).
    static void fetchBinding(lua_State* lua, LuaState** owner, MethodBinding* binding, const char** name);

    // The dispatcher of a member-function pointer type.
    template <class M>
    static int dispatch(lua_State* lua)
    {
        LuaState* owner = nullptr;
        MethodBinding binding;
        const char* name = nullptr;
        fetchBinding(lua, &owner, &binding, &name);
        ActiveThread active(owner, lua, name);
        try
        {
            auto* object = static_cast<typename Member<M>::Class*>(binding.object);
            return invoke(owner, lua, active, object, binding.method<M>(),
                          std::make_index_sequence<Member<M>::ARGUMENT_COUNT>());
        }
        catch (...)
        {
            owner->noteNativeError(lua, std::current_exception());
            throw;
        }
    }

    template <class C>
    static int dispatchRaw(lua_State* lua)
    {
        LuaState* owner = nullptr;
        MethodBinding binding;
        const char* name = nullptr;
        fetchBinding(lua, &owner, &binding, &name);
        // The member reads its own arguments as it goes.
        ActiveThread active(owner, lua, name);
        try
        {
            C* object = static_cast<C*>(binding.object);
            int (C::*method)(LuaState*) = binding.method<int (C::*)(LuaState*)>();
            return (object->*method)(owner);
        }
        catch (...)
        {
            owner->noteNativeError(lua, std::current_exception());
            throw;
        }
    }

    // A number truncated toward zero, clamped to the int range (NaN gives 0).
    static int toInteger(float value) { return lang::clampToInt32(value); }

private:
    template <class M>
    struct Member;
    template <class C, class R, class... A>
    struct Member<R (C::*)(A...)>
    {
        using Class = C;
        using Result = R;
        static const std::size_t ARGUMENT_COUNT = sizeof...(A);
        using Arguments = std::tuple<std::decay_t<A>...>;
    };
    template <class C, class R, class... A>
    struct Member<R (C::*)(A...) const> : Member<R (C::*)(A...)>
    {
    };
    template <class C, class R, class... A>
    struct Member<R (C::*)(A...) noexcept> : Member<R (C::*)(A...)>
    {
    };
    template <class C, class R, class... A>
    struct Member<R (C::*)(A...) const noexcept> : Member<R (C::*)(A...)>
    {
    };

    template <class T>
    struct Tag
    {
    };

    static lang::String readArgument(LuaState* owner, int index, Tag<lang::String>)
    {
        lang::String value;
        owner->toString(index, value);
        return value;
    }
    static float readArgument(LuaState* owner, int index, Tag<float>) { return owner->toNumber(index); }
    static double readArgument(LuaState* owner, int index, Tag<double>) { return owner->toNumber(index); }
    static int readArgument(LuaState* owner, int index, Tag<int>) { return toInteger(owner->toNumber(index)); }
    static bool readArgument(LuaState* owner, int index, Tag<bool>) { return owner->toBoolean(index); }

    static void pushResult(LuaState*, lua_State* lua, bool value) { lua_pushboolean(lua, value); }
    static void pushResult(LuaState*, lua_State* lua, float value) { lua_pushnumber(lua, value); }
    static void pushResult(LuaState*, lua_State* lua, double value)
    {
        lua_pushnumber(lua, static_cast<lua_Number>(value));
    }
    static void pushResult(LuaState*, lua_State* lua, int value)
    {
        lua_pushnumber(lua, static_cast<lua_Number>(value));
    }
    static void pushResult(LuaState*, lua_State* lua, const lang::String& value) { LuaState::pushString(lua, value); }
    static void pushResult(LuaState* owner, lua_State*, const LuaTable& value) { owner->pushTable(&value); }

    template <class C, class M, std::size_t... I>
    static int invoke(LuaState* owner, lua_State* lua, ActiveThread& active, C* object, M method,
                      std::index_sequence<I...>)
    {
        // A braced list is evaluated left to right: argument 1 is read first,
        // and a failing test leaves the later ones unread.
        typename Member<M>::Arguments arguments{readArgument(
            owner, static_cast<int>(I) + 1, Tag<std::tuple_element_t<I, typename Member<M>::Arguments>>())...};
        (void)arguments;
        active.argumentsRead();
        using R = typename Member<M>::Result;
        if constexpr (std::is_void<R>::value)
        {
            (object->*method)(std::move(std::get<I>(arguments))...);
            return 0;
        }
        else
        {
            // The result (a table handle too) lives until it has been pushed.
            std::decay_t<R> result = (object->*method)(std::move(std::get<I>(arguments))...);
            pushResult(owner, lua, result);
            return 1;
        }
    }
};

} // namespace lua

#endif
