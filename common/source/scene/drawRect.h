// A filled rectangle in a colour of components 0..1, between two corners on
// the screen (truncated to whole pixels), drawn under the default render
// state unless keepState.
#ifndef COMMON_SCENE_DRAWRECT_H
#define COMMON_SCENE_DRAWRECT_H

#include <cstdint>

namespace gr
{
class Context;
}

void drawRect(gr::Context* device, float red, float green, float blue, float alpha, float x1, float y1, float x2,
              float y2, bool keepState);
// A colour component 0..255 as a byte; NaN gives 0.
uint32_t colourByte(float value);

#endif
