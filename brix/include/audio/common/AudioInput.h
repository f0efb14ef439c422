// Sound capture: opens the default capture device, which is started and
// stopped with the application's focus and by the scripts. See
// audio::AudioInputImpl for the construction failures.
#ifndef AUDIO_AUDIOINPUT_H
#define AUDIO_AUDIOINPUT_H

#include <audio/common/AudioFormat.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

namespace audio
{

class AudioInputImpl;

class AudioInput : public lang::Object
{
public:
    explicit AudioInput(const AudioFormat& format);
    ~AudioInput() override;

    // True when the device started capturing.
    bool start();
    void stop();

    AudioInputImpl* getImpl() const { return m_impl.get(); }

private:
    lang::Ptr<AudioInputImpl> m_impl;
};

} // namespace audio

#endif
