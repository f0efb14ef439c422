// Test fixture for the scene's native parts: the recording device with a
// sprite registry over one sheet (every sprite its own 8-pixel column, pivot
// at its top-left), a view, and the sprite names of the recorded draws.
#ifndef TESTS_COMMON_SCENE_SCENEPARTS_H
#define TESTS_COMMON_SCENE_SCENEPARTS_H

#include "common/ChunkFiles.h"
#include "support/RecordingContext.h"
#include "support/TempDir.h"

#include "scene/SceneView.h"

#include <game/Resources.h>

#include <cmath>
#include <string>
#include <vector>

namespace test
{

struct SceneParts
{
    // The sprites of the sheet, by column.
    static std::vector<std::string> spriteNames()
    {
        return {"body", "TRAIL_WHITE_1", "TRAIL_WHITE_2", "TRAIL_WHITE_3", "PROJECTILE_SPECIAL", "dot", "hill", "sky"};
    }

    TempDir dir;
    lang::Ptr<RecordingContext> screen = new RecordingContext(1024, 768);
    game::Resources resources{screen.get()};
    SceneView view;

    SceneParts()
    {
        screen->fixedImageWidth = 64;
        screen->fixedImageHeight = 64;
        resources.setPath(dir.path().c_str());
        std::vector<SpriteRecord> sprites;
        const std::vector<std::string> names = spriteNames();
        for (size_t i = 0; i < names.size(); ++i)
            sprites.push_back({names[i], 8 * static_cast<int>(i), 0, 8, 8, 0, 0});
        dir.write("scene.spr", sheetFile("sheet.png", sprites));
        dir.write("sheet.png", "not read");
        resources.createSpriteSheet("scene.spr", true);
        screen->clearCalls();
    }

    // A further sheet of the sprites on the same picture; its names win over
    // the first sheet's (spriteOf does not know them).
    void addSheet(const std::string& file, const std::vector<SpriteRecord>& sprites)
    {
        dir.write(file, sheetFile("sheet.png", sprites));
        resources.createSpriteSheet(file.c_str(), true);
        screen->clearCalls();
    }

    // The sprite of an image draw, from its first u.
    static std::string spriteOf(const DrawCall& call)
    {
        const std::vector<std::string> names = spriteNames();
        const long column = std::lround(call.uv[0] * 64 / 8);
        return column >= 0 && column < static_cast<long>(names.size()) ? names[static_cast<size_t>(column)] : "?";
    }

    // "name@x" of each image draw in order, x as passed to the image.
    std::string drawnSprites() const
    {
        std::string text;
        for (const DrawCall& call : screen->imageDraws())
        {
            if (!text.empty())
                text += " ";
            text += spriteOf(call) + "@" + std::to_string(static_cast<int>(std::lround(call.x)));
        }
        return text;
    }
};

} // namespace test

#endif
