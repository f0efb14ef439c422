// The suite both OpenGL devices share, on the OpenGL 1.x device.
#include "GL1DeviceTest.h"

#include "gr/BothDevicesSuite.h"

INSTANTIATE_TYPED_TEST_SUITE_P(GL1, BothDevicesTest, GL1DeviceTest);
