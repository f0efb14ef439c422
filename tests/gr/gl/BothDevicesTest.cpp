// The suite both OpenGL devices share, on the OpenGL 2.0 device.
#include "GLDeviceTest.h"

#include "gr/BothDevicesSuite.h"

INSTANTIATE_TYPED_TEST_SUITE_P(GL, BothDevicesTest, GLDeviceTest);
