// Told when a video played by the platform's player has finished.
#ifndef PF_VIDEOPLAYEROBSERVER_H
#define PF_VIDEOPLAYEROBSERVER_H

namespace pf
{

class VideoPlayerObserver
{
public:
    virtual ~VideoPlayerObserver() {}
    virtual void onVideoFinished() = 0;
};

} // namespace pf

#endif
