// Owning and viewing holders of cJSON nodes.
#include <util/JSONValue.h>

#include <lang/toInt32.h>

#include <cjson/cJSON.h>

namespace util
{

JSONValue::JSONValue() : m_owned(false), m_node(nullptr)
{
}

// Only a non-null node can be owned, so an empty holder never deletes anything.
JSONValue::JSONValue(cJSON* node, bool owned) : m_owned(owned && node != nullptr), m_node(node)
{
}

// Copies are non-owning views of the same node, and they dangle once the owning holder is released
// or destroyed.
JSONValue::JSONValue(const JSONValue& other) : m_owned(false), m_node(other.m_node)
{
}

// The source is emptied so that exactly one holder deletes the tree.
JSONValue::JSONValue(JSONValue&& other) noexcept : m_owned(other.m_owned), m_node(other.m_node)
{
    other.m_owned = false;
    other.m_node = nullptr;
}

JSONValue::~JSONValue()
{
    release();
}

void JSONValue::release()
{
    if (m_owned)
        cJSON_Delete(m_node);
    m_owned = false;
    m_node = nullptr;
}

JSONValue JSONValue::parse(const char* text)
{
    if (text == nullptr)
        return JSONValue();
    // A failed parse yields null, which is stored as an empty, non-owning holder.
    return JSONValue(cJSON_Parse(text), true);
}

JSONValue JSONValue::get(const char* name) const
{
    if (m_node == nullptr)
        return empty();
    // The result is a view into this tree, valid only while its owner lives; a missing name gives
    // an empty holder.
    return JSONValue(cJSON_GetObjectItem(m_node, name), false);
}

bool JSONValue::isNumber() const
{
    return m_node != nullptr && (m_node->type & 0xFF) == cJSON_Number;
}

bool JSONValue::isString() const
{
    return m_node != nullptr && (m_node->type & 0xFF) == cJSON_String && m_node->valuestring != nullptr;
}

double JSONValue::toNumber() const
{
    return isNumber() ? m_node->valuedouble : 0.0;
}

int JSONValue::toInt() const
{
    if (!isNumber())
        return 0;
    return lang::clampToInt32(m_node->valuedouble);
}

lang::String JSONValue::toString() const
{
    return isString() ? lang::String(m_node->valuestring) : lang::String();
}

const JSONValue& JSONValue::empty()
{
    // It is built once and never owns a node; get copies it, and copies never own.
    static const JSONValue holder;
    return holder;
}

} // namespace util
