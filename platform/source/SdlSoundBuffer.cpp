// A ring on an SDL audio device, moved one block per callback.
#include <platform/SdlSoundBuffer.h>

#include <SDL.h>

#include <cstdlib>
#include <ctime>

namespace platform
{

namespace
{

// What the sound server keeps queued for an output, unless the user chose:
// SDL asks for as little as its device buffer, one 256-frame block (6 ms),
// and a desktop's other programs delay SDL's feeding thread by more than that
// many times a second, each time a gap. 60 ms outlasts such delays with
// room to spare while the sound stays close to the picture (the ring adds
// its 50 ms). The ring and its blocks, which the mixer sees, stay as they are.
const char* const SERVER_LATENCY_MSEC = "60";

// The latency hint of the PulseAudio client library (also read by
// PipeWire's PulseAudio service), set only for the call that opens a stream:
// programs the game starts do not inherit it.
class ServerLatencyHint
{
public:
#ifdef _WIN32
    // No sound server there: the system's own audio takes what SDL gives.
    ServerLatencyHint() : m_set(false)
    {
    }
#else
    ServerLatencyHint() : m_set(std::getenv("PULSE_LATENCY_MSEC") == nullptr)
    {
        if (m_set)
            setenv("PULSE_LATENCY_MSEC", SERVER_LATENCY_MSEC, 0);
    }
    ~ServerLatencyHint()
    {
        if (m_set)
            unsetenv("PULSE_LATENCY_MSEC");
    }
#endif
    ServerLatencyHint(const ServerLatencyHint&) = delete;
    ServerLatencyHint& operator=(const ServerLatencyHint&) = delete;

private:
    bool m_set;
};

// How often a device thread that finds the ring short looks again.
const long WRITER_POLL_NS = 250000;

} // namespace

std::unique_ptr<SoundBuffer> SdlSoundBuffer::open(const SoundFormat& format, unsigned bytes, bool capture,
                                                  SoundDevice::Failure* failure)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        *failure = SoundDevice::FAILURE_SYSTEM;
        return nullptr;
    }
    std::unique_ptr<SdlSoundBuffer> buffer(new SdlSoundBuffer(format, bytes, capture));
    if (buffer->m_device == 0)
    {
        *failure = SoundDevice::FAILURE_DEVICE;
        return nullptr;
    }
    *failure = SoundDevice::FAILURE_NONE;
    return buffer;
}

SdlSoundBuffer::SdlSoundBuffer(const SoundFormat& format, unsigned bytes, bool capture) :
    SoundBuffer(format, bytes), m_capture(capture), m_device(0)
{
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = format.samplesPerSecond;
    wanted.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = static_cast<Uint16>(blockBytes() / static_cast<unsigned>(format.frameBytes()));
    wanted.callback = &SdlSoundBuffer::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained;
    // No changes allowed: SDL converts to the hardware and calls back with
    // exactly our blocks.
    if (capture)
    {
        m_device = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
        return;
    }
    ServerLatencyHint latency;
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
}

SdlSoundBuffer::~SdlSoundBuffer()
{
    // Closing waits for a running callback, so the ring outlives it.
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSoundBuffer::start()
{
    SDL_PauseAudioDevice(m_device, 0);
    return SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_PLAYING;
}

void SdlSoundBuffer::stop()
{
    SDL_PauseAudioDevice(m_device, 1);
}

void SdlSoundBuffer::callback(void* self, uint8_t* stream, int length)
{
    SdlSoundBuffer* buffer = static_cast<SdlSoundBuffer*>(self);
    if (length <= 0)
        return;
    if (buffer->m_capture)
    {
        buffer->record(stream, static_cast<unsigned>(length));
        return;
    }
    buffer->waitForWriter(static_cast<unsigned>(length));
    buffer->play(stream, static_cast<unsigned>(length));
}

void SdlSoundBuffer::waitForWriter(unsigned bytes)
{
    // A sound server that has fallen behind asks for its whole queue at once,
    // more than the ring holds ahead: a burst of blocks within a millisecond.
    // The mixer, which wakes every millisecond, refills the ring by then;
    // waiting for it, up to one block's time, keeps the server fed with
    // sound instead of silence, and the server still has what the burst gave.
    const long blockNs = static_cast<long>(1000000000LL * (bytes / static_cast<unsigned>(format().frameBytes())) /
                                           static_cast<unsigned>(format().samplesPerSecond));
    for (long waited = 0; aheadBytes() <= bytes && waited < blockNs; waited += WRITER_POLL_NS)
    {
        timespec pause{0, WRITER_POLL_NS};
        nanosleep(&pause, nullptr);
    }
}

} // namespace platform
