// A bitmap font: a glyph picture and, per UTF-16 code unit, the glyph's
// rectangle and baseline, read from a "FONT" chunk file or the older layout.
#ifndef GAME_BITMAPFONT_H
#define GAME_BITMAPFONT_H

#include <game/IFont.h>
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

#include <cstdint>

namespace gr
{
class Context;
}

namespace game
{

class ChunkReader;

// File layout: in a "BRIX" container, "FONT" chunks of {u16 version 1, image
// name, i16 leading, i16 tracking, i16 count, count glyphs of {u16 code, i16
// x, y, width, height, baseline}}; the older layout is that payload without
// the version, from offset 0. Each glyph is a sprite of the glyph sheet, named
// by its code in decimal, with its pivot on the baseline at its left edge.
// Each payload is read by its count, and the next chunk header right after its
// last glyph (the chunk's size only skips other chunks); after a chunk of
// another version, right after the version.
//
// Text operations take no heap memory for texts that fit the scratch pool;
// longer texts use its heap fallback. Looking a glyph up never changes the
// glyph table.
class BitmapFont : public IFont, public lang::Object
{
public:
    // Reads the font file and loads its picture through the device; failures
    // propagate and leave no font.
    BitmapFont(gr::Context* device, const lang::String& path);
    // The same from a file already in memory; the picture is found beside file.name().
    BitmapFont(gr::Context* device, ChunkReader& file);
    ~BitmapFont() override;

    void drawSubstring(gr::Context* device, const lang::String& text, int start, int length, float x, float y,
                       int vertical, int horizontal) override;
    void drawString(gr::Context* device, const lang::String& text, float x, float y, int vertical,
                    int horizontal) override;
    lang::String filterDrawable(const lang::String& text) override;
    int getStringWidth(const lang::String& text, int start, int length) override;
    int getUnitWidth(uint16_t unit) override;
    int getMaxAscending() override { return m_maxAscending; }
    int getMaxDescending() override { return m_maxDescending; }
    int getLeading() override { return m_leading; }
    int getTracking() override { return m_tracking; }

    // The glyph of a code unit, or null.
    Sprite* getGlyph(uint16_t code) const;
    SpriteSheet* getGlyphSheet() const { return m_glyphSheet.get(); }

private:
    lang::Hashtable<uint16_t, Sprite*> m_glyphs;
    lang::Ptr<SpriteSheet> m_glyphSheet;
    int m_tracking;
    int m_maxAscending;
    int m_maxDescending;
    int m_leading;
    // Sheets of earlier "FONT" chunks of the file, kept while their glyphs
    // are still in the table.
    lang::Array<lang::Ptr<SpriteSheet>> m_earlierSheets;
    // A glyph with what drawing needs of it as floats: its quad relative to
    // the pen (the pivot on the pen) and its sheet.
    struct PlacedGlyph
    {
        Sprite* sprite;
        const SpriteSheet* sheet;
        float left;
        float top;
        float width;
        float height;
    };
    // The glyphs of the first codes again, found without hashing: most texts
    // are Latin-1.
    static const int FAST_CODES = 256;
    PlacedGlyph m_fastGlyphs[FAST_CODES];

    void read(gr::Context* device, ChunkReader& file);
    void readPayload(gr::Context* device, ChunkReader& file);
    static PlacedGlyph place(Sprite* glyph);
    // Units are UTF-16 code units, or the bytes of an ASCII text.
    template <class Unit>
    int widthOf(const Unit* units, int count) const;
    template <class Unit>
    void drawUnits(gr::Context* device, const Unit* units, int count, float x, float y, int vertical,
                   int horizontal) const;
};

} // namespace game

#endif
