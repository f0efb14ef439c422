// What gives way when an emission or a system is full: nothing, the oldest, or
// one at random.
#ifndef HGR_KILLTYPE_H
#define HGR_KILLTYPE_H

namespace hgr
{

// The names in description files are the enumerators' names; INVALID is the
// value after a name that is none of them.
enum class KillType : int
{
    NONE = 0,
    OLDEST = 1,
    RANDOM = 2,
    INVALID = 3
};

} // namespace hgr

#endif
