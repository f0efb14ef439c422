// The asset registry: create and reload by base name, the shared sprite name
// space, release and its log lines, the queue, fonts, texts, the clip
// rectangle, screen captures and composites that outlive their sheets.
#include "AssetFixtures.h"
#include "RegistryFixture.h"
#include "support/DebugCapture.h"
#include "support/RecordingContext.h"

#include <game/Anchor.h>
#include <game/Resources.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace game;

namespace
{

// The metrics a name gets when no sheet or composite indexes it: width, height and pivot all 0.
const std::vector<int> NOT_INDEXED = {0, 0, 0, 0};

} // namespace

TEST(Resources, SheetsRegisterByBaseNameAndReloadReplacesTheirNames)
{
    Registry r;
    // Sheets register under the file's base name, here "menu" from "sheets/menu.spr", and each
    // sprite name in the sheet goes into the shared index.
    SpriteSheet* first = r.resources->createSpriteSheet("sheets/menu.spr", false);
    EXPECT_EQ(r.resources->getSpriteSheet("menu"), first);
    EXPECT_EQ(r.metrics("icon"), std::vector<int>({30, 40, 15, 20}));

    // Another folder, same base name: without reload nothing is read.
    const size_t loads = r.device->loadedImages.size();
    // With reload false an existing base name returns the sheet already registered, so the sprites
    // of other/menu.spr stay unindexed.
    EXPECT_EQ(r.resources->createSpriteSheet("other/menu.spr", false), first);
    EXPECT_EQ(r.device->loadedImages.size(), loads);
    EXPECT_EQ(r.metrics("other_only"), NOT_INDEXED);

    // With reload true the new sheet replaces the old one, and the old sheet's names (icon, small)
    // are removed from the index.
    SpriteSheet* second = r.resources->createSpriteSheet("other/menu.spr", true);
    EXPECT_NE(second, first);
    EXPECT_EQ(r.resources->getSpriteSheet("menu"), second);
    EXPECT_EQ(r.metrics("icon"), NOT_INDEXED);
    EXPECT_EQ(r.metrics("small"), NOT_INDEXED);
    EXPECT_EQ(r.metrics("button"), std::vector<int>({16, 8, 0, 0}));
    EXPECT_EQ(r.metrics("other_only"), std::vector<int>({16, 16, 8, 8}));
    // An index entry records the base name of the sheet that owns it.
    EXPECT_EQ(r.resources->getSpriteEntry("button").owner, lang::String("menu"));

    // A failing reload leaves the registered sheet and its names.
    EXPECT_NE(typedFailureOf([&] { r.resources->createSpriteSheet("missing/menu.spr", true); }), "");
    EXPECT_EQ(r.resources->getSpriteSheet("menu"), second);
    EXPECT_EQ(r.metrics("other_only"), std::vector<int>({16, 16, 8, 8}));
}

TEST(Resources, TheLastSheetWinsASharedNameAndReleaseDropsIt)
{
    Registry r;
    DebugCapture log;
    r.resources->createSpriteSheet("sheets/menu.spr", false);
    r.resources->createSpriteSheet("sheets/shared.spr", false);
    // shared.spr was created last, so its "button" at 12x6 with pivot (1,1) overrides the one in
    // menu.spr.
    EXPECT_EQ(r.metrics("button"), std::vector<int>({12, 6, 1, 1}));
    EXPECT_EQ(r.resources->getSpriteEntry("button").owner, lang::String("shared"));

    log.clear();
    // Only the first release logs; releasing again, or releasing an unknown name, does nothing and
    // writes no line.
    r.resources->releaseSpriteSheet("sheets/shared.spr");
    r.resources->releaseSpriteSheet("sheets/shared.spr");
    r.resources->releaseSpriteSheet("nothing");
    EXPECT_EQ(log.text(), "Releasing spritesheet sheets/shared.spr\n");
    // menu.spr still holds a "button", but the release dropped the name.
    EXPECT_EQ(r.metrics("button"), NOT_INDEXED);
    EXPECT_EQ(r.metrics("shared_only"), NOT_INDEXED);
    EXPECT_EQ(r.metrics("icon"), std::vector<int>({30, 40, 15, 20}));
    EXPECT_EQ(r.resources->getSpriteSheet("shared"), nullptr);

    // With the name gone, both draw calls return without reaching the device, so no calls are
    // recorded.
    r.device->clearCalls();
    r.resources->drawSprite("button", 0, 0, ANCHOR_TOP, ANCHOR_LEFT);
    r.resources->drawSpriteScaled("button", 0, 0, 5, 5, ANCHOR_TOP, ANCHOR_LEFT);
    EXPECT_TRUE(r.device->calls.empty());
    EXPECT_EQ(r.resources->getSprite("button"), nullptr);
}

