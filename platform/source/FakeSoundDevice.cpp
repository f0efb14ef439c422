// The in-memory sound device of the tests.
#include <platform/FakeSoundDevice.h>

namespace platform
{

std::unique_ptr<SoundBuffer> FakeSoundDevice::openOutput(const SoundFormat& format, unsigned bytes, Failure* failure)
{
    return open(format, bytes, false, failure);
}

std::unique_ptr<SoundBuffer> FakeSoundDevice::openCapture(const SoundFormat& format, unsigned bytes, Failure* failure)
{
    return open(format, bytes, true, failure);
}

std::unique_ptr<SoundBuffer> FakeSoundDevice::open(const SoundFormat& format, unsigned bytes, bool capture,
                                                   Failure* failure)
{
    *failure = m_failure;
    if (m_failure != FAILURE_NONE)
        return nullptr;
    FakeSoundBuffer* buffer = new FakeSoundBuffer(this, format, bytes, capture);
    (capture ? m_capture : m_output) = buffer;
    return std::unique_ptr<SoundBuffer>(buffer);
}

} // namespace platform
