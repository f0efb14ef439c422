// SDL's default output and capture devices as streaming rings.
#include <platform/SdlSoundBuffer.h>
#include <platform/SdlSoundDevice.h>

namespace platform
{

std::unique_ptr<SoundBuffer> SdlSoundDevice::openOutput(const SoundFormat& format, unsigned bytes, Failure* failure)
{
    return SdlSoundBuffer::open(format, bytes, false, failure);
}

std::unique_ptr<SoundBuffer> SdlSoundDevice::openCapture(const SoundFormat& format, unsigned bytes, Failure* failure)
{
    return SdlSoundBuffer::open(format, bytes, true, failure);
}

} // namespace platform
