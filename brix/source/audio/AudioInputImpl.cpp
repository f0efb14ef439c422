// The capture device, its ring and the capture thread.
#include <audio/win32/AudioInputImpl.h>

#include "DeviceFormat.h"

#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Func.h>

#include <platform/SoundBuffer.h>
#include <platform/SoundDevice.h>

namespace audio
{

AudioInputImpl::AudioInputImpl(const AudioFormat& format) :
    m_format(format), m_stopRequested(false), m_readPosition(0), m_bufferSize(0), m_steps(0), m_captured(0)
{
    checkDeviceFormat(format, "AudioInput");
    // The same m_bufferSize is the modulus captureStep wraps by, so it must be the size of the
    // ring opened here.
    m_bufferSize = ringBytes(format);
    platform::SoundDevice::Failure failure = platform::SoundDevice::FAILURE_NONE;
    m_buffer = platform::SoundDevice::current().openCapture(soundFormat(format), m_bufferSize, &failure);
    if (!m_buffer)
        throw lang::Exception(lang::Format("AudioInput creation failed"));
    m_latest = new RecordInfo();
    // The thread is made last, once the ring and the latest block that run works on exist.
    m_thread = new lang::Thread(lang::makeFunc(this, &AudioInputImpl::run), true);
}

AudioInputImpl::~AudioInputImpl()
{
    // The thread goes first: it uses the ring and the latest block.
    m_stopRequested.store(true, std::memory_order_release);
    m_thread = nullptr;
    m_buffer->stop();
    m_buffer.reset();
}

bool AudioInputImpl::start()
{
    return m_buffer->start();
}

void AudioInputImpl::stop()
{
    m_buffer->stop();
}

// The copy is taken under the lock that captureStep holds while it overwrites the block, so a
// caller never gets half of one step's data and half of another's.
void AudioInputImpl::getLatest(RecordInfo& copy)
{
    m_latestLock.lock();
    copy = *m_latest;
    m_latestLock.unlock();
}

void AudioInputImpl::run()
{
    while (!m_stopRequested.load(std::memory_order_acquire))
    {
        lang::Thread::sleep(1);
        captureStep();
    }
}

void AudioInputImpl::captureStep()
{
    const unsigned captured = m_buffer->position();
    // This is the count of bytes captured since the last step, across the wrap. With an 8000-byte
    // ring, read position 7000 and capture position 1000, the count is 1000 - 7000 + 8000 = 2000.
    const unsigned count =
        captured >= m_readPosition ? captured - m_readPosition : captured - m_readPosition + m_bufferSize;
    if (count == 0)
        return;
    platform::SoundRegion first;
    platform::SoundRegion second;
    // A span that crosses the ring's end comes back as two regions, and both go into the block in
    // order.
    m_buffer->lock(m_readPosition, count, first, second);
    m_latestLock.lock();
    m_latest->set(m_steps++, m_captured, reinterpret_cast<const char*>(first.data), static_cast<int>(first.size),
                  reinterpret_cast<const char*>(second.data), static_cast<int>(second.size));
    m_latestLock.unlock();
    m_captured += static_cast<int>(first.size + second.size);
    // The next step starts where this one's regions ended, taken modulo the ring size.
    m_readPosition = (m_readPosition + first.size + second.size) % m_bufferSize;
    m_buffer->unlock(first, second);
}

} // namespace audio
