// An in-memory sound device for tests: rings whose cursor the test moves,
// and failures on demand.
#ifndef PLATFORM_FAKESOUNDDEVICE_H
#define PLATFORM_FAKESOUNDDEVICE_H

#include <platform/FakeSoundBuffer.h>
#include <platform/SoundDevice.h>

namespace platform
{

class FakeSoundDevice : public SoundDevice
{
public:
    std::unique_ptr<SoundBuffer> openOutput(const SoundFormat& format, unsigned bytes, Failure* failure) override;
    std::unique_ptr<SoundBuffer> openCapture(const SoundFormat& format, unsigned bytes, Failure* failure) override;

    // The next opens fail this way (FAILURE_NONE: they succeed).
    void failOpens(Failure failure) { m_failure = failure; }

    // The last ring opened of each kind, while it exists.
    FakeSoundBuffer* output() const { return m_output; }
    FakeSoundBuffer* capture() const { return m_capture; }

private:
    friend class FakeSoundBuffer;

    Failure m_failure = FAILURE_NONE;
    FakeSoundBuffer* m_output = nullptr;
    FakeSoundBuffer* m_capture = nullptr;

    std::unique_ptr<SoundBuffer> open(const SoundFormat& format, unsigned bytes, bool capture, Failure* failure);
};

} // namespace platform

#endif
