// Orders the members of JSON objects by name, the form the difference expects.
#ifndef UTIL_SORTJSONMEMBERS_H
#define UTIL_SORTJSONMEMBERS_H

struct cJSON;

namespace util
{

// Sorts the members of node (when it is an object) and of every object below
// it, objects inside arrays included, by byte-wise name order; array elements
// keep their order. Names within one object are expected to differ (the sort
// is not stable).
void sortJSONMembers(cJSON* node);

} // namespace util

#endif
