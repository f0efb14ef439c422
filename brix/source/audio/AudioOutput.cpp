// The public sound output, forwarding to its implementation and mixer.
#include <audio/common/AudioOutput.h>

#include <audio/win32/AudioOutputImpl.h>

namespace audio
{

// The implementation opens the device in its constructor and throws if that fails, so constructing
// an AudioOutput can throw.
AudioOutput::AudioOutput(const AudioFormat& format) : m_impl(new AudioOutputImpl(format))
{
}

AudioOutput::~AudioOutput() = default;

int AudioOutput::play(AudioClip* clip, float volume, bool loop, int track)
{
    // Clip calls go straight to the mixer. play returns -1 until the output has started.
    return m_impl->getMixer().play(clip, volume, loop, track);
}

void AudioOutput::stopClip(AudioClip* clip)
{
    m_impl->getMixer().stopClip(clip);
}

bool AudioOutput::isClipPlaying(AudioClip* clip)
{
    return m_impl->getMixer().isClipPlaying(clip);
}

bool AudioOutput::isPlaying(int id)
{
    return m_impl->getMixer().isPlaying(id);
}

void AudioOutput::stopAll()
{
    m_impl->getMixer().stopAll();
}

void AudioOutput::setMasterVolume(float volume)
{
    // The master volume is set on the device buffer, not in the mixer, so it applies on top of the
    // track and clip volumes. 1.0 maps to 0 and 0.5 maps to -5000 in the device's units.
    m_impl->setMasterVolume(volume);
}

void AudioOutput::setTrackVolume(float volume, int track)
{
    m_impl->getMixer().setTrackVolume(volume, track);
}

void AudioOutput::setChannelCountLimit(int track, int limit)
{
    m_impl->getMixer().setChannelCountLimit(track, limit);
}

void AudioOutput::setClipVolume(AudioClip* clip, float volume)
{
    m_impl->getMixer().setClipVolume(clip, volume);
}

float AudioOutput::getMasterVolume()
{
    return m_impl->getMasterVolume();
}

float AudioOutput::getTrackVolume(int track)
{
    return m_impl->getMixer().getTrackVolume(track);
}

bool AudioOutput::isStarted()
{
    // This reads the implementation's running flag, which start sets and which stop, or a refused
    // device start, clears.
    return m_impl->isRunning();
}

bool AudioOutput::start()
{
    return m_impl->start();
}

void AudioOutput::stop()
{
    m_impl->stop();
}

} // namespace audio
