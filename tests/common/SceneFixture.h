// Test fixture for the game host's drawing: the host started on the recording
// device of tests/support, with sprite sheets and a bitmap font written as
// chunk files at test time (images load at a fixed size without a file).
#ifndef TESTS_COMMON_SCENEFIXTURE_H
#define TESTS_COMMON_SCENEFIXTURE_H

#include "HostFixture.h"

#include "support/RecordingContext.h"

#include <game/Resources.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test
{

struct SpriteRecord
{
    std::string name;
    int x, y, width, height, pivotX, pivotY;
};

struct GlyphRecord
{
    uint16_t code;
    int x, y, width, height, baseline;
};

class SceneTest : public HostTest
{
protected:
    lang::Ptr<RecordingContext> screen = new RecordingContext(1024, 768);

    // As HostTest::start, on the recording device; its images are 64 x 64.
    void startScene()
    {
        framework::GameConfig& config = framework::gameConfig();
        config.dataPath = dir.path().c_str();
        config.scriptPath = "scripts";
        config.commonScriptPath = "common";
        writeShipped("common/gamelogic.lua", gamelogic);
        screen->fixedImageWidth = 64;
        screen->fixedImageHeight = 64;
        app.reset(new QuillstormVanta(screen.get(), &os));
        host = app->getGameLua();
    }

    void frameOnScreen(float dt) { app->update(dt, screen.get(), framework::App::UPDATE_FRAME); }

    game::Resources& resources() { return *host->getResources(); }

    static std::string s16(int value)
    {
        return std::string{static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
    }
    static std::string u32(uint32_t value)
    {
        return s16(static_cast<int>(value >> 16)) + s16(static_cast<int>(value & 0xFFFF));
    }
    static std::string text(const std::string& s) { return s16(static_cast<int>(s.size())) + s; }
    static std::string container(const std::string& tag, const std::string& payload)
    {
        std::string chunk = tag + u32(static_cast<uint32_t>(payload.size())) + payload;
        return "BRIX" + u32(static_cast<uint32_t>(chunk.size())) + chunk;
    }

    // A sheet file of the sprites, registered under its base name.
    void loadSheet(const std::string& file, const std::vector<SpriteRecord>& sprites)
    {
        std::string payload = s16(1) + text("sheet.png") + s16(static_cast<int>(sprites.size()));
        for (const SpriteRecord& s : sprites)
            payload +=
                text(s.name) + s16(s.x) + s16(s.y) + s16(s.width) + s16(s.height) + s16(s.pivotX) + s16(s.pivotY);
        dir.write(file, container("SPRT", payload));
        dir.write("sheet.png", "not read");
        resources().createSpriteSheet(file.c_str(), true);
    }

    // A font file of the glyphs (tracking 0), registered under its base name.
    void loadFont(const std::string& file, const std::vector<GlyphRecord>& glyphs)
    {
        std::string payload = s16(1) + text("font.png") + s16(2) + s16(0) + s16(static_cast<int>(glyphs.size()));
        for (const GlyphRecord& g : glyphs)
            payload += s16(g.code) + s16(g.x) + s16(g.y) + s16(g.width) + s16(g.height) + s16(g.baseline);
        dir.write(file, container("FONT", payload));
        dir.write("font.png", "not read");
        resources().createBitmapFont(file.c_str(), true);
    }
};

} // namespace test

#endif
