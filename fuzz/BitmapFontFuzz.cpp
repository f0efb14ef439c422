// Fuzz target: a bitmap font file in either layout, then its last bytes used
// as a text: measured and drawn over ranges that run past either end, and
// filtered (twice, with the same result). Only the engine's exceptions may leave the loader.
#include "AssetFuzzSupport.h"

#include <game/BitmapFont.h>
#include <game/ChunkReader.h>
#include <lang/Throwable.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lang::Ptr<test::RecordingContext> device = assetfuzz::makeDevice();
    try
    {
        game::ChunkReader file(data, static_cast<int>(size), "fuzz/font.fnt");
        lang::Ptr<game::BitmapFont> font = new game::BitmapFont(device.get(), file);
        const size_t textLength = size < 24 ? size : 24;
        lang::String text;
        text.assignChars(reinterpret_cast<const char*>(data + size - textLength), static_cast<int>(textLength));
        const int ranges[][2] = {
            {0, game::IFont::WHOLE_TEXT}, {-3, 5}, {2, -1}, {7, game::IFont::WHOLE_TEXT}, {100, 3}};
        for (const int* range : ranges)
        {
            font->getStringWidth(text, range[0], range[1]);
            for (int vertical : assetfuzz::VERTICAL_ANCHORS)
            {
                for (int horizontal : assetfuzz::HORIZONTAL_ANCHORS)
                    font->drawSubstring(device.get(), text, range[0], range[1], 5, 6, vertical, horizontal);
            }
        }
        // Filtering keeps only characters with glyphs, so a second pass keeps them all.
        lang::String kept = font->filterDrawable(text);
        if (font->filterDrawable(kept) != kept)
            __builtin_trap();
    }
    catch (const lang::Throwable&)
    {
    }
    return 0;
}
