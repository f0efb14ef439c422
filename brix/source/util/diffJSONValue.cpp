// Difference of two values of one type, arrays compared element by element.
#include <util/diffJSONValue.h>

#include "diffJSON.h"

#include <util/diffJSONMembers.h>

#include <cstring>
#include <memory>

namespace util
{

using namespace diffjson;

namespace
{

typedef std::unique_ptr<cJSON, void (*)(cJSON*)> OwnedNode;

// checked throws when creation failed, so an owned node is never null.
OwnedNode own(cJSON* node)
{
    return OwnedNode(checked(node), cJSON_Delete);
}

int countOf(const cJSON* first)
{
    int count = 0;
    for (const cJSON* node = first; node != nullptr; node = node->next)
        ++count;
    return count;
}

bool arraysEqual(const cJSON* oldArray, const cJSON* newArray)
{
    if (countOf(oldArray->child) != countOf(newArray->child))
        return false;
    // Each element difference lands in this scratch array, and one entry is enough to call the
    // arrays unequal.
    OwnedNode scratch = own(cJSON_CreateArray());
    const cJSON* newElement = newArray->child;
    for (const cJSON* oldElement = oldArray->child; oldElement != nullptr; oldElement = oldElement->next)
    {
        // The counts matched above, so newElement is non-null for every old element.
        if (kindOf(oldElement) != kindOf(newElement))
            return false;
        diffJSONValue(oldElement, newElement, scratch.get());
        if (scratch->child != nullptr)
            return false;
        newElement = newElement->next;
    }
    return true;
}

} // namespace

void diffJSONValue(const cJSON* oldNode, const cJSON* newNode, cJSON* diff)
{
    // For different kinds the whole new value is referenced, not copied, so the new tree must
    // outlive diff.
    if (kindOf(oldNode) != kindOf(newNode))
    {
        addToDiff(diff, newNode->string, makeReference(newNode));
        return;
    }

    switch (kindOf(newNode))
    {
    case cJSON_Number:
        // Compared as doubles, so 2 and 2.0 are equal.
        if (oldNode->valuedouble != newNode->valuedouble)
            addToDiff(diff, newNode->string, checked(cJSON_CreateNumber(newNode->valuedouble)));
        break;
    case cJSON_String:
    {
        const char* oldText = oldNode->valuestring != nullptr ? oldNode->valuestring : "";
        const char* newText = newNode->valuestring != nullptr ? newNode->valuestring : "";
        // A null string compares as "", so null and empty text count as equal.
        if (strcmp(oldText, newText) != 0)
            addToDiff(diff, newNode->string, checked(cJSON_CreateString(newText)));
        break;
    }
    case cJSON_Array:
        // Arrays get no partial diff: for [1,2] against [1,3] the whole new array is recorded.
        if (!arraysEqual(oldNode, newNode))
            addToDiff(diff, newNode->string, makeReference(newNode));
        break;
    case cJSON_Object:
    {
        OwnedNode changes = own(cJSON_CreateObject());
        diffJSONMembers(oldNode->child, newNode->child, changes.get());
        // Only a nested object with changes is added, under the name both sides share; release
        // hands it to diff, and addToDiff deletes it on failure.
        if (changes->child != nullptr)
            addToDiff(diff, oldNode->string, changes.release());
        break;
    }
    default:
        // false, true and null carry nothing beyond their type.
        break;
    }
}

} // namespace util
