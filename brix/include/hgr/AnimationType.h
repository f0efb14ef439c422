// How a particle steps through the frames of its texture: in a loop, once over
// its life, or at random.
#ifndef HGR_ANIMATIONTYPE_H
#define HGR_ANIMATIONTYPE_H

namespace hgr
{

// The names in description files are the enumerators' names; INVALID is the
// value before reading and after a name that is none of them.
enum class AnimationType : int
{
    LOOP = 0,
    LIFE = 1,
    RANDOM = 2,
    INVALID = 3
};

} // namespace hgr

#endif
