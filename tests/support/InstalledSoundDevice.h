// Test support: installs an in-memory sound device (the stand-in's fake) as
// the platform's sound device for the life of a test.
#ifndef TESTS_SUPPORT_INSTALLEDSOUNDDEVICE_H
#define TESTS_SUPPORT_INSTALLEDSOUNDDEVICE_H

#include <platform/FakeSoundDevice.h>

namespace test
{

class InstalledSoundDevice : public platform::FakeSoundDevice
{
public:
    InstalledSoundDevice() : m_previous(platform::SoundDevice::install(this)) {}
    ~InstalledSoundDevice() override { platform::SoundDevice::install(m_previous); }

private:
    platform::SoundDevice* m_previous;
};

} // namespace test

#endif
