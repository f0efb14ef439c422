// Turns a stream into raw PCM bytes on demand: RIFF/WAVE files with PCM data,
// MP3 files decoded through libmpg123's feed interface, or bytes already in
// memory with a format the caller gives.
//
// A name without a known extension is read as raw bytes in the all-zero
// format, which the mixer plays in the output's format.
//
// Failures: io::IOException "Unsupported audio file format while reading {0}"
// for a kind other than WAV, MP3 or none; "Failed to read {0} bytes from {1}"
// for a cut RIFF or chunk header; a "fmt " chunk shorter than 16 bytes,
// channels other than 1 or 2, bits other than 8 or 16 or a rate of 0 fail
// with messages naming the stream. lang::Exception "Only RIFF/WAVE sounds are
// currently supported", "WAV was not PCM! RIFF AudioEncoding TwoCC value:
// 0x{0,x}" and "Missing fmt chunk before data chunk in wav file" for files of
// another kind. MP3 failures are io::IOExceptions naming the stream. Errors
// of the stream itself pass through.
#ifndef AUDIO_AUDIOREADER_H
#define AUDIO_AUDIOREADER_H

#include <audio/common/AudioFormat.h>
#include <io/InputStream.h>
#include <lang/Object.h>

struct mpg123_handle_struct;

namespace audio
{

class AudioReader : public lang::Object
{
public:
    // Reads the header of a stream of this file-type code (io::FILE_TYPE_WAV,
    // io::FILE_TYPE_MP3, or io::FILE_TYPE_UNKNOWN for raw bytes). The stream
    // is not owned and must outlive the reader.
    AudioReader(io::InputStream* stream, int kind);
    // Raw PCM bytes: everything the stream has left, in this format.
    AudioReader(io::InputStream* stream, const AudioFormat& format);
    ~AudioReader() override;

    // Up to bytes bytes of PCM data from byte position of the decoded data;
    // fewer only at the end, 0 there or for a negative position or count.
    // Every call positions the stream, so several cursors can share a reader;
    // an MP3 reader keeps a decoder for each of up to four cursors that read
    // on, so that a read costs what it delivers wherever the others are.
    int readData(void* buffer, int position, int bytes);

    int getKind() const { return m_kind; }
    int getFormatTag() const { return m_formatTag; }
    int getChannels() const { return m_channels; }
    int getSamplesPerSecond() const { return m_samplesPerSecond; }
    int getBytesPerSecond() const { return m_bytesPerSecond; }
    int getBlockAlign() const { return m_blockAlign; }
    int getBitsPerSample() const { return m_bitsPerSample; }
    // Bytes of sample data; -1 for MP3, whose length is known only by decoding.
    int getDataLength() const { return m_dataLength; }
    int getDataOffset() const { return m_dataOffset; }

    // MP3 readers in existence; libmpg123 is set up while there is one.
    static int getMp3ReaderCount();

private:
    io::InputStream* m_stream;
    int m_kind;
    int m_formatTag;
    int m_channels;
    int m_samplesPerSecond;
    int m_bytesPerSecond;
    int m_blockAlign;
    int m_bitsPerSample;
    int m_dataLength;
    int m_dataOffset;
    // One libmpg123 decoder and where it stands.
    struct Mp3Decoder
    {
        mpg123_handle_struct* handle;
        // Decoded bytes delivered: reading on from here needs no seek.
        long long position;
        // Stream offset of the next input byte it takes.
        long long inputOffset;
        // The reader's read count at its last use; 0 when never used.
        unsigned long long lastUse;
    };
    // Decoders an MP3 reader keeps: each channel of the clip, up to this
    // many, reads on with one of its own.
    static const int MP3_DECODERS = 4;
    Mp3Decoder m_decoders[MP3_DECODERS];
    // Where the shared stream stands after the decoders' reads; -1 unknown.
    long long m_streamPosition;
    unsigned long long m_mp3Reads;

    void setupRaw(const AudioFormat& format);
    void parseWavHeader();
    void readFormatChunk(unsigned size);
    void skipBytes(unsigned size);
    int readPadByte();
    void readExactly(char* buffer, int count, int fieldBytes);
    int readWavData(void* buffer, int position, int bytes);

    void startMp3Library();
    void openMp3();
    void closeMp3();
    void makeMp3Decoder(Mp3Decoder& decoder);
    void restartMp3(Mp3Decoder& decoder);
    int readMp3(unsigned char* buffer, long long position, int bytes);
    Mp3Decoder* decoderAt(long long position);
    bool seekMp3(Mp3Decoder& decoder, long long position);
    int readMp3Input(Mp3Decoder& decoder, unsigned char* input);
    int decodeMp3(Mp3Decoder& decoder, unsigned char* buffer, int bytes);
    [[noreturn]] void throwMp3Failure(const char* message) const;

    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;
};

} // namespace audio

#endif
