// The game's sound output: plays clips on tracks, stops them, asks whether
// they still play, and sets master, track and clip volumes. Created stopped.
// See audio::AudioOutputImpl for the construction failures and
// audio::AudioMixer for the channel and track rules.
#ifndef AUDIO_AUDIOOUTPUT_H
#define AUDIO_AUDIOOUTPUT_H

#include <audio/common/AudioFormat.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

namespace audio
{

class AudioClip;
class AudioOutputImpl;

class AudioOutput : public lang::Object
{
public:
    explicit AudioOutput(const AudioFormat& format);
    ~AudioOutput() override;

    // Channel id, or -1 when not started or the track is at its limit.
    int play(AudioClip* clip, float volume, bool loop, int track);
    void stopClip(AudioClip* clip);
    bool isClipPlaying(AudioClip* clip);
    bool isPlaying(int id);
    void stopAll();
    void setMasterVolume(float volume);
    // Note the orders: the volume first here, the track first for the limit.
    void setTrackVolume(float volume, int track);
    void setChannelCountLimit(int track, int limit);
    void setClipVolume(AudioClip* clip, float volume);
    float getMasterVolume();
    float getTrackVolume(int track);
    bool isStarted();
    bool start();
    void stop();

    AudioOutputImpl* getImpl() const { return m_impl.get(); }

private:
    lang::Ptr<AudioOutputImpl> m_impl;
};

} // namespace audio

#endif
