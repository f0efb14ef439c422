// The current sound device: SDL's, or one a test installed.
#include <platform/SdlSoundDevice.h>
#include <platform/SoundDevice.h>

#include <atomic>

namespace platform
{

namespace
{

std::atomic<SoundDevice*> s_installed(nullptr);

} // namespace

SoundDevice::~SoundDevice() = default;

SoundDevice& SoundDevice::current()
{
    static SdlSoundDevice sdl;
    SoundDevice* installed = s_installed.load();
    return installed ? *installed : sdl;
}

SoundDevice* SoundDevice::install(SoundDevice* device)
{
    return s_installed.exchange(device);
}

} // namespace platform
