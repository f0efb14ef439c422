// Node helpers shared by the two halves of the JSON difference.
#pragma once

#include <cjson/cJSON.h>

namespace util
{
namespace diffjson
{

// The value kind, without the reference and constant-name flags.
inline int kindOf(const cJSON* node)
{
    return node->type & 0xFF;
}

inline const char* nameOf(const cJSON* node)
{
    return node->string != nullptr ? node->string : "";
}

// Throws lang::OutOfMemoryException when node is null.
cJSON* checked(cJSON* node);

// A node that shares item's content (child list or text) without owning it.
cJSON* makeReference(const cJSON* item);

// Adds item to diff under name, or appends it when name is null; deletes item
// and throws lang::OutOfMemoryException when cJSON cannot take it.
void addToDiff(cJSON* diff, const char* name, cJSON* item);

} // namespace diffjson
} // namespace util
