// Fills a Lua table from the events of a JSON walk (util::parseJSON): objects
// become keyed tables, arrays sequences from 1, numbers 32-bit floats, and
// null removes the entry it names.
//
// A Lua-facing class in namespace lua, but built with the JSON code in
// brix/source/util/JSONImporter.cpp: it is a util::JSONVisitor, and the lua
// library is below util (util links lua, not the other way round).
#ifndef LUA_JSONIMPORTER_H
#define LUA_JSONIMPORTER_H

#include <lang/Array.h>
#include <util/JSONVisitor.h>

namespace lua
{

class LuaTable;

class JSONImporter : public util::JSONVisitor
{
public:
    // The document's members go into root (not null), which stays the
    // caller's; entries the document does not name are left as they are.
    explicit JSONImporter(LuaTable* root);
    ~JSONImporter() override;

    JSONImporter(const JSONImporter&) = delete;
    JSONImporter& operator=(const JSONImporter&) = delete;

    // A value without a name in an object (the elements of a root array)
    // throws lua::LuaException "table index is nil". Events outside a
    // document (before beginDocument) are ignored.
    void visitNull(const char* name) override;
    void visitBoolean(const char* name, bool value) override;
    void visitNumber(const char* name, double value) override;
    void visitString(const char* name, const char* value) override;
    void beginObject(const char* name) override;
    void endObject() override;
    void beginArray(const char* name) override;
    void endArray() override;
    void beginDocument() override;
    void endDocument() override;

private:
    struct Frame
    {
        LuaTable* table;
        // -1 in an object (and the root), else the Lua index of the next element.
        int nextIndex;
    };

    lang::Array<Frame*> m_frames;
    LuaTable* m_root;

    Frame* top() const;
    void push(LuaTable* table, int nextIndex);
    void pop();
    void beginTable(const char* name, int firstIndex);
    // Throws the nil-index error for a nameless value in an object frame.
    static void checkName(const Frame* frame, const char* name);
};

} // namespace lua

#endif
