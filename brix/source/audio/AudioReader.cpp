// The audio reader: set-up by kind, the RIFF/WAVE header walk, raw data, and
// MP3 decoding through libmpg123's feed interface.
#include <audio/common/AudioReader.h>

#include <io/FileType.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/debugPrint.h>

#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

namespace audio
{

namespace
{

// Input is handed to the decoder in pieces of this size.
const int MP3_FEED_BYTES = 2048;

// The "fmt " fields the reader uses; a longer chunk's rest is skipped.
const int FORMAT_FIELDS_BYTES = 16;

std::atomic<int> s_mp3Readers(0);
// Serialises libmpg123's set-up and shut-down: the last reader may go away on
// the mixing thread while the main thread makes a new one.
std::mutex s_mp3LibraryLock;

unsigned readU32(const unsigned char* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<unsigned>(bytes[3]) << 24);
}

int readU16(const unsigned char* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

} // namespace

AudioReader::AudioReader(io::InputStream* stream, int kind) :
    m_stream(stream), m_kind(kind), m_formatTag(0), m_channels(0), m_samplesPerSecond(0), m_bytesPerSecond(0),
    m_blockAlign(0), m_bitsPerSample(0), m_dataLength(0), m_dataOffset(0), m_decoders(), m_streamPosition(0),
    m_mp3Reads(0)
{
    if (kind == io::FILE_TYPE_UNKNOWN)
    {
        // A name without a known extension holds raw bytes; with no format of
        // their own the mixer takes them as the output's.
        setupRaw(AudioFormat{0, 0, 0});
    }
    else if (kind == io::FILE_TYPE_WAV)
    {
        parseWavHeader();
    }
    else if (kind == io::FILE_TYPE_MP3)
    {
        startMp3Library();
        try
        {
            openMp3();
        }
        catch (...)
        {
            closeMp3();
            throw;
        }
    }
    else
    {
        throw io::IOException(lang::Format("Unsupported audio file format while reading {0}", m_stream->toString()));
    }
}

AudioReader::AudioReader(io::InputStream* stream, const AudioFormat& format) :
    m_stream(stream), m_kind(0), m_formatTag(0), m_channels(0), m_samplesPerSecond(0), m_bytesPerSecond(0),
    m_blockAlign(0), m_bitsPerSample(0), m_dataLength(0), m_dataOffset(0), m_decoders(), m_streamPosition(0),
    m_mp3Reads(0)
{
    setupRaw(format);
}

AudioReader::~AudioReader()
{
    if (m_kind == io::FILE_TYPE_MP3)
        closeMp3();
}

int AudioReader::getMp3ReaderCount()
{
    return s_mp3Readers.load();
}

void AudioReader::setupRaw(const AudioFormat& format)
{
    m_formatTag = 1;
    m_channels = format.channels;
    m_samplesPerSecond = format.samplesPerSecond;
    m_bitsPerSample = format.bitsPerSample;
    m_blockAlign = format.bitsPerSample * format.channels / 8;
    m_bytesPerSecond = m_blockAlign * format.samplesPerSecond;
    m_dataLength = std::max(0, m_stream->available());
    m_dataOffset = 0;
    // Raw bytes are read exactly like WAV data.
    m_kind = io::FILE_TYPE_WAV;
}

int AudioReader::readData(void* buffer, int position, int bytes)
{
    if (m_kind == io::FILE_TYPE_WAV)
        return readWavData(buffer, position, bytes);
    if (m_kind == io::FILE_TYPE_MP3)
    {
        if (position < 0 || bytes <= 0)
            return 0;
        return readMp3(static_cast<unsigned char*>(buffer), position, bytes);
    }
    throw io::IOException(lang::Format("Unsupported audio file format while reading {0}", m_stream->toString()));
}

// ---- WAV ----

// count bytes; a shorter stream fails naming the size of the whole field.
void AudioReader::readExactly(char* buffer, int count, int fieldBytes)
{
    int done = 0;
    while (done < count)
    {
        const int n = m_stream->read(buffer + done, count - done);
        if (n <= 0)
            throw io::IOException(lang::Format("Failed to read {0} bytes from {1}", fieldBytes, m_stream->toString()));
        done += n;
    }
}

void AudioReader::parseWavHeader()
{
    const int total = m_stream->available();

    unsigned char riff[12];
    readExactly(reinterpret_cast<char*>(riff), sizeof(riff), sizeof(riff));
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        throw lang::Exception(lang::Format("Only RIFF/WAVE sounds are currently supported"));

    bool fmtSeen = false;
    // The first byte of the next chunk header when the pad test read it.
    int carried = -1;
    while (carried >= 0 || m_stream->available() > 0)
    {
        unsigned char header[8];
        int have = 0;
        if (carried >= 0)
            header[have++] = static_cast<unsigned char>(carried);
        readExactly(reinterpret_cast<char*>(header) + have, static_cast<int>(sizeof(header)) - have, sizeof(header));
        carried = -1;
        const unsigned size = readU32(header + 4);

        if (std::memcmp(header, "fmt ", 4) == 0)
        {
            readFormatChunk(size);
            fmtSeen = true;
        }
        else if (std::memcmp(header, "data", 4) == 0)
        {
            if (!fmtSeen)
                throw lang::Exception(lang::Format("Missing fmt chunk before data chunk in wav file"));
            // The size field is not trusted: only the bytes that follow count.
            const int following = std::max(0, m_stream->available());
            m_dataOffset = total - following;
            m_dataLength = static_cast<int>(std::min<unsigned>(size, static_cast<unsigned>(following)));
            return;
        }
        else
        {
            skipBytes(size);
        }
        if (size & 1)
            carried = readPadByte();
    }
    lang::debugPrint("AudioReader: no data chunk in %s, the clip is silent\n", m_stream->toString().c_str());
}

void AudioReader::readFormatChunk(unsigned size)
{
    const lang::String name = m_stream->toString();
    if (size < static_cast<unsigned>(FORMAT_FIELDS_BYTES))
        throw io::IOException(lang::Format("Too short fmt chunk of {0} bytes while reading {1}", size, name));

    unsigned char fields[FORMAT_FIELDS_BYTES];
    readExactly(reinterpret_cast<char*>(fields), sizeof(fields), sizeof(fields));
    skipBytes(size - FORMAT_FIELDS_BYTES);

    m_formatTag = readU16(fields);
    if (m_formatTag != 1)
        throw lang::Exception(lang::Format("WAV was not PCM! RIFF AudioEncoding TwoCC value: 0x{0,x}", m_formatTag));
    m_channels = readU16(fields + 2);
    m_samplesPerSecond = static_cast<int>(std::min<unsigned>(readU32(fields + 4), INT_MAX));
    m_bytesPerSecond = static_cast<int>(std::min<unsigned>(readU32(fields + 8), INT_MAX));
    m_blockAlign = readU16(fields + 12);
    m_bitsPerSample = readU16(fields + 14);

    if (m_channels != 1 && m_channels != 2)
        throw io::IOException(lang::Format("Unsupported count of channels {0} while reading {1}", m_channels, name));
    if (m_bitsPerSample != 8 && m_bitsPerSample != 16)
        throw io::IOException(lang::Format("Unsupported bits per sample {0} while reading {1}", m_bitsPerSample, name));
    if (m_samplesPerSecond == 0)
        throw io::IOException(lang::Format("Invalid samples per second 0 while reading {0}", name));
}

// Skips a chunk body; the end of the stream ends the skip.
void AudioReader::skipBytes(unsigned size)
{
    unsigned left = size;
    while (left > 0)
    {
        const int n = m_stream->skip(static_cast<int>(std::min<unsigned>(left, INT_MAX)));
        if (n <= 0)
            return;
        left -= static_cast<unsigned>(n);
    }
}

// RIFF pads an odd chunk to an even size with a zero byte, but files are also
// written with the next chunk right after the odd one. A chunk id is printable
// text and never starts with a zero byte, so the byte after an odd chunk tells
// the two apart: a zero, or the file's last byte, is the pad (-1); any other
// byte starts the next chunk's header and is returned.
int AudioReader::readPadByte()
{
    char byte = 0;
    if (m_stream->read(&byte, 1) != 1 || byte == 0 || m_stream->available() <= 0)
        return -1;
    return static_cast<unsigned char>(byte);
}

int AudioReader::readWavData(void* buffer, int position, int bytes)
{
    if (position < 0 || bytes <= 0 || position >= m_dataLength)
        return 0;
    bytes = std::min(bytes, m_dataLength - position);
    m_stream->seek(m_dataOffset + position, io::InputStream::SEEK_FROM_START);
    return std::max(0, m_stream->read(static_cast<char*>(buffer), bytes));
}

// ---- MP3 ----

void AudioReader::throwMp3Failure(const char* message) const
{
    throw io::IOException(lang::Format(message, m_stream->toString()));
}

void AudioReader::startMp3Library()
{
    std::lock_guard<std::mutex> guard(s_mp3LibraryLock);
    if (s_mp3Readers.fetch_add(1) == 0 && mpg123_init() != MPG123_OK)
    {
        s_mp3Readers.fetch_sub(1);
        throwMp3Failure("Failed to initialize MPG123 while reading {0}");
    }
}

void AudioReader::closeMp3()
{
    for (Mp3Decoder& decoder : m_decoders)
    {
        if (decoder.handle)
            mpg123_delete(decoder.handle);
        decoder.handle = nullptr;
    }
    std::lock_guard<std::mutex> guard(s_mp3LibraryLock);
    if (s_mp3Readers.fetch_sub(1) == 1)
        mpg123_exit();
}

void AudioReader::makeMp3Decoder(Mp3Decoder& decoder)
{
    int error = MPG123_OK;
    decoder.handle = mpg123_new(nullptr, &error);
    if (!decoder.handle || error != MPG123_OK)
        throwMp3Failure("Failed to allocate MPG123 while reading {0}");
    // The library's own complaints about damaged frames would go to standard error.
    mpg123_param(decoder.handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    restartMp3(decoder);
}

void AudioReader::restartMp3(Mp3Decoder& decoder)
{
    if (mpg123_open_feed(decoder.handle) != MPG123_OK)
        throwMp3Failure("Failed to open MPG123 feed while reading {0}");
    decoder.position = 0;
    decoder.inputOffset = 0;
}

void AudioReader::openMp3()
{
    Mp3Decoder& decoder = m_decoders[0];
    makeMp3Decoder(decoder);
    unsigned char input[MP3_FEED_BYTES];
    for (;;)
    {
        const int n = readMp3Input(decoder, input);
        size_t produced = 0;
        const int result =
            mpg123_decode(decoder.handle, input, static_cast<size_t>(std::max(n, 0)), nullptr, 0, &produced);
        if (result == MPG123_NEW_FORMAT)
        {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(decoder.handle, &rate, &channels, &encoding);
            m_samplesPerSecond = static_cast<int>(rate);
            m_channels = channels;
            if ((encoding & 0xF) == 0xF)
                m_bitsPerSample = 8;
            else if (encoding & 0x40)
                m_bitsPerSample = 16;
            else if (encoding & 0x100)
                m_bitsPerSample = 32;
            else
                throwMp3Failure("Invalid bits per sample while reading {0}");
            m_dataLength = -1;
            return;
        }
        // A stream that ends before a format was found would otherwise be
        // fed nothing for ever.
        if (result != MPG123_NEED_MORE || n <= 0)
            throwMp3Failure("Failed to read MP3 header while reading {0}");
    }
}

int AudioReader::readMp3(unsigned char* buffer, long long position, int bytes)
{
    Mp3Decoder* decoder = decoderAt(position);
    return decoder ? decodeMp3(*decoder, buffer, bytes) : 0;
}

// A cursor reading on from where it left off finds the decoder that delivered
// its last bytes, so channels far apart on one clip each cost what they play
// and hear exactly what a decoding from the start gives. Any other position
// takes the decoder read from longest ago: the start is decoded afresh, a
// later position is found by the decoder's own seek.
AudioReader::Mp3Decoder* AudioReader::decoderAt(long long position)
{
    Mp3Decoder* chosen = &m_decoders[0];
    for (Mp3Decoder& decoder : m_decoders)
    {
        if (decoder.handle && decoder.position == position)
        {
            chosen = &decoder;
            break;
        }
        if (decoder.lastUse < chosen->lastUse)
            chosen = &decoder;
    }
    chosen->lastUse = ++m_mp3Reads;
    if (!chosen->handle)
        makeMp3Decoder(*chosen);
    if (chosen->position == position)
        return chosen;
    if (position == 0)
    {
        restartMp3(*chosen);
        return chosen;
    }
    return seekMp3(*chosen, position) ? chosen : nullptr;
}

// The decoder's seek to the sample frame holding the position, fed until it
// has what it needs, then the stream moved to where the decoder wants its
// next input. The seek lands on the sample; the bytes of a frame before the
// position are dropped.
bool AudioReader::seekMp3(Mp3Decoder& decoder, long long position)
{
    const int frameBytes = std::max(1, m_bitsPerSample / 8 * m_channels);
    const long long frame = position / frameBytes;
    off_t inputOffset = 0;
    off_t result = mpg123_feedseek(decoder.handle, static_cast<off_t>(frame), SEEK_SET, &inputOffset);
    unsigned char input[MP3_FEED_BYTES];
    while (result == MPG123_NEED_MORE)
    {
        const int n = readMp3Input(decoder, input);
        if (n <= 0)
            break;
        mpg123_feed(decoder.handle, input, static_cast<size_t>(n));
        result = mpg123_feedseek(decoder.handle, static_cast<off_t>(frame), SEEK_SET, &inputOffset);
    }
    if (result < 0)
    {
        // Matches no position: the next read there seeks again.
        decoder.position = -1;
        return false;
    }
    decoder.inputOffset = inputOffset;
    decoder.position = frame * frameBytes;
    unsigned char dropped[8];
    const int within = static_cast<int>(position - decoder.position);
    return within == 0 || decodeMp3(decoder, dropped, within) == within;
}

// Up to MP3_FEED_BYTES of the decoder's next input; the stream is shared, so
// it is moved to the decoder's place when another decoder read last.
int AudioReader::readMp3Input(Mp3Decoder& decoder, unsigned char* input)
{
    if (m_streamPosition != decoder.inputOffset)
    {
        if (decoder.inputOffset > INT_MAX ||
            !m_stream->seek(static_cast<int>(decoder.inputOffset), io::InputStream::SEEK_FROM_START))
        {
            m_streamPosition = -1;
            return 0;
        }
        m_streamPosition = decoder.inputOffset;
    }
    const int n = m_stream->read(reinterpret_cast<char*>(input), MP3_FEED_BYTES);
    if (n < 0)
    {
        lang::debugPrint("AudioReader::readData_mp3() ANOMALOUS BUFFER READ, returned len: %d\n", n);
        return n;
    }
    decoder.inputOffset += n;
    m_streamPosition += n;
    return n;
}

int AudioReader::decodeMp3(Mp3Decoder& decoder, unsigned char* buffer, int bytes)
{
    unsigned char input[MP3_FEED_BYTES];
    size_t produced = 0;
    int result = mpg123_decode(decoder.handle, nullptr, 0, buffer, static_cast<size_t>(bytes), &produced);
    int total = static_cast<int>(produced);
    while (total < bytes)
    {
        if (result == MPG123_NEED_MORE)
        {
            const int n = readMp3Input(decoder, input);
            if (n <= 0)
                break;
            result = mpg123_decode(decoder.handle, input, static_cast<size_t>(n), buffer + total,
                                   static_cast<size_t>(bytes - total), &produced);
        }
        else if (result == MPG123_OK || result == MPG123_NEW_FORMAT)
        {
            result = mpg123_decode(decoder.handle, nullptr, 0, buffer + total, static_cast<size_t>(bytes - total),
                                   &produced);
            if (produced == 0 && result != MPG123_NEED_MORE)
                break;
        }
        else
        {
            break;
        }
        total += static_cast<int>(produced);
    }
    decoder.position += total;
    return total;
}

} // namespace audio
