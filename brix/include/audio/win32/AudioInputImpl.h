// The capture behind audio::AudioInput: a 50 ms capture ring on the sound
// device and a thread, running for the object's whole life, that moves what
// was captured into the latest audio::RecordInfo every millisecond.
//
// Construction throws lang::Exception "Unsupported count of channels while
// creating AudioInput", "Unsupported bits per sample while creating
// AudioInput", "Unsupported samples per second while creating AudioInput" or
// "AudioInput creation failed" (no capture device).
#ifndef AUDIO_AUDIOINPUTIMPL_H
#define AUDIO_AUDIOINPUTIMPL_H

#include <audio/common/AudioFormat.h>
#include <audio/common/RecordInfo.h>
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

class AudioInputImpl : public lang::Object
{
public:
    explicit AudioInputImpl(const AudioFormat& format);
    // Stops and joins the thread before the ring and the locks go.
    ~AudioInputImpl() override;

    // True when the device started capturing.
    bool start();
    void stop();

    const AudioFormat& getFormat() const { return m_format; }
    unsigned getBufferSize() const { return m_bufferSize; }
    platform::SoundBuffer& getBuffer() { return *m_buffer; }
    // A copy of the latest block, taken under the lock the thread fills it under.
    void getLatest(RecordInfo& copy);

private:
    AudioFormat m_format;
    std::unique_ptr<platform::SoundBuffer> m_buffer;
    // Guards m_latest between the capture thread and readers of it.
    lang::Mutex m_latestLock;
    lang::Ptr<RecordInfo> m_latest;
    lang::Ptr<lang::Thread> m_thread;
    std::atomic<bool> m_stopRequested;
    // Ring offset up to which data has been taken.
    unsigned m_readPosition;
    unsigned m_bufferSize;
    int m_steps;
    int m_captured;

    void run();
    void captureStep();

    AudioInputImpl(const AudioInputImpl&) = delete;
    AudioInputImpl& operator=(const AudioInputImpl&) = delete;
};

} // namespace audio

#endif
