// The platform side of video playback: nothing to hold on this platform.
#ifndef PF_VIDEOPLAYERIMPL_H
#define PF_VIDEOPLAYERIMPL_H

#include <lang/Object.h>

namespace pf
{

class VideoPlayerImpl : public lang::Object
{
};

} // namespace pf

#endif