TEST(Resources, DrawsSpritesByNameAtTheirSizeOrScaled)
{
    Registry r;
    r.resources->createSpriteSheet("sheets/menu.spr", false);
    // Under the pivot anchors the pivot lands on the point, which gives 100-3=97 and 50-7=43 for
    // the 20x10 button of menu.spr.
    r.resources->drawSprite("button", 100, 50, ANCHOR_VPIVOT, ANCHOR_HPIVOT);
    // The scaled draw uses the 40x20 size it is given; under ANCHOR_TOP and ANCHOR_RIGHT the test
    // expects it at (80, 50).
    r.resources->drawSpriteScaled("button", 100, 50, 40, 20, ANCHOR_TOP, ANCHOR_RIGHT);
    const std::vector<test::DrawCall> draws = r.device->imageDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(std::vector<float>({draws[0].x, draws[0].y, draws[0].width, draws[0].height}),
              std::vector<float>({97, 43, 20, 10}));
    EXPECT_EQ(std::vector<float>({draws[1].x, draws[1].y, draws[1].width, draws[1].height}),
              std::vector<float>({80, 50, 40, 20}));
}

TEST(Resources, QueueLoadsOneRequestAtATimeAndDropsFailures)
{
    Registry r;
    // Loading from an empty queue does nothing.
    r.resources->loadNextQueued();
    r.resources->queueSpriteSheet("sheets/menu.spr");
    // A repeated file name is dropped, even when it comes from another queue call; this leaves
    // menu, absent, parts and hud, which makes the count of 4.
    r.resources->queueSpriteSheet("sheets/menu.spr");
    r.resources->queueCompoSpriteSet("sheets/menu.spr");
    r.resources->queueSpriteSheet("sheets/absent.spr");
    r.resources->queueSpriteSheet("sheets/parts.spr");
    r.resources->queueCompoSpriteSet("comps/hud.comp");
    EXPECT_EQ(r.resources->getQueuedCount(), 4);

    r.resources->loadNextQueued();
    EXPECT_NE(r.resources->getSpriteSheet("menu"), nullptr);
    EXPECT_EQ(r.resources->getQueuedCount(), 3);
    // The missing sheet fails, and its request is still taken off the queue.
    EXPECT_EQ(typedFailureOf([&] { r.resources->loadNextQueued(); }).substr(0, 27), "IOException: Failed to open");
    EXPECT_EQ(r.resources->getQueuedCount(), 2);
    // parts.spr has to load before hud.comp, because the composite needs the parts' sprites to
    // exist already.
    r.resources->loadNextQueued();
    r.resources->loadNextQueued();
    EXPECT_EQ(r.resources->getQueuedCount(), 0);
    EXPECT_EQ(r.metrics("combo"), std::vector<int>({30, 10, 5, 5}));
}

TEST(Resources, FontMessagesWithoutACurrentFont)
{
    Registry r;
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { r.resources->drawString("lang", "hello", 0, 0, 0, 0); }, "No font is set while trying to draw string"},
        {[&] { r.resources->getStringWidth("Ag", 0, 2); }, "No font is set while trying to get string width"},
        {[&] { r.resources->getFontMaxAscending(); }, "No font is set while trying to get font max ascending"},
        {[&] { r.resources->getFontMaxDescending(); }, "No font is set while trying to get font max descending"},
        {[&] { r.resources->getFontLeading(); }, "No font is set while trying to get font leading"},
        {[&] { r.resources->getFontTracking(); }, "No font is set while trying to get font tracking"},
        {[&] { r.resources->getFontHeight(); }, "No font is set while trying to get font height!"},
    };
    // Every font query without a current font fails with its message, and typedFailureOf puts an
    // "Exception: " prefix in front of it.
    for (const auto& c : cases)
        EXPECT_EQ(typedFailureOf(c.first), "Exception: " + c.second);
}

