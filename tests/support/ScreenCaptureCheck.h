// Test support of the OpenGL device tests: a device's screen capture checked
// by its pixels. Known rectangles are drawn and presented, as the game does
// before it captures, and the PNG file the capture writes is read back
// through the engine's own reader: it must hold the presented frame, top row
// first. A capture that cannot be written is logged and leaves the device
// drawing.
#ifndef TESTS_SUPPORT_SCREENCAPTURECHECK_H
#define TESTS_SUPPORT_SCREENCAPTURECHECK_H

#include "support/DebugCapture.h"
#include "support/GLTestWindow.h"
#include "support/TempDir.h"

#include <gr/Context.h>
#include <gr/Texture.h>
#include <img/ImageReader.h>
#include <io/FileInputStream.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test
{

// An RGB picture read from a PNG file; 0xRRGGBB at (x, y) from the top-left.
struct CapturedPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    explicit CapturedPicture(const std::string& path)
    {
        io::FileInputStream in(path.c_str());
        lang::Ptr<img::ImageReader> reader = new img::ImageReader(in, img::ImageReader::KIND_PNG);
        EXPECT_EQ(gr::SurfaceFormat::B8G8R8, reader->sourceFormat().type()) << path;
        width = reader->width();
        height = reader->height();
        const gr::SurfaceFormat format(gr::SurfaceFormat::B8G8R8);
        rgb.resize(static_cast<size_t>(gr::surfaceSize(format, width, height)));
        reader->readLevel(rgb.data(), gr::surfaceSize(format, width, 1), format);
    }

    uint32_t at(int x, int y) const
    {
        const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

inline void checkScreenCapture(gr::Context& device)
{
    TempDir dir;
    const int W = GLTestWindow::WIDTH;
    const int H = GLTestWindow::HEIGHT;
    // The presented frame: a red top row, a green block near the top-left
    // corner and a blue one in the bottom-right corner, on black.
    device.clear(0xFF000000, true, true, false);
    device.fillRect(0xFFFF0000, 0, 0, W, 1);
    device.fillRect(0xFF00FF00, 10, 20, 30, 40);
    device.fillRect(0xFF0000FF, W - 40, H - 30, 40, 30);
    device.present();

    const std::string shot = dir.file("shot.png");
    {
        DebugCapture log;
        device.captureScreen(shot.c_str());
        EXPECT_EQ(std::string::npos, log.text().find("failed")) << log.text();
    }
    ASSERT_TRUE(std::filesystem::exists(shot));
    const CapturedPicture picture(shot);
    ASSERT_EQ(W, picture.width);
    ASSERT_EQ(H, picture.height);
    struct Spot
    {
        int x;
        int y;
        uint32_t rgb;
    };
    const Spot spots[] = {
        {0, 0, 0xFF0000},           {W - 1, 0, 0xFF0000},     {0, 1, 0x000000},          {10, 20, 0x00FF00},
        {39, 59, 0x00FF00},         {9, 20, 0x000000},        {40, 59, 0x000000},        {10, 60, 0x000000},
        {W - 40, H - 30, 0x0000FF}, {W - 1, H - 1, 0x0000FF}, {W - 41, H - 1, 0x000000}, {W / 2, H / 2, 0x000000},
    };
    for (const Spot& s : spots)
        EXPECT_EQ(s.rgb, picture.at(s.x, s.y))
            << "at " << s.x << ", " << s.y << std::hex << ": " << picture.at(s.x, s.y);
    EXPECT_FALSE(std::filesystem::exists(shot + ".tmp"));

    // A render target bound at the time does not change what is captured.
    {
        lang::Ptr<gr::Texture> target = device.createTexture(16, 8, 0, gr::SurfaceFormat::A8R8G8B8, 0, 8);
        device.setRenderTarget(target.get());
        device.captureScreen(dir.file("target.png").c_str());
        device.setRenderTarget(nullptr);
        const CapturedPicture whileBound(dir.file("target.png"));
        EXPECT_EQ(0x00FF00u, whileBound.at(10, 20));
        EXPECT_EQ(0x0000FFu, whileBound.at(W - 1, H - 1));
    }

    // Names from scripts may use "\\"; a folder that is missing is not made,
    // and the failure is logged, not thrown.
    std::filesystem::create_directory(dir.file("sub"));
    const std::string backslashed = dir.path() + "\\sub\\shot.png";
    const std::string missing = dir.file("missing/shot.png");
    {
        DebugCapture log;
        device.captureScreen(backslashed.c_str());
        EXPECT_TRUE(std::filesystem::exists(dir.file("sub/shot.png"))) << log.text();
        device.captureScreen(missing.c_str());
        EXPECT_NE(std::string::npos, log.text().find("Screen capture to " + missing + " failed: Failed to open"))
            << log.text();
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));

    // The device draws on, and the next capture shows the next frame.
    device.present();
    device.clear(0xFF000000, true, true, false);
    device.fillRect(0xFF00FFFF, 0, H - 1, W, 1);
    device.present();
    device.captureScreen(shot.c_str());
    const CapturedPicture next(shot);
    EXPECT_EQ(0x00FFFFu, next.at(W / 2, H - 1));
    EXPECT_EQ(0x000000u, next.at(W / 2, 0));
}

} // namespace test

#endif
