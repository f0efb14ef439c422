// Format checks and ring sizes of the sound devices.
#include "DeviceFormat.h"

#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/String.h>

namespace audio
{

namespace
{

// The only sample rates checkDeviceFormat accepts; a rate must match one exactly, so 44000 is
// refused.
const int RATES[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000};

// Throws lang::Exception with the text "<what> while creating <owner>"; it never returns.
[[noreturn]] void refuse(const char* what, const char* owner)
{
    lang::String text = what;
    text.append(" while creating ");
    text.append(owner);
    throw lang::Exception(lang::Format(text));
}

} // namespace

void checkDeviceFormat(const AudioFormat& format, const char* owner)
{
    // Channels are checked first, then bits, then rate, so the first failing check names the
    // message.
    if (format.channels != 1 && format.channels != 2)
        refuse("Unsupported count of channels", owner);
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16)
        refuse("Unsupported bits per sample", owner);
    for (int rate : RATES)
    {
        if (format.samplesPerSecond == rate)
            return;
    }
    refuse("Unsupported samples per second", owner);
}

unsigned ringBytes(const AudioFormat& format)
{
    // Bytes per frame: 16-bit stereo gives 16 / 8 * 2 = 4.
    const unsigned frame = static_cast<unsigned>(format.bitsPerSample / 8 * format.channels);
    // Bytes in a twentieth of a second: 11025 Hz with 4-byte frames gives 44100 / 20 = 2205.
    const unsigned bytes = static_cast<unsigned>(format.samplesPerSecond) * frame / 20;
    // Rounds up to whole frames, so 2205 becomes (2205 + 3) / 4 * 4 = 2208; frame must be above
    // zero, as it is for a format that passes checkDeviceFormat.
    return (bytes + frame - 1) / frame * frame;
}

platform::SoundFormat soundFormat(const AudioFormat& format)
{
    return platform::SoundFormat{format.channels, format.bitsPerSample, format.samplesPerSecond};
}

} // namespace audio
