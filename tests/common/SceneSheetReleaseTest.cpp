// A sprite sheet released or reloaded while the scene still shows its sprites,
// in each way a script can do it: bodies (and a body's masked texture), theme
// sprites and particles go on drawing the picture they were given, next frame
// and after, instead of reading the freed sheet.
#include "SceneFixture.h"

#include <game/Sprite.h>
#include <game/SpriteSheet.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <utility>

namespace
{

const char* const SCENE = R"(
imagePath = 'images'
function selectAssetProfile(group) return 'hd' end
function loadLoadList(profile) end
loadlist = {hd = {scene = {{'scene.spr', 0}, {'ground.spr', 0}}}}
createDynamicHandler('assets')
assets.addreq({level = {'scene'}})
assets.load('level')

createBox('block', 'body', 5, 10, 1, 1, 0, 0.5, 0.1, true, false, 1)
createBox('masked', 'stand', 10, 10, 1, 1, 0, 0.5, 0.1, true, false, 1)
setTexture('masked', 'ground')

blockTable = {themes = {plain = {color = {r = 0, g = 0, b = 0}, groundColor = {r = 0, g = 0, b = 0},
  bgLayers = {{'sky', 'tile', 1, 1, false, 4}}, fgLayers = {}}}}
setTheme('plain')
createThemeSprite('cloud', 'cloud', 50, 60, 0, 1, 1, 0, 0)

particleTable = {particles = {spark = {lifeTime = 9, minScaleBegin = 1, maxScaleBegin = 1, sprites = {'dot'},
  randomizeBirthPosition = false, emitter_box = {}}}}
particles.addParticles('spark', 1, 300, -10, 0, 0, 0, true, false)
particles.addLevelParticles('spark', 1, 300, -10, 0, 0, 0, true)
)";

struct SheetGoing
{
    const char* name;
    const char* script;
};

const SheetGoing WAYS[] = {
    {"ReleasedByTheRegistry",
     "res.releaseSpriteSheet('images/hd/scene.spr') res.releaseSpriteSheet('images/hd/ground.spr')"},
    {"ReloadedByName",
     "res.createSpriteSheet('images/hd/scene.spr', true) res.createSpriteSheet('images/hd/ground.spr', true)"},
    {"ReleasedWithItsGroup", "assets.release('level')"},
    {"ClearedByTheHandler", "assets.clear()"},
    {"ReloadedByTheHandler", "assets.reload()"},
};

void PrintTo(const SheetGoing& way, std::ostream* out)
{
    *out << way.script;
}

typedef std::pair<float, float> Size;

class SceneSheetReleaseTest : public test::SceneTest, public ::testing::WithParamInterface<SheetGoing>
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        startScene();
        loadSheet("backdrop.spr", {{"tile", 0, 0, 100, 50, 0, 0}, {"stand", 0, 0, 5, 5, 0, 0}});
        std::filesystem::create_directories(dir.file("images/hd"));
        writeSceneSheet(1);
        eval(SCENE);
    }

    // The scene's sheets: one with its sprites at scale times their first
    // size, so that a draw tells which sheet it came from, and one whose image
    // only textures a body.
    void writeSceneSheet(int scale)
    {
        dir.write("images/hd/scene.spr", test::sheetFile("scene.png", {{"body", 0, 0, 8 * scale, 6 * scale, 0, 0},
                                                                       {"cloud", 0, 8, 10 * scale, 4 * scale, 0, 0},
                                                                       {"dot", 0, 16, 2 * scale, 12 * scale, 0, 0}}));
        dir.write("images/hd/ground.spr", test::sheetFile("ground.png", {{"soil", 0, 0, 4, 4, 0, 0}}));
        dir.write("images/hd/scene.png", "not read");
        dir.write("images/hd/ground.png", "not read");
    }

    // The sprite sizes the script's drawing passes to the device.
    std::set<Size> sizesDrawnBy(const std::string& script)
    {
        screen->clearCalls();
        eval(script);
        std::set<Size> sizes;
        for (const test::DrawCall& call : screen->imageDraws())
            sizes.insert(Size(call.width, call.height));
        return sizes;
    }

    // The sheet goes its way under the scene; the file then holds bigger
    // sprites, so a reload would draw those.
    void letTheSheetGo()
    {
        writeSceneSheet(2);
        eval(GetParam().script);
        // The registry no longer knows the sprites the scene shows: gone, or the bigger ones.
        const game::Sprite* now = resources().getSprite("body");
        ASSERT_TRUE(!now || now->getWidth() == 16);
        const game::SpriteSheet* ground = resources().getSpriteSheet("ground");
        ASSERT_TRUE(!ground || ground->getImage() != host->findObject("masked")->maskedTexture.get());
    }
};

TEST_P(SceneSheetReleaseTest, BodiesKeepTheirSpriteAndTexture)
{
    ASSERT_EQ(sizesDrawnBy("drawGameNative()").count(Size(8, 6)), 1u);
    letTheSheetGo();
    for (int frame = 0; frame < 2; ++frame)
    {
        const std::set<Size> sizes = sizesDrawnBy("drawGameNative()");
        EXPECT_EQ(sizes.count(Size(8, 6)), 1u) << "frame " << frame;
        EXPECT_EQ(sizes.count(Size(16, 12)), 0u) << "frame " << frame;
    }
    // The body hands its own texture to the masked image, whatever became of the sheet.
    EXPECT_EQ(host->findObject("masked")->maskedTexture->getWidth(), 64);
}

TEST_P(SceneSheetReleaseTest, ThemeSpritesKeepTheirSprite)
{
    ASSERT_EQ(sizesDrawnBy("drawBackgroundNative()").count(Size(10, 4)), 1u);
    letTheSheetGo();
    for (int frame = 0; frame < 2; ++frame)
    {
        const std::set<Size> sizes = sizesDrawnBy("drawBackgroundNative()");
        EXPECT_EQ(sizes.count(Size(10, 4)), 1u) << "frame " << frame;
        EXPECT_EQ(sizes.count(Size(20, 8)), 0u) << "frame " << frame;
    }
}

TEST_P(SceneSheetReleaseTest, ParticlesKeepTheirSprite)
{
    letTheSheetGo();
    for (const char* draw : {"drawParticlesNative()", "drawGameNative()", "drawLevelParticlesNative(0)"})
    {
        const std::set<Size> sizes = sizesDrawnBy(draw);
        EXPECT_EQ(sizes.count(Size(2, 12)), 1u) << draw;
        EXPECT_EQ(sizes.count(Size(4, 24)), 0u) << draw;
    }
}

INSTANTIATE_TEST_SUITE_P(TheSheet, SceneSheetReleaseTest, ::testing::ValuesIn(WAYS),
                         [](const ::testing::TestParamInfo<SheetGoing>& info) { return info.param.name; });

} // namespace
