// What the output and the capture share about opening a device: the checks
// of the format, the 50 ms ring size and the device's view of the format.
#ifndef AUDIO_DEVICEFORMAT_H
#define AUDIO_DEVICEFORMAT_H

#include <audio/common/AudioFormat.h>

#include <platform/SoundFormat.h>

namespace audio
{

// Throws lang::Exception "Unsupported count of channels while creating
// {owner}", "Unsupported bits per sample while creating {owner}" or
// "Unsupported samples per second while creating {owner}".
void checkDeviceFormat(const AudioFormat& format, const char* owner);

// 50 ms of sound, rounded up to whole frames.
unsigned ringBytes(const AudioFormat& format);

platform::SoundFormat soundFormat(const AudioFormat& format);

} // namespace audio

#endif
