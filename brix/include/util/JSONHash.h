// Order-independent hash of a JSON document: the wrapping sum of the hashes of
// every value's key path joined with its text, so that documents which differ
// only in the order of object members hash alike.
#ifndef UTIL_JSONHASH_H
#define UTIL_JSONHASH_H

#include <util/JSONVisitor.h>

#include <lang/Array.h>
#include <lang/String.h>

namespace util
{

class JSONHash : public JSONVisitor
{
public:
    // The result: a signed 32-bit sum that wraps, 0 before any value.
    int hash;

    JSONHash();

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
    struct KeyPathEntry
    {
        lang::String path;
        // -1 inside an object, else the index of the next array element from 0.
        int index;

        KeyPathEntry() : index(-1) {}
        KeyPathEntry(const lang::String& path, int index) : path(path), index(index) {}
    };

    lang::Array<KeyPathEntry> m_keyPath;

    // The top entry's path followed by the slot text of name.
    lang::String slotPath(const char* name) const;
    void addValue(const char* name, const char* valueText);
    // Moves the top entry to its next array element (nothing inside an object).
    void advance();
    void push(const lang::String& path, int index);
    void pop();
};

} // namespace util

#endif
