// Fuzz target: a composite sprite set file whose parts all resolve (any name
// but "missing" gives a sprite of a small sheet), every composite drawn by
// every anchor pair, plain and rotated. Only the engine's exceptions may
// leave the loader.
#include "AssetFuzzSupport.h"

#include <game/ChunkReader.h>
#include <game/CompoSpriteSet.h>
#include <game/SpriteProvider.h>
#include <game/SpriteSheet.h>
#include <lang/Throwable.h>

#include <cstddef>
#include <cstdint>

namespace
{

class AnyNameProvider : public game::SpriteProvider
{
public:
    explicit AnyNameProvider(game::SpriteSheet* sheet) : m_sheet(sheet) {}

    game::Sprite* getSprite(const lang::String& name) override
    {
        if (name == "missing")
            return nullptr;
        // Two shapes, so bounds see different pivots.
        return m_sheet->getSprite(name.length() % 2 ? "odd" : "even");
    }

private:
    game::SpriteSheet* m_sheet;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lang::Ptr<test::RecordingContext> device = assetfuzz::makeDevice();
    lang::Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(device->makeImage(50, 40));
    sheet->addSprite("odd", 1, 2, 10, 12, 4);
    sheet->addSprite("even", 20, 0, 30, 8, -3);
    AnyNameProvider provider(sheet.get());
    try
    {
        game::ChunkReader file(data, static_cast<int>(size), "fuzz/set.comp");
        lang::Ptr<game::CompoSpriteSet> set = new game::CompoSpriteSet(&provider, file);
        for (float angle : {0.0f, 0.5f})
        {
            device->getRenderState().setRotation(angle);
            for (lang::Hashtable<lang::String, lang::Ptr<game::CompoSprite>>::ConstIterator it(set->getCompoSprites());
                 it.next();)
            {
                for (int vertical : assetfuzz::VERTICAL_ANCHORS)
                {
                    for (int horizontal : assetfuzz::HORIZONTAL_ANCHORS)
                        it.value()->draw(device.get(), 10, 20, vertical, horizontal);
                }
            }
        }
    }
    catch (const lang::Throwable&)
    {
    }
    return 0;
}