TEST(Resources, CurrentFontFollowsUseReleaseAndReload)
{
    Registry r;
    DebugCapture log;
    // Creating a font does not make it current, which is why getCurrentFont is still null.
    r.resources->createBitmapFont("fonts/font.fnt", false);
    r.resources->createBitmapFont("fonts/big.fnt", false);
    EXPECT_EQ(r.resources->getCurrentFont(), nullptr);

    r.resources->useFont("font");
    EXPECT_EQ(r.resources->getFontHeight(), 16);
    // An unknown font name leaves the current font as it was.
    r.resources->useFont("nosuch");
    EXPECT_EQ(r.resources->getFontHeight(), 16);
    r.resources->useFont("big");
    EXPECT_EQ(std::vector<int>({r.resources->getFontMaxAscending(), r.resources->getFontMaxDescending(),
                                r.resources->getFontLeading(), r.resources->getFontTracking(),
                                r.resources->getStringWidth("AA", 0, 2)}),
              std::vector<int>({20, 4, 4, 3, 43}));

    log.clear();
    // Releasing the current font clears it, so the font queries fail again.
    r.resources->releaseFont("fonts/big.fnt");
    EXPECT_EQ(log.text(), "Releasing font fonts/big.fnt\n");
    EXPECT_EQ(r.resources->getCurrentFont(), nullptr);
    EXPECT_EQ(typedFailureOf([&] { r.resources->getFontTracking(); }),
              "Exception: No font is set while trying to get font tracking");

    // A reload under the current font's key makes the new font current.
    r.resources->useFont("font");
    // The font key is the base name, so reloading fonts/font.fnt replaces the current font "font",
    // and the new object becomes current.
    IFont* old = r.resources->getCurrentFont();
    IFont* reloaded = r.resources->createBitmapFont("fonts/font.fnt", true);
    EXPECT_NE(reloaded, old);
    EXPECT_EQ(r.resources->getCurrentFont(), reloaded);
    // The test expects two image draws for this two-character string with the reloaded font.
    r.resources->drawString("no set", "Ag", 0, 0, ANCHOR_TOP, ANCHOR_LEFT);
    EXPECT_EQ(r.device->imageDraws().size(), 2u);
}

