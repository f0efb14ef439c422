// A ring that the test moves in place of a device.
#include <platform/FakeSoundBuffer.h>
#include <platform/FakeSoundDevice.h>

namespace platform
{

// The buffer keeps a raw pointer to the device, and the destructor dereferences it, so the device
// must outlive every buffer it opened.
FakeSoundBuffer::FakeSoundBuffer(FakeSoundDevice* device, const SoundFormat& format, unsigned bytes, bool capture) :
    SoundBuffer(format, bytes), m_device(device), m_capture(capture), m_started(false), m_refuseStart(false)
{
}

FakeSoundBuffer::~FakeSoundBuffer()
{
    // The device is cleared only if it still registers this buffer; a later open in the same
    // direction has already replaced it.
    FakeSoundBuffer*& registered = m_capture ? m_device->m_capture : m_device->m_output;
    if (registered == this)
        registered = nullptr;
}

bool FakeSoundBuffer::start()
{
    if (m_refuseStart)
        return false;
    // An atomic flag, so another thread can read whether the buffer is started while the test
    // drives it.
    m_started.store(true, std::memory_order_release);
    return true;
}

void FakeSoundBuffer::stop()
{
    m_started.store(false, std::memory_order_release);
}

std::vector<unsigned char> FakeSoundBuffer::playBytes(unsigned bytes)
{
    // play fills a zero-initialised vector of the requested size, which is returned whole.
    std::vector<unsigned char> out(bytes);
    play(out.data(), bytes);
    return out;
}

void FakeSoundBuffer::recordBytes(const std::vector<unsigned char>& bytes)
{
    record(bytes.data(), static_cast<unsigned>(bytes.size()));
}

std::vector<unsigned char> FakeSoundBuffer::contents()
{
    SoundRegion first;
    SoundRegion second;
    lock(0, size(), first, second);
    // Only the first region is copied.
    return std::vector<unsigned char>(first.data, first.data + first.size);
}

} // namespace platform
