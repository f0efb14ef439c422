// The orientation transform of pointer and touch positions.
#include <framework/win32/orientPoint.h>

#include <gr/Context.h>

namespace framework
{

// Any orientation other than 1 to 3 leaves the point unchanged. For a 480x320 device, the point
// (10, 20) becomes (20, 310) in case 1, (470, 300) in case 2 and (460, 10) in case 3.
void orientPoint(const gr::Context& device, int& x, int& y)
{
    const int width = device.getWidth();
    const int height = device.getHeight();
    const int px = x;
    const int py = y;
    switch (device.getOrientation())
    {
    case 1:
        x = py;
        y = height - px;
        break;
    case 2:
        x = width - px;
        y = height - py;
        break;
    case 3:
        x = width - py;
        y = px;
        break;
    default:
        break;
    }
}

// Only these four renderer types report true, and only then does pointer() orient mouse positions.
bool turnsPointer(const gr::Context& device)
{
    switch (device.getRendererType())
    {
    case gr::Context::RENDERER_OPENGL_ES_1_1:
    case gr::Context::RENDERER_OPENGL_ES_2_0:
    case gr::Context::RENDERER_OPENGL_1_4:
    case gr::Context::RENDERER_OPENGL_2_0:
        return true;
    default:
        return false;
    }
}

} // namespace framework
