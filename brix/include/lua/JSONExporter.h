// Writes a Lua table as compact JSON text while lua::LuaTable::accept walks it:
// keyed tables as objects, tables of number-keyed entries as arrays in the
// order of the walk.
//
// Use: beginVisit, table.accept(exporter), endVisit, then toString. The text
// is always valid JSON: NaN and the infinities are written as null, and a
// table that JSON cannot hold throws lang::Exception during the walk, namely a
// table with both number-keyed and string-keyed entries ("Cannot export a
// table with both sequence and keyed entries as JSON") and a value under a
// negative number key ("Cannot export a negative number key as JSON"). A
// table under a negative number key is the exception: the walk hands it over
// without a name, just like an element, and it is written as one. Only valid
// UTF-8 in keys and strings gives valid UTF-8 out: other bytes from 0x80 up
// are copied unchanged.
//
// A Lua-facing class in namespace lua, but built with the JSON code in
// brix/source/util/JSONExporter.cpp: it uses util's number text, and the lua
// library is below util (util links lua, not the other way round).
#ifndef LUA_JSONEXPORTER_H
#define LUA_JSONEXPORTER_H

#include <lang/Array.h>
#include <lang/String.h>
#include <lua/LuaTableVisitor.h>

namespace lua
{

class JSONExporter : public LuaTableVisitor
{
public:
    JSONExporter();

    void visitNil(int index) override;
    void visitBoolean(int index, bool value) override;
    void visitNumber(int index, double value) override;
    void visitString(int index, const char* value) override;
    void visitNil(const char* key) override;
    void visitBoolean(const char* key, bool value) override;
    void visitNumber(const char* key, double value) override;
    void visitString(const char* key, const char* value) override;
    void beginTable(const char* key) override;
    void endTable() override;
    void beginVisit() override;
    void endVisit() override;

    lang::String toString() const { return m_text; }

private:
    struct Level
    {
        bool first;
        int counter;

        Level() : first(true), counter(-1) {}
        Level(bool first, int counter) : first(first), counter(counter) {}
    };

    lang::String m_text;
    // The levels of the tables that enclose the current one.
    lang::Array<Level> m_levels;
    // Nothing written yet at the current level.
    bool m_first;
    // -1 at an object level, else the number of the last element written from 0.
    int m_counter;

    // "{" or "," and the quoted key with its ":".
    void writeKey(const char* key);
    // "[" or "," before an element of an array level.
    void beginElement();
    void writeNumber(double value);
    void writeQuoted(const char* text);
    void write(const char* text) { m_text.append(text); }
};

} // namespace lua

#endif
