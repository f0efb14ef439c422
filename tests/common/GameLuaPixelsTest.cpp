// The host's drawing by its pixels on the OpenGL 2.0 device under a display:
// a translucent rectangle, a half-transparent rectangle layer, the ground's
// top edge, and a masked circle whose colour stays fixed to the world, on
// that device and on the OpenGL 1.x device; and, on both devices, every
// entry whose numbers end in integer pixels, indices or counts fed NaN,
// infinities and a huge number, with a frame drawn after each.
#include "ChunkFiles.h"
#include "HostFixture.h"
#include "scene/MaskedImage.h"

#include "support/GLTestWindow.h"

#include <game/Resources.h>
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <gr/RenderState.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl1/GL1_Context.h>
#include <io/FileInputStream.h>
#include <lang/Throwable.h>

#include <GL/glew.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

const uint32_t BLACK = 0x000000FF;

// An uncompressed 32-bit picture, top row first; colour(x, y) gives 0xAARRGGBB.
std::string tga(int width, int height, const std::function<uint32_t(int, int)>& colour)
{
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = static_cast<char>(width & 0xFF);
    out[13] = static_cast<char>(width >> 8);
    out[14] = static_cast<char>(height & 0xFF);
    out[15] = static_cast<char>(height >> 8);
    out[16] = 32;
    out[17] = 0x28;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint32_t c = colour(x, y);
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>((c >> 8) & 0xFF);
            out += static_cast<char>((c >> 16) & 0xFF);
            out += static_cast<char>(c >> 24);
        }
    }
    return out;
}

// Red on squares whose eight-pixel cells sum to an even number, else blue.
uint32_t checker(int x, int y)
{
    return (x / 8 + y / 8) % 2 == 0 ? 0xFFFF0000u : 0xFF0000FFu;
}

class PixelsTest : public test::HostTest
{
protected:
    platform::SdlWindow* window = nullptr;
    lang::Ptr<gr::GL_ContextBase> gl;

    // The OpenGL 2.0 device unless a test asks for the fixed-function one.
    virtual bool fixedFunction() const { return false; }

    void SetUp() override
    {
        HostTest::SetUp();
        std::string whyNot;
        window = GLTestWindow::get(whyNot);
        if (!window)
            GTEST_SKIP() << whyNot;
        if (fixedFunction())
            gl = gr::GL1_createContext(*window, 0);
        else
            gl = gr::GL_createContext(*window);
        // The application finds its effects below the data folder; a copy, as
        // not every system lets a test make a link.
        framework::gameConfig().shaderPath = "shaders";
        std::filesystem::copy(BRIX_SOURCE_DIR "/shaders", dir.file("shaders"),
                              std::filesystem::copy_options::recursive);
        startOn(gl.get(), &os);
        gl->clear(0xFF000000, true, true, false);
    }

    void TearDown() override
    {
        app.reset();
        gl = nullptr;
        HostTest::TearDown();
    }

