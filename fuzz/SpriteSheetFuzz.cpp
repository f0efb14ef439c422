// Fuzz target: a sprite sheet file in either layout, every sprite drawn by
// every anchor pair. Only the engine's exceptions may leave the loader.
#include "AssetFuzzSupport.h"

#include <game/ChunkReader.h>
#include <game/SpriteSheet.h>
#include <lang/Throwable.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lang::Ptr<test::RecordingContext> device = assetfuzz::makeDevice();
    try
    {
        game::ChunkReader file(data, static_cast<int>(size), "fuzz/sheet.spr");
        lang::Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(device.get(), file);
        for (lang::Hashtable<lang::String, lang::Ptr<game::Sprite>>::ConstIterator it(sheet->getSprites()); it.next();)
        {
            for (int vertical : assetfuzz::VERTICAL_ANCHORS)
            {
                for (int horizontal : assetfuzz::HORIZONTAL_ANCHORS)
                    it.value()->draw(device.get(), 10, 20, 30, 40, vertical, horizontal);
            }
        }
    }
    catch (const lang::Throwable&)
    {
    }
    return 0;
}
