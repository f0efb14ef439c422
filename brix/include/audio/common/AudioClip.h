// A sound the mixer can play any number of times at once: a stream and the
// reader that turns it into PCM bytes, read by each channel through its own
// cursor. Immutable after construction apart from the stream's position.
#ifndef AUDIO_AUDIOCLIP_H
#define AUDIO_AUDIOCLIP_H

#include <audio/common/AudioFormat.h>
#include <io/InputStream.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace audio
{

class AudioClipCursor;
class AudioReader;

class AudioClip : public lang::Object
{
public:
    // Opens the file and reads it by the kind its extension names ("wav",
    // "mp3"); the stream's and the reader's failures pass through.
    explicit AudioClip(const lang::String& fileName);
    // A copy of size bytes of PCM data in this format; the caller may free
    // its data afterwards.
    AudioClip(const void* data, int size, const AudioFormat& format);
    ~AudioClip() override;

    // Up to bytes bytes at the cursor's position; the cursor moves on by the
    // count delivered (0 at the end).
    virtual int read(void* buffer, int bytes, AudioClipCursor* cursor);
    virtual int getFormatTag() const;
    virtual int getChannels() const;
    virtual int getSamplesPerSecond() const;
    virtual int getBytesPerSecond() const;
    virtual int getBlockAlign() const;
    virtual int getBitsPerSample() const;
    virtual int getDataLength() const;

private:
    lang::Ptr<io::InputStream> m_stream;
    lang::Ptr<AudioReader> m_reader;
};

} // namespace audio

#endif
