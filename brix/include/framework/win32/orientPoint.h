// Turning a point of the window into the device's turned picture: the device
// draws rotated by its orientation, so pointers and touches rotate with it.
#ifndef FRAMEWORK_ORIENTPOINT_H
#define FRAMEWORK_ORIENTPOINT_H

namespace gr
{
class Context;
}

namespace framework
{

// With the device's orientation and its current width W and height H:
// 1 gives (y, H - x), 2 gives (W - x, H - y), 3 gives (W - y, x); other
// orientations leave the point.
void orientPoint(const gr::Context& device, int& x, int& y);

// Whether the device's renderer type turns pointer positions (the mobile
// types and both OpenGL devices).
bool turnsPointer(const gr::Context& device);

} // namespace framework

#endif
