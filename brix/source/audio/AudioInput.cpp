// The public sound capture, forwarding to its implementation.
#include <audio/common/AudioInput.h>

#include <audio/win32/AudioInputImpl.h>

namespace audio
{

AudioInput::AudioInput(const AudioFormat& format) : m_impl(new AudioInputImpl(format))
{
}

AudioInput::~AudioInput() = default;

bool AudioInput::start()
{
    return m_impl->start();
}

void AudioInput::stop()
{
    m_impl->stop();
}

} // namespace audio
