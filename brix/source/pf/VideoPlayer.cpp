// Full-screen video playback; this platform has no player, so the service only exists.
#include <pf/VideoPlayer.h>

namespace pf
{

VideoPlayer::VideoPlayer() : m_impl(new VideoPlayerImpl)
{
}

} // namespace pf
