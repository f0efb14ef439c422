// Test fixture for the game host's drawing: the host started on the recording
// device of tests/support, with sprite sheets and a bitmap font written as
// chunk files at test time (images load at a fixed size without a file).
#ifndef TESTS_COMMON_SCENEFIXTURE_H
#define TESTS_COMMON_SCENEFIXTURE_H

#include "ChunkFiles.h"
#include "HostFixture.h"

#include "support/RecordingContext.h"

#include <game/Resources.h>

#include <string>
#include <vector>

namespace test
{

class SceneTest : public HostTest
{
protected:
    lang::Ptr<RecordingContext> screen = new RecordingContext(1024, 768);

    // The application on the screen, whose images are 64 x 64.
    void startScene()
    {
        screen->fixedImageWidth = 64;
        screen->fixedImageHeight = 64;
        startOn(screen.get(), &os);
    }

    void frameOnScreen(float dt) { app->update(dt, screen.get(), framework::App::UPDATE_FRAME); }

    game::Resources& resources() { return *host->getResources(); }

    // A sheet file of the sprites, registered under its base name.
    void loadSheet(const std::string& file, const std::vector<SpriteRecord>& sprites)
    {
        dir.write(file, sheetFile("sheet.png", sprites));
        dir.write("sheet.png", "not read");
        resources().createSpriteSheet(file.c_str(), true);
    }

    // A font file of the glyphs (tracking 0), registered under its base name.
    void loadFont(const std::string& file, const std::vector<GlyphRecord>& glyphs)
    {
        dir.write(file, fontFile("font.png", glyphs));
        dir.write("font.png", "not read");
        resources().createBitmapFont(file.c_str(), true);
    }
};

} // namespace test

#endif