    // 0xRRGGBBAA of the pixel at (x, y) from the window's top-left corner.
    uint32_t pixel(int x, int y)
    {
        gl->flushBatch();
        uint8_t rgba[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, GLTestWindow::HEIGHT - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return (uint32_t(rgba[0]) << 24) | (uint32_t(rgba[1]) << 16) | (uint32_t(rgba[2]) << 8) | rgba[3];
    }

    // A circle of radius 16 in a 64 x 64 mask over an 8-pixel checker of the
    // side given, drawn with its centre on world (132, 132), then (140, 132):
    // red, then blue.
    void drawMaskedCircles(int checkerSide)
    {
        dir.write("mask.tga",
                  tga(64, 64,
                      [](int x, int y) { return (x - 32) * (x - 32) + (y - 32) * (y - 32) < 256 ? 0xFFFFFFFFu : 0u; }));
        dir.write("mask.spr", test::sheetFile("mask.tga", {{"ball", 0, 0, 64, 64, 0, 0}}));
        dir.write("checker.tga", tga(checkerSide, checkerSide, checker));
        game::SpriteSheet* sheet = host->getResources()->createSpriteSheet("mask.spr", false);
        io::FileInputStream in(dir.file("checker.tga").c_str());
        lang::Ptr<gr::Image> texture = gl->loadImage(in, "checker.tga");
        const game::Sprite& ball = *sheet->getSprite("ball");

        struct Case
        {
            float x;
            int centreX;
            uint32_t colour;
        };
        const Case cases[] = {{100, 132, 0xFF0000FF}, {108, 140, 0x0000FFFF}};
        for (const Case& c : cases)
        {
            gl->clear(0xFF000000, true, true, false);
            MaskedImage masked(gl.get());
            masked.update(ball, c.x, 100, texture.get());
            masked.draw();
            EXPECT_TRUE(near(pixel(c.centreX, 132), c.colour)) << c.x << ": " << std::hex << pixel(c.centreX, 132);
            // Outside the circle the mask keeps the frame.
            EXPECT_EQ(pixel(static_cast<int>(c.x) + 2, 102), BLACK) << c.x;
        }
    }

    // A sprite sheet, a theme of a background and a foreground layer, two
    // bodies, a particle system and the dynamic handler, for the entries
    // that look them up.
    void stageContent()
    {
        dir.write("things.tga", tga(16, 16, checker));
        dir.write("things.spr", test::sheetFile("things.tga", {{"thing", 0, 0, 16, 16, 8, 8}}));
        host->getResources()->createSpriteSheet("things.spr", false);
        eval("blockTable = {themes = {t = {color = {r = 0, g = 0, b = 0}, groundColor = {r = 0, g = 255, b = 0}, "
             "bgLayers = {{'thing', 'thing', 1, 1}}, fgLayers = {{'thing', 'thing', 1, 1}}}}} setTheme('t')");
        addBody("a", 1, -2);
        addBody("b", 3, -2);
        eval("particleTable = {particles = {dust = {lifeTime = 1, sprites = {'thing'}, emitter_box = {}}}}");
        eval("createDynamicHandler('assets')");
        try
        {
            eval("res.createAudioOutput(2, 16, 44100)");
        }
        catch (const lang::Throwable&)
        {
            // Without a sound device the audio entries refuse with their own error.
        }
    }

    // Each entry's call with X for the number, run with every bad number, a
    // frame drawn after each. A refusal must say why; nothing else may fail.
    void feedBadNumbers()
    {
        stageContent();
        // # becomes a name of its own per call, for what is cached by name.
        const char* const entries[] = {
            // The host table.
            "drawRect(1, 1, 1, 1, X, X, X, X, false)",
            "drawRect(1, 1, 1, 1, -X, -X, X, X, true)",
            "drawTexturedRect('thing', -X, -X, X, X, false)",
            "drawLine2D(-X, 10, X, 10, 1, 1, 1, 1, 1)",
            "drawLine2D(0, 10, 100, 10, X, 1, 1, 1, 1)",
            "drawRectLines(-X, -X, X, X, X, 1, 1, 1, 1)",
            "setRenderState(0, 0, X, X, X, X, X, X) drawLine2D(0, 10, 100, 10, 2, 1, 1, 1, 1)",
            "setRenderState(X, X, 1, 1, 0) drawRect(1, 1, 1, 1, 0, 0, 10, 10, true)",
            "setBGColor(X, X, X)",
            "setAlpha(X) drawRect(1, 1, 1, 1, 0, 0, 10, 10, true)",
            "drawBoxNative({center = 'thing'}, X, X, X, X, 'HCENTER', 'VCENTER')",
            "drawBoxNative({}, -X, -X, X, X, 'LEFT', 'TOP', {red = X, green = X, blue = X, alpha = X})",
            "addToTrajectory(X, 1, 1) addPuffToTrajectory(X, 1, 1) drawGameNative()",
            "drawLevelParticlesNative(X)",
            "drawLayer(X)",
            "createThemeSprite('#', 'thing', 0, 0, 1, 1, 1, 0, X) modifyThemeSprite('#', 0, 0, 1, 1, 0, X) "
            "removeThemeSprite('#', X)",
            "setThemeRectColour(X, X, X, X, X) setThemeForegroundOffsetY(X, X)",
            "setObjectParameter('a', X, X)",
            "setLevelLimits(-X, X, X, X)",
            "createJoint({type = X, name = '#', end1 = 'a', end2 = 'b', coordType = X, x1 = 0, y1 = 0, x2 = 1, y2 = "
            "1})",
            "createJoint({type = 1, name = '#', end1 = 'a', end2 = 'b', coordType = X, x1 = 0, y1 = 0, x2 = 1, y2 = "
            "1})",
            "setChannelCountLimit(X, X)",
            "setResolution(X, X) setMousePosition(X, X)",
            "iapGetItemAt(X)",
            "getTimeDifference({year = X, month = X, day = X, hour = X, minutes = X, seconds = X}, "
            "{year = -X, month = -X, day = -X})",
            "getTimeDifferenceInSeconds({year = -X, month = -X, day = -X}, {year = X, month = X, day = X})",
            "clipText('none', 'text', X)",
            "addNotificationAfter('#', X, 'text')",
            // "res".
            "res.setClipRect(X, X, X, X)",
            "res.setClipRect(100, -X, 2, 10)",
            "res.setClipRect(-X, -X, X, X)",
            "res.drawSprite('thing', X, X) res.drawSprite('thing', -X, X, 'LEFT', 'TOP', X, X)",
            "res.playAudio('none', X, false, X)",
            "res.isAudioPlaying(X)",
            "res.setTrackVolume(X, X)",
            "res.getTrackVolume(X)",
            "res.setMasterVolume(X)",
            "res.createAudioInput(X, X, X)",
            // "particles".
            "particles.setSoftLimit(X, X) particles.setHardLimit(X) "
            "particles.addParticles('dust', 3, 0, 0, 1, 1, 0, false, false)",
            "particles.addParticles('dust', 3, X, X, X, X, X, true, false) drawParticlesNative()",
            // A menu particle past half its life in the first frame: the loop
            // count times the sprites is past the int range.
            "particleTable.particles['#'] = {lifeTime = 0.03, animation = 'lifeTime', animationLoop = X, "
            "sprites = {'thing', 'thing'}, emitter_box = {}} "
            "particles.addParticles('#', 2, 0, 0, 1, 1, 0, true, true)",
            // The dynamic handler.
            "assets.loadqueued(X)",
        };
        const char* const numbers[] = {"(0/0)", "(1/0)", "(-1/0)", "1e30"};
        int serial = 0;
        for (const char* entry : entries)
        {
            for (const char* number : numbers)
            {
                std::string code;
                for (const char* c = entry; *c; ++c)
                {
                    if (*c == 'X')
                        code += number;
                    else if (*c == '#')
                        code += "n" + std::to_string(serial);
                    else
                        code += *c;
                }
                ++serial;
                try
                {
                    eval(code);
                }
                catch (const lang::Throwable& e)
                {
                    EXPECT_NE("", std::string(e.getMessage().toString().c_str())) << code;
                }
                // The frame: the clear through the clip rectangle, the
                // script's update with the particles, the batch drawn.
                app->update(0.02f, gl.get(), framework::App::UPDATE_FRAME);
                gl->flushBatch();
                gr::RenderState::restoreDefaults(gl->getRenderState());
                eval("setLevelLimits(-32000, 0, 32000, 0) particles.setSoftLimit(100, 0.5) "
                     "particles.setHardLimit(200)");
            }
        }
    }

    static bool near(uint32_t got, uint32_t expected)
    {
        for (int shift = 8; shift < 32; shift += 8)
        {
            if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 2)
                return false;
        }
        return true;
    }
};

