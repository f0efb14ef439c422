// The track mixer: channel lists, limits and volumes, and the fixed-point
// mix into 16-bit and 8-bit PCM.
#include <audio/common/AudioMixer.h>

#include "MutexLock.h"

#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/debugPrint.h>

#include <algorithm>
#include <cstring>

namespace audio
{

namespace
{

// A gain of this many times full scale is the most a channel can get, so
// that a sample times its gain stays inside an int.
const int MAX_GAIN_FACTOR = 16;

// One channel adds at most 2^19 to a sum; bounding the sums to +-2^20 after
// every 2048 channels keeps them far from overflow while every sum that ends
// outside the sample range still saturates the same way.
const int CHANNELS_BETWEEN_BOUNDS = 2048;
// 2^20 is 32 times the 16-bit limit, so a clamped sum still saturates. Between bounds, 2048
// channels of at most 2^19 each add up to 2^30, so a sum stays below 2^20 + 2^30, well inside an
// int.
const int SUM_BOUND = 1 << 20;

} // namespace

AudioMixer::Channel::Channel() : volume(0.0f), id(0), track(0), loop(false), stopped(false)
{
}

// std::atomic cannot be copied, so without these two members Channel would have no copy. These
// load each atomic and copy the other members one by one.
AudioMixer::Channel::Channel(const Channel& other) :
    clip(other.clip), cursor(other.cursor), volume(other.volume.load(std::memory_order_relaxed)), id(other.id),
    track(other.track), loop(other.loop), stopped(other.stopped.load(std::memory_order_relaxed))
{
}

AudioMixer::Channel& AudioMixer::Channel::operator=(const Channel& other)
{
    clip = other.clip;
    cursor = other.cursor;
    volume.store(other.volume.load(std::memory_order_relaxed), std::memory_order_relaxed);
    id = other.id;
    track = other.track;
    loop = other.loop;
    stopped.store(other.stopped.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
}

AudioMixer::AudioMixer() : m_nextId(0), m_started(false)
{
    for (int track = 0; track < TRACK_COUNT; ++track)
    {
        m_trackVolume[track].store(1.0f, std::memory_order_relaxed);
        // Each track starts at full volume with no channel limit.
        m_channelCountLimit[track] = -1;
    }
}

AudioMixer::~AudioMixer() = default;

void AudioMixer::checkTrack(int track) const
{
    if (track < 0 || track >= TRACK_COUNT)
        throw lang::Exception(lang::Format("Invalid audio track {0}, tracks are 0 to 7", track));
}

// ---- Main thread ----

int AudioMixer::play(AudioClip* clip, float volume, bool loop, int track)
{
    // Before start, or after stop, play queues nothing and returns -1, the same value as a refused
    // limit.
    if (!m_started.load(std::memory_order_relaxed))
        return -1;
    const int count = getChannelCount(track);
    MutexLock lock(m_mutex);
    // Compared unsigned, so a negative limit never refuses.
    if (static_cast<unsigned>(count) >= static_cast<unsigned>(m_channelCountLimit[track]))
        return -1;
    // The new channel waits in m_pending until the mixing thread's next updateChannels moves it to
    // m_active, so the main thread never appends to the list being mixed. Ids are taken under the
    // mutex, so each play gets a new one.
    Channel channel;
    channel.clip = clip;
    channel.cursor = new AudioClipCursor();
    channel.volume.store(volume, std::memory_order_relaxed);
    channel.id = m_nextId++;
    channel.track = track;
    channel.loop = loop;
    m_pending.add(channel);
    return channel.id;
}

// A stop only marks channels. The mixer skips marked channels, and updateChannels removes them, so
// m_active never shrinks while the mix loop walks it.
void AudioMixer::stopClip(AudioClip* clip)
{
    MutexLock lock(m_mutex);
    for (lang::Array<Channel>* list : {&m_active, &m_pending})
    {
        for (Channel& channel : *list)
        {
            if (channel.clip.get() == clip)
                channel.stopped.store(true, std::memory_order_relaxed);
        }
    }
}

// A channel counts as playing until it is marked stopped, even while it still waits in m_pending.
bool AudioMixer::isClipPlaying(AudioClip* clip)
{
    MutexLock lock(m_mutex);
    for (lang::Array<Channel>* list : {&m_active, &m_pending})
    {
        for (const Channel& channel : *list)
        {
            if (channel.clip.get() == clip && !channel.stopped.load(std::memory_order_relaxed))
                return true;
        }
    }
    return false;
}

bool AudioMixer::isPlaying(int id)
{
    MutexLock lock(m_mutex);
    for (lang::Array<Channel>* list : {&m_active, &m_pending})
    {
        for (const Channel& channel : *list)
        {
            if (channel.id == id && !channel.stopped.load(std::memory_order_relaxed))
                return true;
        }
    }
    return false;
}

void AudioMixer::stopAll()
{
    MutexLock lock(m_mutex);
    for (lang::Array<Channel>* list : {&m_active, &m_pending})
    {
        for (Channel& channel : *list)
            channel.stopped.store(true, std::memory_order_relaxed);
    }
}

// The volume is atomic, so the mixer reads it without the mutex, and the change takes effect from
// that channel's next block.
void AudioMixer::setClipVolume(AudioClip* clip, float volume)
{
    MutexLock lock(m_mutex);
    for (lang::Array<Channel>* list : {&m_active, &m_pending})
    {
        for (Channel& channel : *list)
        {
            if (channel.clip.get() == clip)
                channel.volume.store(volume, std::memory_order_relaxed);
        }
    }
}

void AudioMixer::setTrackVolume(float volume, int track)
{
    checkTrack(track);
    // The volume is clamped to the range 0 to 1. NaN fails both tests and is stored as 0.
    const float stored = volume > 1.0f ? 1.0f : (volume > 0.0f ? volume : 0.0f);
    m_trackVolume[track].store(stored, std::memory_order_relaxed);
}

float AudioMixer::getTrackVolume(int track) const
{
    checkTrack(track);
    return m_trackVolume[track].load(std::memory_order_relaxed);
}

// A limit of 0 refuses every play on the track. A limit below the current count stops nothing
// already playing; it only refuses new channels.
void AudioMixer::setChannelCountLimit(int track, int limit)
{
    checkTrack(track);
    MutexLock lock(m_mutex);
    m_channelCountLimit[track] = limit;
}

int AudioMixer::getChannelCount(int track)
{
    checkTrack(track);
    MutexLock lock(m_mutex);
    // Both lists are counted, so channels still waiting for the mixer count against the limit.
    int count = 0;
    for (lang::Array<Channel>* list : {&m_active, &m_pending})
    {
        for (const Channel& channel : *list)
        {
            if (channel.track == track && !channel.stopped.load(std::memory_order_relaxed))
                ++count;
        }
    }
    return count;
}

void AudioMixer::start()
{
    m_started.store(true, std::memory_order_relaxed);
}

void AudioMixer::stop()
{
    m_started.store(false, std::memory_order_relaxed);
}

bool AudioMixer::isStarted() const
{
    return m_started.load(std::memory_order_relaxed);
}

// ---- Mixing thread ----

void AudioMixer::updateChannels()
{
    // This is the only place m_active changes, and it runs at the start of each mix, so the loop
    // that follows can index m_active without the lock.
    MutexLock lock(m_mutex);
    for (const Channel& channel : m_pending)
        m_active.add(channel);
    // The walk goes backwards so that remove(i) shifts only entries already checked.
    for (int i = m_active.size() - 1; i >= 0; --i)
    {
        if (m_active[i].stopped.load(std::memory_order_relaxed))
            m_active.remove(i);
    }
    m_pending.clear();
}

void AudioMixer::prepare(int scratchBytes, int sums)
{
    // The count is rounded up to whole 16-bit samples, so 5 bytes need 3.
    const int scratchSamples = (scratchBytes + 1) / 2;
    if (m_scratch.size() < scratchSamples)
        m_scratch.resize(scratchSamples);
    if (m_accumulator.size() < sums)
        m_accumulator.resize(sums);
    // Only the first sums entries are zeroed. The buffers grow but never shrink, and entries past
    // sums are not read by this mix.
    std::fill(m_accumulator.begin(), m_accumulator.begin() + sums, 0);
}

// The gain is fixed-point, with unity as full scale. Track volume 0.5, channel volume 0.5 and
// unity 4096 give 1024, a quarter. The result is capped at 16 times unity.
int AudioMixer::gainOf(const Channel& channel, int unity) const
{
    const float gain = m_trackVolume[channel.track].load(std::memory_order_relaxed) *
                       channel.volume.load(std::memory_order_relaxed) * static_cast<float>(unity);
    // Written so that NaN gives 0.
    if (!(gain > 0.0f))
        return 0;
    const float most = static_cast<float>(MAX_GAIN_FACTOR * unity);
    return static_cast<int>(gain < most ? gain : most);
}

// A non-looping channel gets one read, which may come back short. A looping channel rewinds at its
// end and reads on until the buffer is full.
int AudioMixer::readChannel(Channel& channel, void* buffer, int bytes)
{
    char* out = static_cast<char*>(buffer);
    int total = 0;
    bool rewound = false;
    try
    {
        for (;;)
        {
            // A negative count from the clip is taken as 0, so it acts like the end of the clip.
            const int n = std::max(0, channel.clip->read(out + total, bytes - total, channel.cursor.get()));
            total += n;
            if (n == 0)
            {
                // A looping clip that yields nothing even from its start would
                // be read for ever.
                if (!channel.loop || rewound)
                {
                    channel.stopped.store(true, std::memory_order_relaxed);
                    return total;
                }
                channel.cursor->rewind();
                rewound = true;
            }
            else
            {
                // Any bytes read since the last rewind allow another rewind, so a short looping
                // clip can wrap several times in one call.
                rewound = false;
            }
            if (!channel.loop || total >= bytes)
                return total;
        }
    }
    catch (const lang::Throwable& e)
    {
        lang::debugPrint("AudioMixer: channel %d stopped, reading its clip failed: %s\n", channel.id,
                         e.getMessage().toString().c_str());
    }
    catch (const std::exception& e)
    {
        lang::debugPrint("AudioMixer: channel %d stopped, reading its clip failed: %s\n", channel.id, e.what());
    }
    // A clip whose read throws is stopped, so it is not tried again on every block.
    channel.stopped.store(true, std::memory_order_relaxed);
    return 0;
}

void AudioMixer::boundSums(int count)
{
    for (int k = 0; k < count; ++k)
        m_accumulator[k] = std::clamp(m_accumulator[k], -SUM_BOUND, SUM_BOUND);
}

// Each channel's samples are scaled by a gain in 4096ths and added into int sums. The sums are
// clamped to the 16-bit range only at the end, so loud channels can cancel each other before
// anything clips.
void AudioMixer::mix16(const AudioFormat& format, void* destination, int bytes)
{
    if (bytes <= 0)
        return;
    const int samples = bytes / 2;
    prepare(bytes, samples);
    updateChannels();

    int* sums = m_accumulator.data();
    const int16_t* clipSamples = m_scratch.data();
    int mixed = 0;
    const int count = m_active.size();
    for (int i = 0; i < count; ++i)
    {
        Channel& channel = m_active[i];
        if (channel.stopped.load(std::memory_order_relaxed))
            continue;
        const int gain = gainOf(channel, 4096);
        // A mono clip on stereo output reads half as many bytes, and each of its samples goes to
        // both the left and the right sum.
        const bool spread = format.channels == 2 && channel.clip->getChannels() == 1;
        // Read whatever the gain, so that a silent channel keeps its place in time.
        const int got = readChannel(channel, m_scratch.data(), spread ? bytes / 2 : bytes) / 2;
        if (gain <= 0)
            continue;
        if (spread)
        {
            for (int k = 0; k < got; ++k)
            {
                // A sample of 10000 at gain 2048, which is half, adds (10000 * 2048) >> 12 = 5000.
                const int v = (clipSamples[k] * gain) >> 12;
                sums[2 * k] += v;
                sums[2 * k + 1] += v;
            }
        }
        else
        {
            for (int k = 0; k < got; ++k)
                sums[k] += (clipSamples[k] * gain) >> 12;
        }
        // Only channels that added something are counted. After every 2048 of them the sums are
        // clamped.
        if (++mixed % CHANNELS_BETWEEN_BOUNDS == 0)
            boundSums(samples);
    }

    unsigned char* out = static_cast<unsigned char*>(destination);
    for (int k = 0; k < samples; ++k)
    {
        const int16_t sample = static_cast<int16_t>(std::clamp(sums[k], -32768, 32767));
        // memcpy writes the sample in the machine's byte order without assuming the destination is
        // aligned for int16_t.
        std::memcpy(out + 2 * k, &sample, 2);
    }
}

// 8-bit PCM is unsigned around 128. Each byte is moved to the range -128..127, scaled by a gain in
// 256ths and summed. There is one sum per byte, so prepare gets bytes for both of its sizes.
void AudioMixer::mix8(const AudioFormat& format, void* destination, int bytes)
{
    (void)format;
    if (bytes <= 0)
        return;
    prepare(bytes, bytes);
    updateChannels();

    int* sums = m_accumulator.data();
    const unsigned char* clipBytes = reinterpret_cast<const unsigned char*>(m_scratch.data());
    int mixed = 0;
    const int count = m_active.size();
    for (int i = 0; i < count; ++i)
    {
        Channel& channel = m_active[i];
        if (channel.stopped.load(std::memory_order_relaxed))
            continue;
        const int gain = gainOf(channel, 256);
        const int got = readChannel(channel, m_scratch.data(), bytes);
        if (gain <= 0)
            continue;
        for (int k = 0; k < got; ++k)
            sums[k] += ((clipBytes[k] - 128) * gain) >> 8;
        if (++mixed % CHANNELS_BETWEEN_BOUNDS == 0)
            boundSums(bytes);
    }

    unsigned char* out = static_cast<unsigned char*>(destination);
    for (int k = 0; k < bytes; ++k)
        out[k] = static_cast<unsigned char>(std::clamp(sums[k] + 128, 0, 255));
}

} // namespace audio
