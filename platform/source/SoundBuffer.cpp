// The ring shared by every sound device: regions for the writer or reader,
// the cursor the device moves, the underrun count and the volume.
#include <platform/SoundBuffer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform
{

namespace
{

const unsigned BLOCK_FRAMES = 256;

} // namespace

SoundBuffer::SoundBuffer(const SoundFormat& format, unsigned bytes) :
    m_format(format), m_blockFrames(BLOCK_FRAMES), m_ring(bytes, 0), m_cursor(0), m_ahead(bytes), m_underruns(0),
    m_lateUnderruns(0), m_startUpTaken(0), m_volume(0), m_gain(1.0f)
{
    // At low rates a 256-frame block would be more than an eighth of the
    // ring, and the writer, which waits for an eighth, would fall behind.
    const unsigned frameBytes = static_cast<unsigned>(std::max(1, format.frameBytes()));
    const unsigned ringFrames = bytes / frameBytes;
    while (m_blockFrames > 1 && m_blockFrames > ringFrames / 8)
        m_blockFrames /= 2;
}

SoundBuffer::~SoundBuffer() = default;

void SoundBuffer::lock(unsigned offset, unsigned bytes, SoundRegion& first, SoundRegion& second)
{
    const unsigned ringSize = size();
    first = SoundRegion{nullptr, 0};
    second = SoundRegion{nullptr, 0};
    if (ringSize == 0)
        return;
    offset %= ringSize;
    bytes = std::min(bytes, ringSize);
    const unsigned toEnd = ringSize - offset;
    first = SoundRegion{m_ring.data() + offset, std::min(bytes, toEnd)};
    if (bytes > toEnd)
        second = SoundRegion{m_ring.data(), bytes - toEnd};
}

void SoundBuffer::unlock(const SoundRegion& first, const SoundRegion& second)
{
    const unsigned written = first.size + second.size;
    unsigned ahead = m_ahead.load(std::memory_order_relaxed);
    while (!m_ahead.compare_exchange_weak(ahead, std::min(size(), ahead + written), std::memory_order_release,
                                          std::memory_order_relaxed))
    {
    }
}

bool SoundBuffer::setVolume(int hundredthsOfDecibel)
{
    if (hundredthsOfDecibel < VOLUME_MIN || hundredthsOfDecibel > VOLUME_MAX)
        return false;
    m_gain.store(static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0)), std::memory_order_relaxed);
    m_volume.store(hundredthsOfDecibel, std::memory_order_relaxed);
    return true;
}

void SoundBuffer::applyVolume(unsigned char* bytes, unsigned count) const
{
    if (m_volume.load(std::memory_order_relaxed) == 0)
        return;
    const float gain = m_gain.load(std::memory_order_relaxed);
    if (m_format.bitsPerSample == 8)
    {
        for (unsigned k = 0; k < count; ++k)
            bytes[k] = static_cast<unsigned char>(128 + std::lrint((bytes[k] - 128) * gain));
        return;
    }
    for (unsigned k = 0; k + 1 < count; k += 2)
    {
        int16_t sample;
        std::memcpy(&sample, bytes + k, 2);
        sample = static_cast<int16_t>(std::lrint(sample * gain));
        std::memcpy(bytes + k, &sample, 2);
    }
}

void SoundBuffer::play(void* destination, unsigned bytes)
{
    unsigned char* out = static_cast<unsigned char*>(destination);
    const unsigned ringSize = size();
    // Acquire: the writer's regions up to its last unlock are complete.
    unsigned ahead = m_ahead.load(std::memory_order_acquire);
    const unsigned startUp = static_cast<unsigned>(std::max(0, m_format.samplesPerSecond * m_format.frameBytes()));
    const bool startingUp = m_startUpTaken < startUp;
    if (startingUp)
        m_startUpTaken += std::min(bytes, startUp - m_startUpTaken);
    // An underrun plays silence and holds the cursor until the writer has
    // caught up: reading on would replay old bytes while the writer refills
    // them, and a cursor that laps the writer leaves its sound out of order
    // for good. More than the block must be ahead, so that the cursor never
    // meets the writer's position with nothing written, which the writer
    // would take for a full ring.
    if (ahead <= bytes || ringSize == 0)
    {
        m_underruns.fetch_add(1, std::memory_order_relaxed);
        if (!startingUp)
            m_lateUnderruns.fetch_add(1, std::memory_order_relaxed);
        std::memset(out, m_format.bitsPerSample == 8 ? 0x80 : 0, bytes);
        return;
    }
    m_ahead.fetch_sub(bytes, std::memory_order_acquire);

    unsigned cursor = m_cursor.load(std::memory_order_relaxed);
    unsigned done = 0;
    while (done < bytes)
    {
        const unsigned n = std::min(bytes - done, ringSize - cursor);
        std::memcpy(out + done, m_ring.data() + cursor, n);
        done += n;
        cursor = (cursor + n) % ringSize;
    }
    applyVolume(out, done);
    // Release: the bytes before the cursor are copied out and free to refill.
    m_cursor.store(cursor, std::memory_order_release);
}

void SoundBuffer::record(const void* source, unsigned bytes)
{
    const unsigned char* in = static_cast<const unsigned char*>(source);
    const unsigned ringSize = size();
    // Acquire: the reader is done with what it handed back.
    m_ahead.load(std::memory_order_acquire);
    unsigned cursor = m_cursor.load(std::memory_order_relaxed);
    unsigned done = 0;
    while (done < bytes && ringSize > 0)
    {
        const unsigned n = std::min(bytes - done, ringSize - cursor);
        std::memcpy(m_ring.data() + cursor, in + done, n);
        done += n;
        cursor = (cursor + n) % ringSize;
    }
    m_cursor.store(cursor, std::memory_order_release);
}

} // namespace platform
