// Test support: installs an in-memory sound device for the life of a test.
#ifndef TESTS_AUDIO_FAKEDEVICE_H
#define TESTS_AUDIO_FAKEDEVICE_H

#include <platform/FakeSoundDevice.h>

class FakeDevice : public platform::FakeSoundDevice
{
public:
    FakeDevice() : m_previous(platform::SoundDevice::install(this)) {}
    ~FakeDevice() override { platform::SoundDevice::install(m_previous); }

private:
    platform::SoundDevice* m_previous;
};

#endif
