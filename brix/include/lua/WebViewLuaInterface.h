// The script host's native object for an embedded web view: on this platform
// it offers scripts no methods, only the entries every native object has.
#ifndef LUA_WEBVIEWLUAINTERFACE_H
#define LUA_WEBVIEWLUAINTERFACE_H

#include <lua/LuaObject.h>

namespace lua
{

class WebViewLuaInterface : public LuaObject
{
public:
    explicit WebViewLuaInterface(LuaState* state);
    ~WebViewLuaInterface() override;

    LuaState* getLuaState() const { return m_luaState; }

private:
    LuaState* m_luaState;
};

} // namespace lua

#endif
