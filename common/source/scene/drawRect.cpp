// The filled rectangle of the scripts and of the themes' sky, ground and water.
#include "drawRect.h"

#include <gr/Context.h>
#include <gr/RenderState.h>
#include <lang/toInt32.h>

uint32_t colourByte(float value)
{
    // Written as a negated comparison so that NaN and negative values both give 0.
    if (!(value > 0))
        return 0;
    if (value >= 255)
        return 255;
    // Truncates, so 127.9 gives 127.
    return static_cast<uint32_t>(value);
}

void drawRect(gr::Context* device, float red, float green, float blue, float alpha, float x1, float y1, float x2,
              float y2, bool keepState)
{
    if (!keepState)
        gr::RenderState::restoreDefaults(device->getRenderState());
    // Packs the colour as alpha, red, green, blue from the top byte down. Alpha 0.5 and red 1 give
    // 127 << 24 | 255 << 16, which is 0x7FFF0000.
    const uint32_t colour = colourByte(alpha * 255) << 24 | colourByte(red * 255) << 16 | colourByte(green * 255) << 8 |
                            colourByte(blue * 255);
    device->fillRect(colour, lang::clampToInt32(x1), lang::clampToInt32(y1), lang::clampToInt32(x2 - x1),
                     lang::clampToInt32(y2 - y1));
}