TEST_F(PixelsTest, ATranslucentRectangleBlendsOverTheFrame)
{
    eval("drawRect(1, 1, 1, 0.5, 10, 10, 50, 50, false)");
    EXPECT_TRUE(near(pixel(20, 20), 0x7F7F7FFF)) << std::hex << pixel(20, 20);
    EXPECT_EQ(pixel(49, 49) != BLACK, true);
    EXPECT_EQ(pixel(50, 50), BLACK);
}

TEST_F(PixelsTest, AHalfTransparentLayerAndTheGroundEdge)
{
    dir.write("theme.tga", tga(64, 40, [](int, int) { return 0u; }));
    dir.write("theme.spr", test::sheetFile("theme.tga", {{"ground", 0, 0, 64, 40, 0, 8}}));
    host->getResources()->createSpriteSheet("theme.spr", false);
    eval("blockTable = {themes = {t = {color = {r = 0, g = 0, b = 0}, groundColor = {r = 0, g = 255, b = 0}, "
         "bgLayers = {{rect = {r = 255, g = 0, b = 0, a = 128}}}, fgLayers = {{'ground', 'ground', 1, 1}}}}} "
         "setTheme('t')");
    eval("drawBackgroundNative()");
    EXPECT_TRUE(near(pixel(400, 300), 0x800000FF)) << std::hex << pixel(400, 300);
    gl->clear(0xFF000000, true, true, false);
    // The ground starts at the first layer's height below its pivot: 32.
    eval("drawForegroundNative()");
    EXPECT_EQ(pixel(100, 31), BLACK);
    EXPECT_EQ(pixel(100, 32), 0x00FF00FFu);
    EXPECT_EQ(pixel(100, 599), 0x00FF00FFu);
}

TEST_F(PixelsTest, AMaskedCircleTakesItsColourFromTheWorld)
{
    drawMaskedCircles(16);
}

class FixedFunctionPixelsTest : public PixelsTest
{
protected:
    bool fixedFunction() const override { return true; }
};

// Without a shader to wrap the coordinates, the fixed-function device relies
// on its textures repeating: the world spans many checkers, and a clamped
// texture would give both circles the colour of the same edge texel.
TEST_F(FixedFunctionPixelsTest, AMaskedCircleTakesItsColourFromTheWorld)
{
    drawMaskedCircles(16);
}

} // namespace

// The script: a clip rectangle from minus infinity down to 10 lies
// wholly above the screen, and a clear in it changes nothing; to plus
// infinity it reaches the bottom.
TEST_F(PixelsTest, AClipRectangleFromInfinitiesClearsWhatLiesInsideIt)
{
    eval("res.setClipRect(100, -1/0, 2, 10)");
    gl->clear(0xFFFF0000, true, false, false);
    EXPECT_EQ(pixel(100, 0), BLACK);
    eval("res.setClipRect(100, 0, 2, 1/0)");
    gl->clear(0xFFFF0000, true, false, false);
    EXPECT_EQ(pixel(100, 0), 0xFF0000FFu);
    EXPECT_EQ(pixel(101, 599), 0xFF0000FFu);
    EXPECT_EQ(pixel(99, 300), BLACK);
    EXPECT_EQ(pixel(102, 300), BLACK);
}

TEST_F(PixelsTest, EntriesTakeNaNAndInfinitiesIntoTheirPixelsIndicesAndCounts)
{
    feedBadNumbers();
}

TEST_F(FixedFunctionPixelsTest, EntriesTakeNaNAndInfinitiesIntoTheirPixelsIndicesAndCounts)
{
    feedBadNumbers();
}
