// Receiver of the events of a JSON walk (util::parseJSON, util::walkJSON): one
// call per value, objects and arrays bracketed by begin and end calls.
#ifndef UTIL_JSONVISITOR_H
#define UTIL_JSONVISITOR_H

namespace util
{

// name is the member name inside an object and null for an array element.
class JSONVisitor
{
public:
    virtual ~JSONVisitor() {}

    virtual void visitNull(const char* name) = 0;
    virtual void visitBoolean(const char* name, bool value) = 0;
    virtual void visitNumber(const char* name, double value) = 0;
    virtual void visitString(const char* name, const char* value) = 0;
    virtual void beginObject(const char* name) = 0;
    virtual void endObject() = 0;
    virtual void beginArray(const char* name) = 0;
    virtual void endArray() = 0;
    virtual void beginDocument() = 0;
    virtual void endDocument() = 0;
};

} // namespace util

#endif
