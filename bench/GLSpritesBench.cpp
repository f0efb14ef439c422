// The sprite scene of the peer comparison: 20,000 32 x 32 quads of one
// generated 256 x 256 texture per frame (16 source rectangles), 300 frames in
// an 800 x 600 window, each frame cleared, drawn with drawScaled through the
// 2D batch and presented. The scene runs on the OpenGL 2.0 device, then on the
// OpenGL 1.x device (its time is printed with the ratio to the first); in the
// same run the peer's scene runs (Debian's love package is installed when
// missing) and both times per frame are printed with their ratio.
#include <gr/Image.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl1/GL1_Context.h>
#include <lang/Ptr.h>
#include <lang/Throwable.h>
#include <platform/SdlWindow.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

const int SPRITES = 20000;
const int FRAMES = 300;

double msPerFrame(gr::GL_ContextBase* opened)
{
    lang::Ptr<gr::GL_ContextBase> device = opened;
    device->setShaderPath(BRIX_SOURCE_DIR "/shaders/GL2");
    // The peer's picture: red x / 255, green y / 255, blue 0.5, opaque.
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
    lang::Ptr<gr::Image> image = device->createImage(256, 256, 0, gr::SurfaceFormat::A8R8G8B8, 0);
    gr::SurfaceFormat format;
    image->getFormat(format);
    image->blit(0, 0, rgba.data(), 256 * 4, 0, 256, 256, format, nullptr, nullptr);

    int sourceX[16], sourceY[16];
    for (int i = 0; i < 16; ++i)
    {
        sourceX[i] = (i % 4) * 64;
        sourceY[i] = (i / 4) * 64;
    }
    std::vector<float> xs(SPRITES + 1), ys(SPRITES + 1);
    for (int i = 1; i <= SPRITES; ++i)
    {
        xs[i] = static_cast<float>((i * 37) % 780);
        ys[i] = static_cast<float>((i * 91) % 580);
    }

    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < FRAMES; ++frame)
    {
        device->clear(0xFF000000, true, true, false);
        for (int i = 1; i <= SPRITES; ++i)
        {
            const int q = i % 16;
            image->drawScaled(device.get(), xs[i], ys[i], sourceX[q], sourceY[q], 32, 32, 32, 32);
        }
        device->present();
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / FRAMES;
}

// The peer's ms_per_frame, or a negative value when it cannot run.
double loveMsPerFrame()
{
    if (std::system("command -v love >/dev/null 2>&1") != 0)
    {
        std::printf("installing Debian's love package for the comparison\n");
        if (std::system("apt-get install -y -q love >/dev/null 2>&1") != 0)
            return -1.0;
    }
    const std::string command = "xvfb-run -a love '" BRIX_SOURCE_DIR "/../shared/bench/love/sprites' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1.0;
    double ms = -1.0;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe))
    {
        const char* found = std::strstr(line, "ms_per_frame=");
        if (found)
            ms = std::atof(found + std::strlen("ms_per_frame="));
    }
    pclose(pipe);
    return ms;
}

} // namespace

int main()
{
    double ours = 0.0;
    double fixedFunction = 0.0;
    try
    {
        platform::WindowSettings settings;
        settings.title = "sprites";
        settings.width = 800;
        settings.height = 600;
        settings.resizable = false;
        platform::SdlWindow window(settings);
        ours = msPerFrame(gr::GL_createContext(window));
        fixedFunction = msPerFrame(gr::GL1_createContext(window, 0));
    }
    catch (const std::exception& e)
    {
        std::printf("sprites: no display (%s); run under xvfb-run\n", e.what());
        return 0;
    }
    catch (const lang::Throwable& e)
    {
        std::printf("sprites: %s\n", e.getMessage().toString().c_str());
        return 1;
    }
    std::printf("sprites on the OpenGL 1.x device: %.3f ms per frame, ratio to the OpenGL 2.0 device %.3f\n",
                fixedFunction, fixedFunction / ours);
    const double peer = loveMsPerFrame();
    std::printf("sprites: %d sprites, %d frames: brix %.3f ms per frame (goal at most 0.8 times the peer's)\n", SPRITES,
                FRAMES, ours);
    if (peer <= 0.0)
    {
        std::printf("peer sprites: brix %.3f ms, love unavailable\n", ours);
        return 0;
    }
    std::printf("peer sprites: brix %.3f ms, love %.3f ms, ratio %.3f\n", ours, peer, ours / peer);
    return 0;
}
