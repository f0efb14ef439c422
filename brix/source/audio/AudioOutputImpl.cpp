// The output device, its ring, start and stop, and the mixing thread.
#include <audio/win32/AudioOutputImpl.h>

#include "DeviceFormat.h"
#include "MutexLock.h"

#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Func.h>
#include <lang/debugPrint.h>

#include <platform/SoundBuffer.h>
#include <platform/SoundDevice.h>

#include <cmath>
#include <cstring>

namespace audio
{

AudioOutputImpl::AudioOutputImpl(const AudioFormat& format) :
    m_format(format), m_writePosition(0), m_bufferSize(0), m_running(false), m_underrunLogged(false),
    m_priorityRefusalLogged(false)
{
    checkDeviceFormat(format, "AudioOutput");
    m_bufferSize = ringBytes(format);
    platform::SoundDevice::Failure failure = platform::SoundDevice::FAILURE_NONE;
    m_buffer = platform::SoundDevice::current().openOutput(soundFormat(format), m_bufferSize, &failure);
    if (!m_buffer)
    {
        if (failure == platform::SoundDevice::FAILURE_SYSTEM)
            throw lang::Exception(lang::Format("DirectSoundCreate8 failed"));
        throw lang::Exception(lang::Format("AudioOutput creation failed"));
    }
    if (format.bitsPerSample == 8)
    {
        // 127, not the 8-bit silence 128: the first 50 ms sound as always.
        platform::SoundRegion first;
        platform::SoundRegion second;
        m_buffer->lock(0, m_bufferSize, first, second);
        std::memset(first.data, 127, first.size);
        m_buffer->unlock(first, second);
    }
}

AudioOutputImpl::~AudioOutputImpl()
{
    stop();
    m_buffer.reset();
}

bool AudioOutputImpl::beginPlayback()
{
    m_running.store(true, std::memory_order_release);
    m_mixer.start();
    if (m_buffer->start())
        return true;
    // A refused start leaves nothing half running: play says -1 instead of
    // queueing sounds no thread would mix.
    m_running.store(false, std::memory_order_release);
    m_mixer.stop();
    return false;
}

bool AudioOutputImpl::start()
{
    MutexLock lock(m_mutex);
    if (isRunning())
        return true;
    if (!beginPlayback())
        return false;
    m_thread = new lang::Thread(lang::makeFunc(this, &AudioOutputImpl::run), true);
    // A step above normal is not enough where the game shares the processor:
    // every other program's thread at the normal level delays the mixer by
    // its slice, and a few such delays in a row outlast the 50 ms ring.
    if (!m_thread->setPriority(lang::Thread::PRIORITY_TIME_CRITICAL) && !m_priorityRefusalLogged)
    {
        m_priorityRefusalLogged = true;
        lang::debugPrint("AudioOutput: the system did not give the mixing thread the priority of sound (the user "
                         "may not raise it); on a busy machine the sound may break up (logged once)\n");
    }
    return true;
}

bool AudioOutputImpl::startWithoutThread()
{
    MutexLock lock(m_mutex);
    return isRunning() || beginPlayback();
}

void AudioOutputImpl::stop()
{
    MutexLock lock(m_mutex);
    if (!isRunning())
        return;
    m_running.store(false, std::memory_order_release);
    // Joins the thread, which never takes this mutex.
    m_thread = nullptr;
    m_buffer->stop();
    m_mixer.stop();
}

void AudioOutputImpl::setMasterVolume(float volume)
{
    const float hundredths = volume * 10000.0f - 10000.0f;
    // Also false for NaN; the device would refuse such a value anyway.
    if (hundredths >= platform::SoundBuffer::VOLUME_MIN && hundredths <= platform::SoundBuffer::VOLUME_MAX)
        m_buffer->setVolume(static_cast<int>(hundredths));
}

float AudioOutputImpl::getMasterVolume() const
{
    return static_cast<float>(m_buffer->volume() + 10000) / 10000.0f;
}

void AudioOutputImpl::run()
{
    while (isRunning())
    {
        lang::Thread::sleep(1);
        mixStep();
    }
}

void AudioOutputImpl::mixStep()
{
    if (!m_underrunLogged && m_buffer->underrunsAfterStartUp() > 0)
    {
        m_underrunLogged = true;
        lang::debugPrint("AudioOutput: underrun: the device played silence before the mixer had refilled the ring "
                         "(logged once)\n");
    }
    const unsigned played = m_buffer->position();
    const unsigned free =
        played >= m_writePosition ? played - m_writePosition : played - m_writePosition + m_bufferSize;
    if (free < m_bufferSize / 8)
        return;
    platform::SoundRegion first;
    platform::SoundRegion second;
    m_buffer->lock(m_writePosition, free, first, second);
    for (const platform::SoundRegion* region : {&first, &second})
    {
        if (!region->data || region->size == 0)
            continue;
        if (m_format.bitsPerSample == 16)
            m_mixer.mix16(m_format, region->data, static_cast<int>(region->size));
        else
            m_mixer.mix8(m_format, region->data, static_cast<int>(region->size));
    }
    m_writePosition = (m_writePosition + first.size + second.size) % m_bufferSize;
    m_buffer->unlock(first, second);
}

} // namespace audio
