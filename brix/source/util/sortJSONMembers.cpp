// Member sort: collect, sort by name, relink in cJSON's list form.
#include <util/sortJSONMembers.h>

#include <cjson/cJSON.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace util
{

namespace
{

bool isKind(const cJSON* node, int kind)
{
    return (node->type & 0xFF) == kind;
}

const char* nameOf(const cJSON* node)
{
    return node->string != nullptr ? node->string : "";
}

} // namespace

void sortJSONMembers(cJSON* node)
{
    if (node == nullptr)
        return;

    // Objects inside arrays are sorted too: two documents whose array elements
    // hold the same members in another order would otherwise differ.
    for (cJSON* child = node->child; child != nullptr; child = child->next)
    {
        if (isKind(child, cJSON_Object) || isKind(child, cJSON_Array))
            sortJSONMembers(child);
    }

    if (!isKind(node, cJSON_Object) || node->child == nullptr || node->child->next == nullptr)
        return;

    std::vector<cJSON*> members;
    for (cJSON* child = node->child; child != nullptr; child = child->next)
        members.push_back(child);
    std::sort(members.begin(), members.end(),
              [](const cJSON* a, const cJSON* b) { return strcmp(nameOf(a), nameOf(b)) < 0; });

    // cJSON's lists end with a null next, and the first child's prev points at
    // the last child so that appending finds the end at once.
    const size_t count = members.size();
    for (size_t i = 0; i < count; ++i)
    {
        members[i]->next = i + 1 < count ? members[i + 1] : nullptr;
        members[i]->prev = i > 0 ? members[i - 1] : members[count - 1];
    }
    node->child = members[0];
}

} // namespace util
