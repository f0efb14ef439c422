// The difference of two JSON values of one type.
#ifndef UTIL_DIFFJSONVALUE_H
#define UTIL_DIFFJSONVALUE_H

struct cJSON;

namespace util
{

// Adds the new value to diff (under the node's name, or appended when it has
// none) when it differs from the old one: numbers by value, strings byte by
// byte, arrays unless they have the same length and elements of the same
// type without differences (a reference to the new array is added); for
// objects a new object with util::diffJSONMembers of both member lists is
// added under the old node's name when it received anything. false, true and
// null never differ. Values of different types count as differing, and the
// new one is added as a reference. Throws lang::OutOfMemoryException when a
// node cannot be made.
void diffJSONValue(const cJSON* oldNode, const cJSON* newNode, cJSON* diff);

} // namespace util

#endif
