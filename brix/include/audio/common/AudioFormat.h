// The PCM layout of an output, a capture device or a clip made from memory.
#ifndef AUDIO_AUDIOFORMAT_H
#define AUDIO_AUDIOFORMAT_H

namespace audio
{

struct AudioFormat
{
    // 1 (mono) or 2 (interleaved stereo).
    int channels;
    // 8 (unsigned samples, silence 128) or 16 (signed little-endian samples).
    int bitsPerSample;
    // Sample frames per second.
    int samplesPerSecond;
};

} // namespace audio

#endif
