// Node helpers of the JSON difference: checked creation, references, adding.
#include "diffJSON.h"

#include <lang/OutOfMemoryException.h>

namespace util
{

namespace diffjson
{

cJSON* checked(cJSON* node)
{
    if (node == nullptr)
        lang::throwOutOfMemory();
    return node;
}

cJSON* makeReference(const cJSON* item)
{
    cJSON* reference = checked(cJSON_CreateNull());
    reference->type = (item->type & ~cJSON_StringIsConst) | cJSON_IsReference;
    reference->child = item->child;
    reference->valuestring = item->valuestring;
    reference->valueint = item->valueint;
    reference->valuedouble = item->valuedouble;
    return reference;
}

void addToDiff(cJSON* diff, const char* name, cJSON* item)
{
    bool added = name != nullptr ? cJSON_AddItemToObject(diff, name, item) : cJSON_AddItemToArray(diff, item);
    if (!added)
    {
        cJSON_Delete(item);
        lang::throwOutOfMemory();
    }
}

} // namespace diffjson

} // namespace util
