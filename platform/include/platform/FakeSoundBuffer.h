// A ring without a device: the test plays or records blocks itself, as the
// device's callback would, and can make start refuse.
#ifndef PLATFORM_FAKESOUNDBUFFER_H
#define PLATFORM_FAKESOUNDBUFFER_H

#include <platform/SoundBuffer.h>

#include <atomic>
#include <vector>

namespace platform
{

class FakeSoundDevice;

class FakeSoundBuffer : public SoundBuffer
{
public:
    FakeSoundBuffer(FakeSoundDevice* device, const SoundFormat& format, unsigned bytes, bool capture);
    ~FakeSoundBuffer() override;

    bool start() override;
    void stop() override;

    bool isStarted() const { return m_started.load(std::memory_order_acquire); }
    // The next starts fail while set.
    void refuseStart(bool refuse) { m_refuseStart = refuse; }

    // Output: takes bytes bytes at the play cursor, as the device would.
    std::vector<unsigned char> playBytes(unsigned bytes);
    // Capture: stores bytes at the capture cursor, as the device would.
    void recordBytes(const std::vector<unsigned char>& bytes);

    // The ring's bytes as they are now (tests only look while nothing else writes).
    std::vector<unsigned char> contents();

private:
    FakeSoundDevice* m_device;
    bool m_capture;
    std::atomic<bool> m_started;
    bool m_refuseStart;
};

} // namespace platform

#endif
