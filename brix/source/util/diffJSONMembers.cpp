// Merge of two sorted member lists into a difference object.
#include <util/diffJSONMembers.h>

#include "diffJSON.h"

#include <util/diffJSONValue.h>

#include <cstring>

namespace util
{

using namespace diffjson;

void diffJSONMembers(const cJSON* oldFirst, const cJSON* newFirst, cJSON* diff)
{
    const cJSON* oldMember = oldFirst;
    const cJSON* newMember = newFirst;
    // The loop runs until both lists are used up; a null side counts as greater, so whatever is
    // left over is all removals or all additions.
    while (oldMember != nullptr || newMember != nullptr)
    {
        // Equal names are paired only if both lists are sorted by strcmp on their names.
        int order = 0;
        if (oldMember == nullptr)
            order = 1;
        else if (newMember == nullptr)
            order = -1;
        else
            order = strcmp(nameOf(oldMember), nameOf(newMember));

        if (order < 0)
        {
            // Removal is marked by null.
            addToDiff(diff, oldMember->string, checked(cJSON_CreateNull()));
            oldMember = oldMember->next;
        }
        else if (order > 0)
        {
            addToDiff(diff, newMember->string, makeReference(newMember));
            newMember = newMember->next;
        }
        else
        {
            // Paired members of one kind go to diffJSONValue, which appends their differences to
            // this same diff.
            if (kindOf(oldMember) == kindOf(newMember))
                diffJSONValue(oldMember, newMember, diff);
            else
                addToDiff(diff, newMember->string, makeReference(newMember));
            oldMember = oldMember->next;
            newMember = newMember->next;
        }
    }
}

} // namespace util
