// A ring on an SDL audio device: SDL's callback plays (or records) one block
// at the cursor each time it runs. Each buffer holds SDL's audio subsystem
// open for its life.
#ifndef PLATFORM_SDLSOUNDBUFFER_H
#define PLATFORM_SDLSOUNDBUFFER_H

#include <platform/SoundBuffer.h>
#include <platform/SoundDevice.h>

#include <cstdint>
#include <memory>

namespace platform
{

class SdlSoundBuffer : public SoundBuffer
{
public:
    // Null, with the reason, when SDL's audio or the device would not open.
    static std::unique_ptr<SoundBuffer> open(const SoundFormat& format, unsigned bytes, bool capture,
                                             SoundDevice::Failure* failure);
    ~SdlSoundBuffer() override;

    bool start() override;
    void stop() override;

private:
    SdlSoundBuffer(const SoundFormat& format, unsigned bytes, bool capture);

    static void callback(void* self, uint8_t* stream, int length);
    void waitForWriter(unsigned bytes);

    bool m_capture;
    uint32_t m_device;
};

} // namespace platform

#endif
