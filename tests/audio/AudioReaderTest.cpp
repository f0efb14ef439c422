// The audio reader and clips: what each header yields or how it fails, reads
// at the end of the data, raw clips, and MP3 decoding that does not depend on
// how the reads are cut or how many cursors share a clip.
#include "AudioFixtures.h"
#include "support/DebugCapture.h"

#include <audio/common/AudioClip.h>
#include <audio/common/AudioClipCursor.h>
#include <audio/common/AudioMixer.h>
#include <audio/common/AudioReader.h>
#include <io/ByteArrayInputStream.h>
#include <io/FileInputStream.h>
#include <io/FileType.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;

// Opens a fixture by its full path in the generated folder.
lang::Ptr<audio::AudioClip> openClip(const std::string& name)
{
    return new audio::AudioClip(audioFixture(name).c_str());
}

// Reads a clip to its end through one cursor in pieces of the sizes given,
// the last size repeating.
Bytes readAll(audio::AudioClip& clip, audio::AudioClipCursor& cursor, const std::vector<int>& sizes)
{
    Bytes all;
    for (size_t i = 0;; ++i)
    {
        // Past the list's end the last size repeats, so a single size reads the whole clip in
        // equal pieces.
        const int size = sizes[std::min(i, sizes.size() - 1)];
        Bytes piece(size);
        const int n = clip.read(piece.data(), size, &cursor);
        EXPECT_GE(n, 0);
        // Ends at the first read that delivers nothing; a negative count also fails the EXPECT
        // above.
        if (n <= 0)
            return all;
        all.insert(all.end(), piece.begin(), piece.begin() + n);
    }
}

struct HeaderCase
{
    const char* file;
    int channels;
    int bits;
    int rate;
    int dataLength;
    int dataOffset;
    const char* shows;
};

// Each fixture's data is the ramp from byte 0, so reading it whole must give rampBytes(0,
// dataLength). ramp_1ch16.wav holds 0.1 s: 22050 samples of 2 bytes a second make 44100 bytes a
// second, so 4410 bytes.
const HeaderCase HEADERS[] = {
    {"ramp_1ch16.wav", 1, 16, 22050, 4410, 44, "a plain file"},
    {"ramp_2ch8.wav", 2, 8, 22050, 4410, 44, "stereo 8-bit"},
    {"extra_chunk.wav", 1, 16, 22050, 100, 60, "a chunk between fmt and data is skipped by its size"},
    {"odd_chunk.wav", 1, 16, 22050, 100, 58, "an odd chunk is followed by its pad byte"},
    {"fmt127_pad.wav", 1, 16, 22050, 100, 156, "an odd fmt chunk and its pad byte"},
    {"fmt127_nopad.wav", 1, 16, 22050, 100, 155, "an odd fmt chunk with data right after it"},
    {"odd_list_pad.wav", 1, 16, 22050, 100, 62, "an odd LIST chunk and its pad byte"},
    {"odd_list_nopad.wav", 1, 16, 22050, 100, 61, "an odd LIST chunk with data right after it"},
    {"fmt150.wav", 1, 16, 22050, 100, 178, "a long fmt chunk is used for 16 bytes and skipped"},
    {"huge_data.wav", 1, 16, 22050, 100, 44, "a data size past the end is cut to the bytes that follow"},
    {"no_data.wav", 1, 16, 22050, 0, 0, "no data chunk: an empty clip"},
};

TEST(AudioReader, HeadersGiveFormatAndData)
{
    for (const HeaderCase& c : HEADERS)
    {
        SCOPED_TRACE(c.shows);
        lang::Ptr<audio::AudioClip> clip = openClip(c.file);
        EXPECT_EQ(clip->getFormatTag(), 1);
        EXPECT_EQ(clip->getChannels(), c.channels);
        EXPECT_EQ(clip->getBitsPerSample(), c.bits);
        EXPECT_EQ(clip->getSamplesPerSecond(), c.rate);
        // Block align is the bytes in a frame: 2 channels of 8 bits give 2.
        EXPECT_EQ(clip->getBlockAlign(), c.channels * c.bits / 8);
        EXPECT_EQ(clip->getDataLength(), c.dataLength);
        audio::AudioClipCursor cursor;
        // The clip is read in pieces of 64 bytes; the last piece is short where the length is not
        // a multiple of 64.
        EXPECT_EQ(readAll(*clip, cursor, {64}), rampBytes(0, c.dataLength));
    }
}

