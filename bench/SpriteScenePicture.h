// The sprite scene's 256 x 256 picture, made the same way for the engine's
// scene (GLSpritesBench.cpp) and its bare limit (SpritesGLLimit.cpp), as the
// peer's scene makes it too: red x / 255, green y / 255, blue 0.5, opaque, in
// bytes R, G, B, A. Standard headers only, as the bare program links nothing
// of the engine.
#ifndef BENCH_SPRITESCENEPICTURE_H
#define BENCH_SPRITESCENEPICTURE_H

#include <cstdint>
#include <vector>

namespace bench
{

// Row by row from the top, 4 bytes a pixel.
inline std::vector<uint8_t> spriteScenePicture()
{
    std::vector<uint8_t> rgba(256 * 256 * 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            uint8_t* p = &rgba[4 * (y * 256 + x)];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 128;
            p[3] = 255;
        }
    return rgba;
}

} // namespace bench

#endif
