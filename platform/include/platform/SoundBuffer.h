// A streaming sound buffer: a zero-filled ring of exactly the bytes asked
// for, with one cursor that the device moves in blocks. For output the cursor
// is the play cursor (the device has copied out everything before it) and the
// mixer writes behind it; for capture it is the capture cursor (the device
// has written everything before it) and the reader takes what lies behind it.
// The cursor is the only thing the two sides share, with release and acquire
// ordering, so each side may touch its part of the ring without a lock.
#ifndef PLATFORM_SOUNDBUFFER_H
#define PLATFORM_SOUNDBUFFER_H

#include <platform/SoundFormat.h>

#include <atomic>
#include <vector>

namespace platform
{

struct SoundRegion
{
    unsigned char* data;
    unsigned size;
};

class SoundBuffer
{
public:
    // Volume bounds in hundredths of a decibel; 0 passes bytes unchanged.
    static const int VOLUME_MIN = -10000;
    static const int VOLUME_MAX = 0;

    virtual ~SoundBuffer();

    const SoundFormat& format() const { return m_format; }
    unsigned size() const { return static_cast<unsigned>(m_ring.size()); }
    // Bytes the device moves the cursor by at a time: a power of two of
    // frames, 256 or fewer so that a block is at most an eighth of the ring.
    unsigned blockBytes() const { return m_blockFrames * static_cast<unsigned>(m_format.frameBytes()); }

    // Starts (or resumes) the device from the cursor, looping; false when the
    // device refuses.
    virtual bool start() = 0;
    // Stops the device; the cursor stays.
    virtual void stop() = 0;

    unsigned position() const { return m_cursor.load(std::memory_order_acquire); }

    // bytes bytes from offset (both cut to the ring): the first region runs to
    // the ring's end at most, the second (empty unless the range wraps)
    // continues at the start.
    void lock(unsigned offset, unsigned bytes, SoundRegion& first, SoundRegion& second);
    // Hands locked regions back: for output they are written and due to play.
    void unlock(const SoundRegion& first, const SoundRegion& second);

    // Out of range leaves the volume as it was and returns false.
    bool setVolume(int hundredthsOfDecibel);
    int volume() const { return m_volume.load(std::memory_order_relaxed); }

    // Output blocks the device took before the writer had refilled them.
    unsigned underruns() const { return m_underruns.load(std::memory_order_relaxed); }
    // The same, leaving out the device's first second of sound. A sound
    // server takes its whole queue at once when the stream opens, more than
    // the ring holds, and the writer's first pass comes while the game is
    // still loading: the ring running dry then is the start-up's, not a
    // writer that falls behind.
    unsigned underrunsAfterStartUp() const { return m_lateUnderruns.load(std::memory_order_relaxed); }

protected:
    SoundBuffer(const SoundFormat& format, unsigned bytes);

    // The device's side: an output takes the block at the cursor (volume
    // applied) and moves the cursor past it; a capture stores a block there.
    void play(void* destination, unsigned bytes);
    void record(const void* source, unsigned bytes);
    // Output: written bytes the device has not taken yet.
    unsigned aheadBytes() const { return m_ahead.load(std::memory_order_acquire); }

private:
    SoundFormat m_format;
    unsigned m_blockFrames;
    std::vector<unsigned char> m_ring;
    std::atomic<unsigned> m_cursor;
    // Output: bytes written and not yet played (the zero fill counts).
    // Capture: only a release point for what the reader has taken.
    std::atomic<unsigned> m_ahead;
    std::atomic<unsigned> m_underruns;
    std::atomic<unsigned> m_lateUnderruns;
    // Output bytes the device has taken, silence included, up to the end of
    // the start-up; touched by the device's side only.
    unsigned m_startUpTaken;
    std::atomic<int> m_volume;
    std::atomic<float> m_gain;

    void applyVolume(unsigned char* bytes, unsigned count) const;

    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;
};

} // namespace platform

#endif