TEST(Resources, TextsByLocale)
{
    Registry r;
    DebugCapture log;
    // With no text set registered, getString returns the key it was given.
    EXPECT_EQ(toStd(r.resources->getString("lang", "hello")), "hello");
    TextGroupSet* set = r.resources->createTextGroupSet("texts/lang.dat", false);
    EXPECT_EQ(set->getLanguages().size(), 2);
    // A registered set whose locale is not loaded throws, and the message names en_EN as the
    // locale being asked for.
    EXPECT_EQ(typedFailureOf([&] { r.resources->getString("lang", "hello"); }),
              "Exception: Trying to get TextGroup for language which is not loaded. Language: \"en_EN\"");

    r.resources->loadLocale("lang", "en_EN");
    EXPECT_EQ(toStd(r.resources->getLocale()), "en_EN");
    EXPECT_EQ(toStd(r.resources->getString("lang", "hello")), "Hello");
    // A key that the loaded group lacks comes back unchanged.
    EXPECT_EQ(toStd(r.resources->getString("lang", "nope")), "nope");
    r.resources->loadLocale("texts/lang.dat", "hu_HU"); // the name as given: no such set
    EXPECT_THROW(set->getTextGroup("hu_HU"), lang::Exception);

    // Loading hu_HU and then using it unloads en_EN, so each load keeps only one language unless
    // "ALL" is given.
    r.resources->loadLocale("lang", "hu_HU");
    r.resources->useLocale("hu_HU");
    EXPECT_EQ(toStd(r.resources->getString("lang", "bye")), "Viszl\xC3\xA1t");
    EXPECT_THROW(set->getTextGroup("en_EN"), lang::Exception);

    // A locale the file lacks fails and leaves the loaded language.
    EXPECT_EQ(typedFailureOf([&] { r.resources->loadLocale("lang", "de_DE"); }),
              "Exception: Trying to load TextGroup for language not present in data file. Language: \"de_DE\"");
    EXPECT_EQ(toStd(r.resources->getString("lang", "hello")), "Szia");

    // "ALL" loads every language.
    r.resources->loadLocale("lang", "ALL");
    EXPECT_NE(set->getTextGroup("en_EN"), nullptr);
    EXPECT_NE(set->getTextGroup("hu_HU"), nullptr);

    // A damaged reload keeps the registered set; a damaged new one is not registered.
    EXPECT_EQ(typedFailureOf([&] { r.resources->createTextGroupSet("texts/broken/lang.dat", true); }),
              "IOException: Malformed BRIX file: " + asset("texts/broken/lang.dat"));
    EXPECT_EQ(r.resources->getTextGroupSet("lang"), set);
    EXPECT_NE(typedFailureOf([&] { r.resources->createTextGroupSet("texts/damaged.dat", false); }), "");
    EXPECT_EQ(r.resources->getTextGroupSet("damaged"), nullptr);

    log.clear();
    // Release takes the file path, and the log shows that path; after it, getString returns keys
    // unchanged again.
    r.resources->releaseTextGroupSet("texts/lang.dat");
    EXPECT_EQ(log.text(), "Releasing textgroupset texts/lang.dat\n");
    EXPECT_EQ(toStd(r.resources->getString("lang", "hello")), "hello");
}

TEST(Resources, ALocaleWithoutTextsReleasesTheOthers)
{
    Registry r;
    // Loading fr_FR, which partial.dat has no texts for, releases en_EN as well, so neither group
    // can be fetched.
    TextGroupSet* set = r.resources->createTextGroupSet("texts/partial.dat", false);
    r.resources->loadLocale("partial", "en_EN");
    r.resources->loadLocale("partial", "fr_FR");
    EXPECT_THROW(set->getTextGroup("en_EN"), lang::Exception);
    EXPECT_THROW(set->getTextGroup("fr_FR"), lang::Exception);
}

TEST(Resources, ClipRectTruncatesAndReachesTheDevice)
{
    Registry r;
    // With nothing set, the clip rectangle spans -10000 to 10000 on both axes.
    EXPECT_EQ(std::vector<int>({r.resources->getClipLeft(), r.resources->getClipTop(), r.resources->getClipRight(),
                                r.resources->getClipBottom()}),
              std::vector<int>({-10000, -10000, 10000, 10000}));
    // setClipRect takes a position and a size: the fractions are truncated (10.7 becomes 10, 20.2
    // becomes 20), and right and bottom come out as 10+100=110 and 20+50=70.
    r.resources->setClipRect(10.7f, 20.2f, 100, 50);
    EXPECT_EQ(std::vector<int>({r.resources->getClipLeft(), r.resources->getClipTop(), r.resources->getClipRight(),
                                r.resources->getClipBottom()}),
              std::vector<int>({10, 20, 110, 70}));
    // The device's render state gets the same integer rectangle.
    const gr::RenderState& state = r.device->getRenderState();
    EXPECT_EQ(std::vector<int>({state.clipLeft, state.clipTop, state.clipRight, state.clipBottom}),
              std::vector<int>({10, 20, 110, 70}));
}

TEST(Resources, CaptureMakesASheetOnceAndRefreshesIt)
{
    Registry r;
    // The first capture creates a sheet named "shot" with one 800x600 sprite whose pivot is (0,0),
    // and reads one frame into its image.
    r.resources->captureSprite("shot");
    SpriteSheet* sheet = r.resources->getSpriteSheet("shot");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(r.metrics("shot"), std::vector<int>({800, 600, 0, 0}));
    auto* image = dynamic_cast<test::RecordingImage*>(sheet->getImage());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->framesRead, 1);

    // A second capture keeps the same sheet and image and reads pixels into that image again.
    r.resources->captureSprite("shot");
    EXPECT_EQ(r.resources->getSpriteSheet("shot"), sheet);
    EXPECT_EQ(image->framesRead, 2);
    ASSERT_EQ(r.device->callsOf("readPixels").size(), 2u);
    EXPECT_EQ(r.device->callsOf("readPixels")[1].image, image);
}

