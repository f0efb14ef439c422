// The sound output behind audio::AudioOutput: a 50 ms ring on the sound
// device, the mixer that fills it, and the mixing thread that wakes every
// millisecond and mixes whenever an eighth of the ring has played. The thread
// asks for the priority of sound; when the system refuses (raising needs
// privileges), one line says so, once an output.
//
// Construction throws lang::Exception "Unsupported count of channels while
// creating AudioOutput", "Unsupported bits per sample while creating
// AudioOutput", "Unsupported samples per second while creating AudioOutput",
// "DirectSoundCreate8 failed" (the sound system would not start) or
// "AudioOutput creation failed" (the device would not open).
#ifndef AUDIO_AUDIOOUTPUTIMPL_H
#define AUDIO_AUDIOOUTPUTIMPL_H

#include <audio/common/AudioFormat.h>
#include <audio/common/AudioMixer.h>
#include <lang/Mutex.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/Thread.h>

#include <atomic>
#include <memory>

namespace platform
{
class SoundBuffer;
}

namespace audio
{

class AudioOutputImpl : public lang::Object
{
public:
    explicit AudioOutputImpl(const AudioFormat& format);
    // Stops the thread before the device closes and the ring goes.
    ~AudioOutputImpl() override;

    // True when the output runs (also when it already ran); false when the
    // device refused, which leaves the output stopped so that a later start
    // tries again.
    bool start();
    // Nothing when not running; channels stay where they are.
    void stop();
    bool isRunning() const { return m_running.load(std::memory_order_acquire); }

    // v x 10000 - 10000 hundredths of a decibel; NaN or a value outside
    // 0..1 keeps the volume in force.
    void setMasterVolume(float volume);
    float getMasterVolume() const;

    AudioMixer& getMixer() { return m_mixer; }
    const AudioFormat& getFormat() const { return m_format; }
    unsigned getBufferSize() const { return m_bufferSize; }
    platform::SoundBuffer& getBuffer() { return *m_buffer; }

    // Starts playback without the mixing thread, for driving the mixing by
    // hand with mixStep.
    bool startWithoutThread();
    // One pass of the mixing thread's loop, without its sleep. The first
    // underrun after the device's start-up that it finds is logged, once.
    void mixStep();

private:
    AudioFormat m_format;
    AudioMixer m_mixer;
    // The mixing thread while started.
    lang::Ptr<lang::Thread> m_thread;
    // Serialises start and stop; the mixing thread never takes it.
    lang::Mutex m_mutex;
    std::unique_ptr<platform::SoundBuffer> m_buffer;
    // Where the next mixed bytes go in the ring.
    unsigned m_writePosition;
    unsigned m_bufferSize;
    std::atomic<bool> m_running;
    // Touched by mixStep only.
    bool m_underrunLogged;
    // Touched by start only: the thread of every start meets the same limits.
    bool m_priorityRefusalLogged;

    bool beginPlayback();
    void run();

    AudioOutputImpl(const AudioOutputImpl&) = delete;
    AudioOutputImpl& operator=(const AudioOutputImpl&) = delete;
};

} // namespace audio

#endif