TEST(AudioReader, FileWithoutDataSaysSoOnTheDebugChannel)
{
    DebugCapture debug;
    openClip("no_data.wav");
    // The message names the full path of the file.
    EXPECT_NE(debug.text().find("no data chunk in " + audioFixture("no_data.wav")), std::string::npos) << debug.text();
}

struct FailureCase
{
    const char* file;
    const char* failure; // "{0}" stands for the file's path
};

// Each message starts with the class that was thrown, as typedFailureOf reports it.
const FailureCase FAILURES[] = {
    {"short_riff.wav", "IOException: Failed to read 12 bytes from {0}"},
    {"cut_chunk_header.wav", "IOException: Failed to read 8 bytes from {0}"},
    {"not_riff.wav", "Exception: Only RIFF/WAVE sounds are currently supported"},
    {"tag3.wav", "Exception: WAV was not PCM! RIFF AudioEncoding TwoCC value: 0x3"},
    {"data_first.wav", "Exception: Missing fmt chunk before data chunk in wav file"},
    {"fmt10.wav", "IOException: Too short fmt chunk of 10 bytes while reading {0}"},
    {"channels3.wav", "IOException: Unsupported count of channels 3 while reading {0}"},
    {"bits24.wav", "IOException: Unsupported bits per sample 24 while reading {0}"},
    {"rate0.wav", "IOException: Invalid samples per second 0 while reading {0}"},
    {"sound.png", "IOException: Unsupported audio file format while reading {0}"},
    {"garbage.mp3", "IOException: Failed to read MP3 header while reading {0}"},
    {"empty.mp3", "IOException: Failed to read MP3 header while reading {0}"},
};

TEST(AudioReader, BrokenAndForeignFilesFailWithTheirMessage)
{
    for (const FailureCase& c : FAILURES)
    {
        SCOPED_TRACE(c.file);
        std::string expected = c.failure;
        const size_t at = expected.find("{0}");
        // Only the first {0} is replaced; no message here holds more than one.
        if (at != std::string::npos)
            expected.replace(at, 3, audioFixture(c.file));
        EXPECT_EQ(typedFailureOf([&] { openClip(c.file); }), expected);
    }
    // This runs after every failed open, the two MP3 rows included.
    EXPECT_EQ(audio::AudioReader::getMp3ReaderCount(), 0) << "a failed MP3 open leaves no reader counted";
}

TEST(AudioReader, ReadsStopAtTheEndOfTheData)
{
    lang::Ptr<audio::AudioClip> clip = openClip("ramp_1ch16.wav");
    const int length = clip->getDataLength();
    struct ReadCase
    {
        int position;
        int bytes;
        int delivered;
    } const reads[] = {{length - 10, 100, 10}, {length, 100, 0}, {length + 5, 100, 0}, {-4, 100, 0}, {0, -1, 0}};
    for (const ReadCase& r : reads)
    {
        SCOPED_TRACE(r.position);
        audio::AudioClipCursor cursor;
        cursor.advance(r.position);
        // The buffer is filled with 0xEE, and only the delivered bytes are compared.
        Bytes buffer(100, 0xEE);
        EXPECT_EQ(clip->read(buffer.data(), r.bytes, &cursor), r.delivered);
        EXPECT_EQ(cursor.getPosition(), r.position + r.delivered);
        if (r.delivered > 0)
        {
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + r.delivered), rampBytes(r.position, r.delivered));
        }
    }
}

TEST(AudioReader, RawClipTakesTheGivenFormat)
{
    const Bytes data = rampBytes(0, 4410);
    lang::Ptr<audio::AudioClip> clip = new audio::AudioClip(data.data(), 4410, audio::AudioFormat{1, 8, 44100});
    EXPECT_EQ(clip->getFormatTag(), 1);
    EXPECT_EQ(clip->getBlockAlign(), 1);
    // One channel of 8 bits at 44100 is one byte a frame and 44100 bytes a second.
    EXPECT_EQ(clip->getBytesPerSecond(), 44100);
    EXPECT_EQ(clip->getDataLength(), 4410);
    audio::AudioClipCursor cursor;
    EXPECT_EQ(readAll(*clip, cursor, {1000}), data);
}