TEST(Resources, CaptureReplacesASheetWithoutAPicture)
{
    Registry r;
    // This sheet registers without an image, which is what lets a capture under its name replace
    // it.
    SpriteSheet* unread = r.resources->createSpriteSheet("sheets/unread.spr", false);
    ASSERT_NE(unread, nullptr);
    ASSERT_EQ(unread->getImage(), nullptr);

    // The capture's image belongs to the sheet that shows it (the sanitizer
    // build reports it as a leak otherwise).
    r.resources->captureSprite("unread");
    SpriteSheet* captured = r.resources->getSpriteSheet("unread");
    ASSERT_NE(captured, nullptr);
    ASSERT_NE(captured->getImage(), nullptr);
    EXPECT_EQ(r.device->callsOf("readPixels").back().image, captured->getImage());
    EXPECT_EQ(r.metrics("unread"), std::vector<int>({800, 600, 0, 0}));
}

TEST(Resources, CompositesAreIndexedAndOutliveTheirSheets)
{
    Registry r;
    // A composite that names a sprite not yet indexed fails, and the message names the sprite and
    // the path; the failed set is not registered.
    EXPECT_EQ(typedFailureOf([&] { r.resources->createCompoSpriteSet("comps/hud.comp", false); }),
              "Exception: Sprite \"cparta\" not loaded while loading " + asset("comps/hud.comp"));
    EXPECT_EQ(r.resources->getCompoSpriteSet("hud"), nullptr);

    SpriteSheet* parts = r.resources->createSpriteSheet("sheets/parts.spr", false);
    gr::Image* oldImage = parts->getImage();
    r.resources->createCompoSpriteSet("comps/hud.comp", false);
    EXPECT_EQ(r.metrics("combo"), std::vector<int>({30, 10, 5, 5}));
    // Composite names can be found through getCompoSprite only, and the part names of a sheet are
    // not composites.
    EXPECT_NE(r.resources->getCompoSprite("combo"), nullptr);
    EXPECT_EQ(r.resources->getSprite("combo"), nullptr);
    EXPECT_EQ(r.resources->getCompoSprite("cparta"), nullptr);

    // Reloading and releasing the sheet leaves the composite its old picture.
    r.resources->createSpriteSheet("sheets/parts.spr", true);
    r.resources->releaseSpriteSheet("parts");
    EXPECT_EQ(r.metrics("cparta"), NOT_INDEXED);
    r.device->clearCalls();
    r.resources->drawSprite("combo", 100, 100, ANCHOR_TOP, ANCHOR_LEFT);
    r.resources->drawSpriteScaled("combo", 100, 100, 1, 1, ANCHOR_TOP, ANCHOR_LEFT);
    const std::vector<test::DrawCall> draws = r.device->imageDraws();
    // Each draw of combo sends two image draws, one for each part, which makes four for the two
    // calls.
    ASSERT_EQ(draws.size(), 4u);
    for (const test::DrawCall& call : draws)
        EXPECT_EQ(call.image, oldImage);
    // draws[2] is the first part of the scaled draw, and the test expects it at (100, 100) with
    // size 10x10.
    EXPECT_EQ(std::vector<float>({draws[2].x, draws[2].y, draws[2].width, draws[2].height}),
              std::vector<float>({100, 100, 10, 10}));

    DebugCapture log;
    // Releasing a composite set writes the same "spritesheet" log line as a sheet release and
    // takes its names out of the index.
    r.resources->releaseCompoSpriteSet("comps/hud.comp");
    EXPECT_EQ(log.text(), "Releasing spritesheet comps/hud.comp\n");
    EXPECT_EQ(r.metrics("combo"), NOT_INDEXED);
}
