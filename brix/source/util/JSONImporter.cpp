// JSON into Lua tables through raw table writes, one frame per open container.
#include <lua/JSONImporter.h>

#include <lua/LuaException.h>
#include <lua/LuaTable.h>

#include <memory>

namespace lua
{

// With a null root beginDocument pushes nothing, so every visit finds no frame and the import
// writes nothing.
JSONImporter::JSONImporter(LuaTable* root) : m_root(root)
{
    m_frames.setCapacity(8);
}

JSONImporter::~JSONImporter()
{
    // A walk that threw leaves frames open.
    while (!m_frames.isEmpty())
        pop();
}

JSONImporter::Frame* JSONImporter::top() const
{
    return m_frames.isEmpty() ? nullptr : m_frames[m_frames.size() - 1];
}

// The unique_ptr frees the frame if add throws; after that m_frames owns it until pop.
void JSONImporter::push(LuaTable* table, int nextIndex)
{
    std::unique_ptr<Frame> frame(new Frame{table, nextIndex});
    m_frames.add(frame.get());
    frame.release();
}

void JSONImporter::pop()
{
    Frame* frame = top();
    if (frame == nullptr)
        return;
    // The root's handle belongs to the caller, so only handles this importer created are deleted.
    m_frames.remove(m_frames.size() - 1);
    // The table stays referenced from its parent; only the handle goes.
    if (frame->table != m_root)
        delete frame->table;
    delete frame;
}

void JSONImporter::checkName(const Frame* frame, const char* name)
{
    // Lua refuses a nil key; saying so here keeps the interpreter out of its
    // unprotected error path.
    if (frame->nextIndex == -1 && name == nullptr)
        throw LuaException(lang::Format("table index is nil"));
}

void JSONImporter::visitNull(const char* name)
{
    Frame* frame = top();
    if (frame == nullptr)
        return;
    // A null removes any value already at that key or index, since the root may hold earlier
    // contents; in an array the index still advances.
    checkName(frame, name);
    if (frame->nextIndex == -1)
        frame->table->remove(name);
    else
        frame->table->remove(frame->nextIndex++);
}

void JSONImporter::visitBoolean(const char* name, bool value)
{
    Frame* frame = top();
    if (frame == nullptr)
        return;
    checkName(frame, name);
    if (frame->nextIndex == -1)
        frame->table->setBoolean(name, value);
    else
        frame->table->setBoolean(frame->nextIndex++, value);
}

void JSONImporter::visitNumber(const char* name, double value)
{
    Frame* frame = top();
    if (frame == nullptr)
        return;
    checkName(frame, name);
    // Numbers are narrowed to float, so integers past 2^24 can round: 16777217 is stored as
    // 16777216.
    const float number = static_cast<float>(value);
    if (frame->nextIndex == -1)
        frame->table->setNumber(name, number);
    else
        frame->table->setNumber(frame->nextIndex++, number);
}

void JSONImporter::visitString(const char* name, const char* value)
{
    Frame* frame = top();
    if (frame == nullptr)
        return;
    checkName(frame, name);
    if (frame->nextIndex == -1)
        frame->table->setString(name, value);
    else
        frame->table->setString(frame->nextIndex++, value);
}

void JSONImporter::beginTable(const char* name, int firstIndex)
{
    Frame* frame = top();
    if (frame == nullptr)
        return;
    checkName(frame, name);
    // The new table lives in the parent's Lua state; the unique_ptr frees the handle if storing it
    // or pushing its frame throws.
    std::unique_ptr<LuaTable> table(new LuaTable(frame->table->getState()));
    if (frame->nextIndex == -1)
        frame->table->setTable(name, table.get());
    else
        frame->table->setTable(frame->nextIndex++, table.get());
    push(table.get(), firstIndex);
    table.release();
}

void JSONImporter::beginObject(const char* name)
{
    // -1 marks the frame as keyed, so checkName requires a name for each of its entries.
    beginTable(name, -1);
}

void JSONImporter::endObject()
{
    pop();
}

void JSONImporter::beginArray(const char* name)
{
    // Array elements go to indices 1, 2, 3 in order, as Lua sequences expect.
    beginTable(name, 1);
}

void JSONImporter::endArray()
{
    pop();
}

void JSONImporter::beginDocument()
{
    // The root is a keyed frame, so top-level entries are stored by name.
    if (m_root != nullptr)
        push(m_root, -1);
}

void JSONImporter::endDocument()
{
    // Removes the root frame without deleting the caller's table.
    pop();
}

} // namespace lua
