// Sound through SDL's default devices, opened in exactly the format asked
// for (SDL converts if the hardware differs).
#ifndef PLATFORM_SDLSOUNDDEVICE_H
#define PLATFORM_SDLSOUNDDEVICE_H

#include <platform/SoundDevice.h>

namespace platform
{

class SdlSoundDevice : public SoundDevice
{
public:
    std::unique_ptr<SoundBuffer> openOutput(const SoundFormat& format, unsigned bytes, Failure* failure) override;
    std::unique_ptr<SoundBuffer> openCapture(const SoundFormat& format, unsigned bytes, Failure* failure) override;
};

} // namespace platform

#endif
