// Turns a list of sibling cJSON nodes into util::JSONVisitor events, depth first.
#ifndef UTIL_WALKJSON_H
#define UTIL_WALKJSON_H

struct cJSON;

namespace util
{

class JSONVisitor;

// Visits first and every node after it in order, entering arrays and objects.
// A null first visits nothing.
void walkJSON(const cJSON* first, JSONVisitor& visitor);

} // namespace util

#endif
