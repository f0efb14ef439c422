// The PCM layout a sound device is opened in: no conversion happens between
// the ring and the device.
#ifndef PLATFORM_SOUNDFORMAT_H
#define PLATFORM_SOUNDFORMAT_H

namespace platform
{

struct SoundFormat
{
    int channels;
    // 8 (unsigned) or 16 (signed little-endian).
    int bitsPerSample;
    int samplesPerSecond;

    int frameBytes() const { return channels * bitsPerSample / 8; }
};

} // namespace platform

#endif
