// Full-screen video playback; this platform has no player, so the service only exists.
#ifndef PF_VIDEOPLAYER_H
#define PF_VIDEOPLAYER_H

#include <pf/VideoPlayerImpl.h>

#include <lang/Ptr.h>

namespace pf
{

class VideoPlayer : public lang::Object
{
public:
    VideoPlayer();

    VideoPlayerImpl* impl() const { return m_impl.get(); }

private:
    lang::Ptr<VideoPlayerImpl> m_impl;
};

} // namespace pf

#endif