TEST(AudioReader, NameWithoutKnownExtensionIsRawDataInTheZeroFormat)
{
    // A name whose extension the reader does not know is read as raw bytes, with every format
    // field 0.
    lang::Ptr<audio::AudioClip> clip = openClip("ramp.pcm");
    EXPECT_EQ(clip->getFormatTag(), 1);
    EXPECT_EQ(clip->getChannels(), 0);
    EXPECT_EQ(clip->getBitsPerSample(), 0);
    EXPECT_EQ(clip->getSamplesPerSecond(), 0);
    EXPECT_EQ(clip->getBlockAlign(), 0);
    EXPECT_EQ(clip->getBytesPerSecond(), 0);
    EXPECT_EQ(clip->getDataLength(), 4410);
    audio::AudioClipCursor cursor;
    EXPECT_EQ(readAll(*clip, cursor, {1000}), rampBytes(0, 4410));

    // The mixer plays the bytes in the output's format, whatever that is.
    for (const audio::AudioFormat& output : {audio::AudioFormat{2, 16, 44100}, audio::AudioFormat{1, 16, 22050}})
    {
        SCOPED_TRACE(output.channels);
        audio::AudioMixer mixer;
        mixer.start();
        ASSERT_GE(mixer.play(clip.get(), 1.0f, false, 0), 0);
        Bytes heard(400, 0x55);
        // In both output formats, the 400 bytes come out as the clip's first 400, played at unity
        // as if they were already in that format.
        mixer.mix16(output, heard.data(), 400);
        EXPECT_EQ(heard, rampBytes(0, 400));
    }

    // A file that cannot be opened is still refused.
    const std::string failure = typedFailureOf([] { openClip("missing.pcm"); });
    // The prefix is 28 characters: the class and "Failed to open ". The rest names the file and
    // the errno.
    EXPECT_EQ(failure.substr(0, 28), "IOException: Failed to open ") << failure;
    EXPECT_NE(failure.find("missing.pcm with errno 2"), std::string::npos) << failure;
}

TEST(AudioReader, Mp3ReportsDecoderFormat)
{
    lang::Ptr<audio::AudioClip> clip = openClip("sine_stereo.mp3");
    // An MP3 clip has length -1 and format tag 0, and reports the decoder's 16-bit stereo at
    // 44100.
    EXPECT_EQ(clip->getDataLength(), -1);
    EXPECT_EQ(clip->getBitsPerSample(), 16);
    EXPECT_EQ(clip->getChannels(), 2);
    EXPECT_EQ(clip->getSamplesPerSecond(), 44100);
    EXPECT_EQ(clip->getFormatTag(), 0);
}

TEST(AudioReader, Mp3DecodesTheSameWhateverTheReadSizes)
{
    for (const char* file : {"sine_stereo.mp3", "sine_mono.mp3"})
    {
        SCOPED_TRACE(file);
        lang::Ptr<audio::AudioClip> whole = openClip(file);
        audio::AudioClipCursor wholeCursor;
        const Bytes reference = readAll(*whole, wholeCursor, {1 << 20});
        // 0.5 s of sound at 44.1 kHz, give or take the encoder's padding.
        const size_t frameBytes = static_cast<size_t>(whole->getChannels()) * 2;
        // The clip must hold between 22050 and 26000 frames, at 4 bytes a frame for stereo and 2
        // for mono. For stereo that is 88200 to 104000 bytes.
        EXPECT_GE(reference.size(), 22050 * frameBytes);
        EXPECT_LE(reference.size(), 26000 * frameBytes);

        lang::Ptr<audio::AudioClip> pieces = openClip(file);
        audio::AudioClipCursor piecesCursor;
        // Sizes 1, 1001, 3, 4096 and 2, then 777 repeating, cut the reads at uneven byte offsets.
        EXPECT_EQ(readAll(*pieces, piecesCursor, {1, 1001, 3, 4096, 2, 777}), reference);
    }
}

TEST(AudioReader, Mp3RewindsToTheStart)
{
    lang::Ptr<audio::AudioClip> clip = openClip("sine_stereo.mp3");
    audio::AudioClipCursor cursor;
    Bytes first(8192);
    ASSERT_EQ(clip->read(first.data(), 8192, &cursor), 8192);
    Bytes later(20000);
    clip->read(later.data(), 20000, &cursor);
    // After 28192 bytes the cursor goes back to 0, and the next 8192 bytes must match the first
    // read.
    cursor.rewind();
    Bytes again(8192);
    ASSERT_EQ(clip->read(again.data(), 8192, &cursor), 8192);
    EXPECT_EQ(again, first);
}

