// The difference of two member lists of JSON objects: what a new document
// removed, added or changed against an old one.
#ifndef UTIL_DIFFJSONMEMBERS_H
#define UTIL_DIFFJSONMEMBERS_H

struct cJSON;

namespace util
{

// Adds to diff, for two member lists sorted by name (util::sortJSONMembers):
// a null member for each removed name, the new member for each added name or
// each member whose type changed (false and true count as different types),
// and util::diffJSONValue of the members that kept their name and type. The
// added members are references: they share the new document's content, so the
// new document must outlive diff. A member without a name is appended to diff
// as an element. Throws lang::OutOfMemoryException when a node cannot be made.
void diffJSONMembers(const cJSON* oldFirst, const cJSON* newFirst, cJSON* diff);

} // namespace util

#endif
