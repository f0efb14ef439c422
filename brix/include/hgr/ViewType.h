// How a particle sprite is turned toward the viewer: upright on the screen, or
// rolled so that it stays upright in the world.
#ifndef HGR_VIEWTYPE_H
#define HGR_VIEWTYPE_H

namespace hgr
{

// The names in description files are the enumerators' names; INVALID is the
// value before reading and after a name that is none of them.
enum class ViewType : int
{
    CAMERAUP = 0,
    WORLDUP = 1,
    INVALID = 2
};

} // namespace hgr

#endif