TEST(AudioReader, TwoCursorsOnOneMp3ReadAsTwoClips)
{
    lang::Ptr<audio::AudioClip> shared = openClip("sine_stereo.mp3");
    lang::Ptr<audio::AudioClip> alone = openClip("sine_stereo.mp3");
    audio::AudioClipCursor aloneCursor;
    const Bytes reference = readAll(*alone, aloneCursor, {1 << 20});

    // The second cursor starts late and reads other sizes, so every read of
    // the shared clip is a seek away from the last one.
    audio::AudioClipCursor a;
    audio::AudioClipCursor b;
    Bytes fromA;
    Bytes fromB;
    Bytes piece(4096);
    // A reads 1764 bytes a step, and B starts at step 3 with 2048. Over 200 steps A can take
    // 352800 bytes and B 403456, far past the clip's length, so both run to its end.
    for (int step = 0; step < 200; ++step)
    {
        const int na = shared->read(piece.data(), 1764, &a);
        fromA.insert(fromA.end(), piece.begin(), piece.begin() + na);
        if (step >= 3)
        {
            const int nb = shared->read(piece.data(), 2048, &b);
            fromB.insert(fromB.end(), piece.begin(), piece.begin() + nb);
        }
    }
    // Both must equal a lone reading from the start, however their reads interleave on the shared
    // clip.
    EXPECT_EQ(fromA, reference);
    EXPECT_EQ(fromB, reference);
}

// A file stream that counts the bytes read from it: the decoding work a
// reader does, whatever the machine's speed.
class CountingFileStream : public io::FileInputStream
{
public:
    explicit CountingFileStream(const std::string& name) : io::FileInputStream(name.c_str()) {}
    int read(char* buffer, int n) override
    {
        // Only non-negative read results are added, so a failed read counts nothing.
        const int got = io::FileInputStream::read(buffer, n);
        m_bytes += std::max(got, 0);
        return got;
    }
    long long bytes() const { return m_bytes; }

private:
    long long m_bytes = 0;
};

const int MIX_READ = 1104;
// The bytes in one frame of 16-bit stereo.
const int STEREO_FRAME = 4;

Bytes decodeWhole(const char* file)
{
    lang::Ptr<audio::AudioClip> clip = openClip(file);
    audio::AudioClipCursor cursor;
    return readAll(*clip, cursor, {1 << 20});
}

TEST(AudioReader, Mp3CursorsSecondsApartEachReadWhatTheyPlay)
{
    const Bytes reference = decodeWhole("long_stereo.mp3");
    // At least 11 s of decoded stereo, at 44100 frames of 4 bytes, 176400 bytes, each second.
    ASSERT_GE(reference.size(), 44100u * STEREO_FRAME * 11);
    // 10 s of stereo is 1764000 bytes.
    const int ahead = 10 * 44100 * STEREO_FRAME;
    // 300 reads of 1104 bytes are 331200 bytes, under 2 s of sound.
    const int rounds = 300;

    // What one cursor alone takes from the file for that much sound.
    long long alone = 0;
    {
        CountingFileStream stream(audioFixture("long_stereo.mp3"));
        audio::AudioReader reader(&stream, io::FILE_TYPE_MP3);
        Bytes piece(MIX_READ);
        // What opening the reader reads is left out of the count.
        const long long opened = stream.bytes();
        for (int step = 0; step < rounds; ++step)
            ASSERT_EQ(reader.readData(piece.data(), step * MIX_READ, MIX_READ), MIX_READ);
        alone = stream.bytes() - opened;
    }

    CountingFileStream stream(audioFixture("long_stereo.mp3"));
    audio::AudioReader reader(&stream, io::FILE_TYPE_MP3);
    Bytes piece(MIX_READ);
    Bytes skipped(1 << 16);
    int a = 0;
    // Brings cursor a to 10 s in pieces of up to 65536 bytes, advancing by what each read returns;
    // the last piece is cut to land exactly on ahead.
    while (a < ahead)
        a += reader.readData(skipped.data(), a, std::min(static_cast<int>(skipped.size()), ahead - a));
    // Counting starts after the skip, so only the 300 alternating rounds are measured.
    const long long before = stream.bytes();
    int b = 0;
    Bytes fromA;
    Bytes fromB;
    for (int step = 0; step < rounds; ++step)
    {
        // Each round reads at a, 10 s into the sound, then at b, near the start, so the reader
        // jumps between two places on every read.
        const int na = reader.readData(piece.data(), a, MIX_READ);
        fromA.insert(fromA.end(), piece.begin(), piece.begin() + na);
        a += na;
        const int nb = reader.readData(piece.data(), b, MIX_READ);
        fromB.insert(fromB.end(), piece.begin(), piece.begin() + nb);
        b += nb;
    }
    EXPECT_TRUE(fromA == Bytes(reference.begin() + ahead, reference.begin() + ahead + rounds * MIX_READ))
        << "the cursor ahead hears what a decoding from the start gives";
    EXPECT_TRUE(fromB == Bytes(reference.begin(), reference.begin() + rounds * MIX_READ)) << "so does the one behind";
    // Two cursors take what two lone ones would, give or take a feed piece each.
    EXPECT_LE(stream.bytes() - before, 2 * alone + 4 * 2048) << "one cursor alone: " << alone;
}

