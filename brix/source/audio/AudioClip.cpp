// Clips: a stream and its reader, read through per-channel cursors.
#include <audio/common/AudioClip.h>

#include <audio/common/AudioClipCursor.h>
#include <audio/common/AudioReader.h>
#include <io/ByteArrayInputStream.h>
#include <io/FileInputStream.h>
#include <io/FileType.h>

namespace audio
{

AudioClip::AudioClip(const lang::String& fileName)
{
    m_stream = new io::FileInputStream(fileName);
    // The kind of stream comes from the file name through io::getFileType. The reader keeps a raw
    // pointer to m_stream, so the stream must outlive the reader, and the destructor's order of
    // resets keeps it that way.
    m_reader = new AudioReader(m_stream.get(), io::getFileType(fileName));
}

AudioClip::AudioClip(const void* data, int size, const AudioFormat& format)
{
    m_stream = new io::ByteArrayInputStream(data, size);
    // Bytes in memory carry no header, so the caller's format alone says how to read them.
    m_reader = new AudioReader(m_stream.get(), format);
}

AudioClip::~AudioClip()
{
    // The reader uses the stream until its end.
    m_reader.reset();
    m_stream.reset();
}

// The clip keeps no read position of its own. Each cursor says where to read and is moved on by
// the count the reader returns, so several cursors can play one clip at different places.
int AudioClip::read(void* buffer, int bytes, AudioClipCursor* cursor)
{
    const int n = m_reader->readData(buffer, cursor->getPosition(), bytes);
    cursor->advance(n);
    return n;
}

int AudioClip::getFormatTag() const
{
    return m_reader->getFormatTag();
}

int AudioClip::getChannels() const
{
    return m_reader->getChannels();
}

int AudioClip::getSamplesPerSecond() const
{
    return m_reader->getSamplesPerSecond();
}

int AudioClip::getBytesPerSecond() const
{
    return m_reader->getBytesPerSecond();
}

int AudioClip::getBlockAlign() const
{
    return m_reader->getBlockAlign();
}

int AudioClip::getBitsPerSample() const
{
    return m_reader->getBitsPerSample();
}

int AudioClip::getDataLength() const
{
    return m_reader->getDataLength();
}

} // namespace audio
