// Receiver of a walk over a Lua table (lua::LuaTable::accept): one call per
// entry by key kind and value type, nested tables bracketed by begin/end.
#ifndef LUA_LUATABLEVISITOR_H
#define LUA_LUATABLEVISITOR_H

namespace lua
{

class LuaTableVisitor
{
public:
    virtual ~LuaTableVisitor() {}

    // Entries under integer keys (0 or more).
    virtual void visitNil(int index) = 0;
    virtual void visitBoolean(int index, bool value) = 0;
    virtual void visitNumber(int index, double value) = 0;
    virtual void visitString(int index, const char* value) = 0;

    // Entries under string keys; key is null for a negative number key.
    virtual void visitNil(const char* key) = 0;
    virtual void visitBoolean(const char* key, bool value) = 0;
    virtual void visitNumber(const char* key, double value) = 0;
    virtual void visitString(const char* key, const char* value) = 0;

    // A nested table; key is null under a number key.
    virtual void beginTable(const char* key) = 0;
    virtual void endTable() = 0;

    // Called by the user around the walk, never by the walk itself.
    virtual void beginVisit() = 0;
    virtual void endVisit() = 0;
};

} // namespace lua

#endif