// More cursors than the reader keeps decoders for: every read is a seek of
// the decoder, which lands on the cursor's sample (a sample off would be
// hundreds of steps off on this sine; the seek's decoding may differ from
// one from the start in the lowest bits).
TEST(AudioReader, Mp3SeeksLandOnTheCursorsSample)
{
    const Bytes reference = decodeWhole("long_stereo.mp3");
    lang::Ptr<audio::AudioClip> clip = openClip("long_stereo.mp3");
    // Seven cursors, all on one clip, each read in turn.
    std::vector<audio::AudioClipCursor> cursors(7);
    std::vector<Bytes> heard(cursors.size());
    std::vector<int> starts;
    for (size_t k = 0; k < cursors.size(); ++k)
    {
        // Cursor k starts k times 65537 frames in. Odd cursors start 2 bytes further, on the
        // second 16-bit sample of a stereo frame, so cursor 1 starts at 262150 bytes.
        starts.push_back(static_cast<int>(k) * 65537 * STEREO_FRAME + (k % 2 ? 2 : 0));
        cursors[k].advance(starts.back());
    }
    Bytes piece(MIX_READ);
    // 20 rounds of 1104 bytes for each of the seven cursors, read in turn.
    for (int round = 0; round < 20; ++round)
    {
        for (size_t k = 0; k < cursors.size(); ++k)
        {
            const int n = clip->read(piece.data(), MIX_READ, &cursors[k]);
            heard[k].insert(heard[k].end(), piece.begin(), piece.begin() + n);
        }
    }
    for (size_t k = 0; k < cursors.size(); ++k)
    {
        SCOPED_TRACE(starts[k]);
        ASSERT_EQ(heard[k].size(), 20u * MIX_READ);
        int worst = 0;
        for (size_t i = 0; i + 1 < heard[k].size(); i += 2)
        {
            // Builds a 16-bit sample from two little-endian bytes at p.
            const auto sample = [](const unsigned char* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); };
            // worst is the largest difference from the whole decoding at the same byte position,
            // and it must stay within 8.
            worst = std::max(worst, std::abs(sample(&heard[k][i]) - sample(&reference[starts[k] + i])));
        }
        EXPECT_LE(worst, 8);
    }
}

TEST(AudioReader, Mp3LibraryIsCountedByReaders)
{
    // The count is the number of live MP3 readers; each open MP3 clip here adds one.
    EXPECT_EQ(audio::AudioReader::getMp3ReaderCount(), 0);
    {
        lang::Ptr<audio::AudioClip> one = openClip("sine_stereo.mp3");
        lang::Ptr<audio::AudioClip> two = openClip("sine_mono.mp3");
        EXPECT_EQ(audio::AudioReader::getMp3ReaderCount(), 2);
        // Dropping the last reference to one clip takes its reader out of the count.
        one = nullptr;
        EXPECT_EQ(audio::AudioReader::getMp3ReaderCount(), 1);
        audio::AudioClipCursor cursor;
        Bytes piece(4096);
        EXPECT_EQ(two->read(piece.data(), 4096, &cursor), 4096) << "the other reader still decodes";
    }
    // Both clips are released at the block's end, so no readers remain.
    EXPECT_EQ(audio::AudioReader::getMp3ReaderCount(), 0);
    lang::Ptr<audio::AudioClip> again = openClip("sine_stereo.mp3");
    EXPECT_EQ(audio::AudioReader::getMp3ReaderCount(), 1) << "the library starts again";
}

} // namespace
