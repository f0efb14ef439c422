// The difference of two JSON documents: util::diffJSONMembers merges two
// sorted member lists and util::diffJSONValue compares two values, each
// calling the other for nested objects and arrays.
#include <util/diffJSONMembers.h>
#include <util/diffJSONValue.h>

#include <lang/OutOfMemoryException.h>

#include <cjson/cJSON.h>

#include <cstring>
#include <memory>

namespace util
{

namespace
{

// Deletes the node and the children it owns through cJSON_Delete when the pointer leaves scope,
// including when an exception is thrown.
typedef std::unique_ptr<cJSON, void (*)(cJSON*)> OwnedNode;

// The value kind, without the reference and constant-name flags.
int kindOf(const cJSON* node)
{
    return node->type & 0xFF;
}

const char* nameOf(const cJSON* node)
{
    return node->string != nullptr ? node->string : "";
}

// Throws lang::OutOfMemoryException when node is null.
cJSON* checked(cJSON* node)
{
    if (node == nullptr)
        lang::throwOutOfMemory();
    return node;
}

// A node that shares item's content (child list or text) without owning it.
cJSON* makeReference(const cJSON* item)
{
    cJSON* reference = checked(cJSON_CreateNull());
    // With cJSON_IsReference set, cJSON_Delete frees this node but leaves the shared child list
    // and text, so the new tree must outlive the diff.
    reference->type = (item->type & ~cJSON_StringIsConst) | cJSON_IsReference;
    reference->child = item->child;
    reference->valuestring = item->valuestring;
    reference->valueint = item->valueint;
    reference->valuedouble = item->valuedouble;
    return reference;
}

// Adds item to diff under name, or appends it when name is null; deletes item
// and throws lang::OutOfMemoryException when cJSON cannot take it.
void addToDiff(cJSON* diff, const char* name, cJSON* item)
{
    bool added = name != nullptr ? cJSON_AddItemToObject(diff, name, item) : cJSON_AddItemToArray(diff, item);
    if (!added)
    {
        cJSON_Delete(item);
        lang::throwOutOfMemory();
    }
}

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
    // Different element counts make the arrays unequal without any element being compared.
    if (countOf(oldArray->child) != countOf(newArray->child))
        return false;
    // Element differences collect in this scratch array; the first one recorded makes the arrays
    // unequal, and the scratch is freed on every return.
    OwnedNode scratch = own(cJSON_CreateArray());
    const cJSON* newElement = newArray->child;
    for (const cJSON* oldElement = oldArray->child; oldElement != nullptr; oldElement = oldElement->next)
    {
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

// Both lists must be sorted by strcmp on their names, because the merge advances whichever side
// has the smaller name; unnamed members sort as "".
void diffJSONMembers(const cJSON* oldFirst, const cJSON* newFirst, cJSON* diff)
{
    const cJSON* oldMember = oldFirst;
    const cJSON* newMember = newFirst;
    // Example: old {a:1,b:2} against new {b:3,c:4} gives {"a":null,"b":3,"c":4}, meaning a was
    // removed, b changed and c added.
    while (oldMember != nullptr || newMember != nullptr)
    {
        int order = 0;
        if (oldMember == nullptr)
            order = 1;
        else if (newMember == nullptr)
            order = -1;
        else
            order = strcmp(nameOf(oldMember), nameOf(newMember));

        if (order < 0)
        {
            // A member found only in the old list is recorded as null under its name.
            addToDiff(diff, oldMember->string, checked(cJSON_CreateNull()));
            oldMember = oldMember->next;
        }
        else if (order > 0)
        {
            // A member found only in the new list is added as a reference to the new value, not as
            // a copy.
            addToDiff(diff, newMember->string, makeReference(newMember));
            newMember = newMember->next;
        }
        else
        {
            // A changed kind replaces the value outright, while members of the same kind are
            // compared in depth.
            if (kindOf(oldMember) == kindOf(newMember))
                diffJSONValue(oldMember, newMember, diff);
            else
                addToDiff(diff, newMember->string, makeReference(newMember));
            oldMember = oldMember->next;
            newMember = newMember->next;
        }
    }
}

void diffJSONValue(const cJSON* oldNode, const cJSON* newNode, cJSON* diff)
{
    // A value whose kind differs is replaced by a reference to the new one, with no further
    // comparison.
    if (kindOf(oldNode) != kindOf(newNode))
    {
        addToDiff(diff, newNode->string, makeReference(newNode));
        return;
    }

    switch (kindOf(newNode))
    {
    case cJSON_Number:
        // Numbers compare as doubles, so 1 and 1.0 count as equal.
        if (oldNode->valuedouble != newNode->valuedouble)
            addToDiff(diff, newNode->string, checked(cJSON_CreateNumber(newNode->valuedouble)));
        break;
    case cJSON_String:
    {
        const char* oldText = oldNode->valuestring != nullptr ? oldNode->valuestring : "";
        const char* newText = newNode->valuestring != nullptr ? newNode->valuestring : "";
        if (strcmp(oldText, newText) != 0)
            addToDiff(diff, newNode->string, checked(cJSON_CreateString(newText)));
        break;
    }
    case cJSON_Array:
        // Any element change records the whole new array, as for [1,2] against [1,3].
        if (!arraysEqual(oldNode, newNode))
            addToDiff(diff, newNode->string, makeReference(newNode));
        break;
    case cJSON_Object:
    {
        OwnedNode changes = own(cJSON_CreateObject());
        diffJSONMembers(oldNode->child, newNode->child, changes.get());
        // A nested object enters the diff only if some member changed; release hands it to diff,
        // and addToDiff deletes it if adding fails.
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
