// Opens the default sound output and capture devices as streaming buffers.
// Code asks for the current device; tests install one of their own.
#ifndef PLATFORM_SOUNDDEVICE_H
#define PLATFORM_SOUNDDEVICE_H

#include <platform/SoundBuffer.h>
#include <platform/SoundFormat.h>

#include <memory>

namespace platform
{

class SoundDevice
{
public:
    enum Failure
    {
        FAILURE_NONE,
        // The sound system itself would not start.
        FAILURE_SYSTEM,
        // The system runs but the device would not open in this format.
        FAILURE_DEVICE
    };

    virtual ~SoundDevice();

    // A stopped ring of bytes bytes in the format, or null with the reason
    // in *failure.
    virtual std::unique_ptr<SoundBuffer> openOutput(const SoundFormat& format, unsigned bytes, Failure* failure) = 0;
    virtual std::unique_ptr<SoundBuffer> openCapture(const SoundFormat& format, unsigned bytes, Failure* failure) = 0;

    // The device in force: SDL's unless a test installed another.
    static SoundDevice& current();
    // Installs a device (not owned); null restores SDL's. Returns the one
    // installed before.
    static SoundDevice* install(SoundDevice* device);

protected:
    SoundDevice() = default;
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;
};

} // namespace platform

#endif
