// A small holder of one cJSON node: owning (the tree is deleted with the holder)
// or a view into a tree that someone else owns, with member lookup that never
// fails on a missing node.
#ifndef UTIL_JSONVALUE_H
#define UTIL_JSONVALUE_H

#include <lang/String.h>

struct cJSON;

namespace util
{

class JSONValue
{
public:
    // Empty: no node, not owned.
    JSONValue();
    // Holds node; deletes it with its children on destruction when owned.
    JSONValue(cJSON* node, bool owned);
    // A copy is always a view: ownership is never shared.
    JSONValue(const JSONValue& other);
    // Moving hands ownership over; other becomes empty.
    JSONValue(JSONValue&& other) noexcept;
    // No assignment: a holder that owns a tree could otherwise be handed a view
    // into that same tree and delete it from under itself.
    JSONValue& operator=(const JSONValue&) = delete;
    JSONValue& operator=(JSONValue&&) = delete;
    ~JSONValue();

    // An owning holder of the parsed document; empty when text is null or does
    // not parse.
    static JSONValue parse(const char* text);

    // A view of the member name (cJSON's member lookup, which ignores case);
    // empty when there is no such member, and the shared empty holder when this
    // holder has no node.
    JSONValue get(const char* name) const;

    cJSON* node() const { return m_node; }
    bool isOwned() const { return m_owned; }
    bool isEmpty() const { return m_node == nullptr; }
    bool isNumber() const;
    bool isString() const;

    // The number, 0 when the node is not a number.
    double toNumber() const;
    // The number truncated toward zero (saturated to the int range), 0 when
    // the node is not a number.
    int toInt() const;
    // The text, empty when the node is not a string.
    lang::String toString() const;

    // The holder returned for lookups on an empty holder.
    static const JSONValue& empty();

private:
    bool m_owned;
    cJSON* m_node;

    void release();
};

} // namespace util

#endif
