// Capture: the format checks and ring size, a thread that ends with the
// object, and captured bytes that arrive in order without gaps, from the
// in-memory device and from SDL's disk driver.
#include "AudioFixtures.h"
#include "SoundEnvironment.h"
#include "support/InstalledSoundDevice.h"
#include "support/TempDir.h"

#include <audio/common/AudioInput.h>
#include <audio/win32/AudioInputImpl.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;

// Each row sets how the next device open fails and gives the expected "TYPE: message". The last
// row, with an empty message, is the one expected to construct without throwing.
TEST(AudioInput, ConstructionChecksFormatAndDevice)
{
    test::InstalledSoundDevice device;
    struct Case
    {
        audio::AudioFormat format;
        platform::SoundDevice::Failure device;
        const char* failure;
    } const cases[] = {
        {{3, 16, 22050},
         platform::SoundDevice::FAILURE_NONE,
         "Exception: Unsupported count of channels while creating AudioInput"},
        {{2, 24, 22050},
         platform::SoundDevice::FAILURE_NONE,
         "Exception: Unsupported bits per sample while creating AudioInput"},
        {{2, 16, 22051},
         platform::SoundDevice::FAILURE_NONE,
         "Exception: Unsupported samples per second while creating AudioInput"},
        {{2, 16, 22050}, platform::SoundDevice::FAILURE_SYSTEM, "Exception: AudioInput creation failed"},
        {{2, 16, 22050}, platform::SoundDevice::FAILURE_DEVICE, "Exception: AudioInput creation failed"},
        {{2, 16, 22050}, platform::SoundDevice::FAILURE_NONE, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.failure);
        device.failOpens(c.device);
        EXPECT_EQ(typedFailureOf([&] { lang::Ptr<audio::AudioInput> input = new audio::AudioInput(c.format); }),
                  c.failure);
    }
    // Reset to FAILURE_NONE, so the direct construction below opens normally whatever the table's
    // last row set.
    device.failOpens(platform::SoundDevice::FAILURE_NONE);
    audio::AudioInputImpl input(audio::AudioFormat{2, 16, 22050});
    // 22050 frames a second of 4 bytes make 88200 bytes a second; 4410 bytes is 1102.5 frames, so
    // the ring takes 1103 whole frames, which is 4412 bytes.
    EXPECT_EQ(input.getBufferSize(), 4412u) << "4410 rounded up to whole frames";
}

TEST(AudioInput, InputsEndTheirThreadWhenDestroyedAtOnce)
{
    SoundEnvironment environment("dummy", "", "");
    for (int round = 0; round < 20; ++round)
    {
        // The Ptr goes out of scope at the end of each round, so every input is destroyed right
        // after creation. Inputs on odd rounds are started first and the others never are, and
        // each destruction must return before the next round.
        lang::Ptr<audio::AudioInput> input = new audio::AudioInput(audio::AudioFormat{1, 16, 44100});
        if (round % 2 == 1)
        {
            EXPECT_TRUE(input->start());
        }
    }
}

// Waits until everything recorded so far has been taken and checks each
// block taken against the ramp at its position.
void expectRampArrives(audio::AudioInputImpl& input, int total)
{
    audio::RecordInfo latest;
    bool matched = true;
    const bool arrived = waitFor(
        [&]
        {
            input.getLatest(latest);
            const lang::Array<char>& data = latest.getData();
            // Only bytes below total are compared. Once any block holds a byte that is off the
            // ramp at its position, matched stays false.
            for (int k = 0; k < data.size() && latest.getPosition() + k < total; ++k)
                matched = matched && static_cast<unsigned char>(data[k]) == rampByte(latest.getPosition() + k);
            // Done once the latest block ends at or past total.
            return latest.getPosition() + data.size() >= total;
        });
    EXPECT_TRUE(arrived) << "captured up to " << latest.getPosition() + latest.getData().size() << " of " << total;
    EXPECT_TRUE(matched) << "a block is out of place";
}

TEST(AudioInput, CapturedBytesArriveInOrderFromTheRing)
{
    test::InstalledSoundDevice device;
    audio::AudioInputImpl input(audio::AudioFormat{2, 16, 22050});
    ASSERT_TRUE(input.start());
    platform::FakeSoundBuffer& ring = *device.capture();
    EXPECT_TRUE(ring.isStarted());
    int recorded = 0;
    for (int step = 0; step < 60; ++step)
    {
        // Uneven block sizes, so that blocks end at every place of the ring.
        const int block = 256 + 12 * (step % 9);
        // The block sizes cycle through nine values from 256 to 352, which sum to 2736 bytes,
        // against a capture ring of 4412 bytes.
        ring.recordBytes(rampBytes(recorded, block));
        recorded += block;
        // Waiting after each block means the test never records ahead of what the input has taken.
        expectRampArrives(input, recorded);
    }
    input.stop();
    EXPECT_FALSE(ring.isStarted());
}

TEST(AudioInput, DiskDriverCaptureArrivesInOrder)
{
    TempDir folder;
    const Bytes ramp = rampBytes(0, 20000);
    // The capture is expected to return these 20000 ramp bytes in order, read through the
    // environment set up with this file.
    const std::string path = folder.write("in.raw", std::string(ramp.begin(), ramp.end()));
    SoundEnvironment environment("disk", folder.file("unused.raw"), path);
    audio::AudioInputImpl input(audio::AudioFormat{2, 16, 22050});
    ASSERT_TRUE(input.start());
    expectRampArrives(input, 20000);
}

} // namespace
