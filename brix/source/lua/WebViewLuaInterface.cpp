// The web view's native object: a table with no methods.
#include <lua/WebViewLuaInterface.h>

namespace lua
{

WebViewLuaInterface::WebViewLuaInterface(LuaState* state) : LuaObject(state), m_luaState(state)
{
}

WebViewLuaInterface::~WebViewLuaInterface()
{
}

} // namespace lua
