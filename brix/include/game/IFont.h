// The font interface that the registry and the game's text drawing use. Texts
// are UTF-8; ranges are counted in UTF-16 code units. The implementing class
// adds lang::Object for reference counting.
#ifndef GAME_IFONT_H
#define GAME_IFONT_H

#include <lang/String.h>

#include <cstdint>

namespace gr
{
class Context;
}

namespace game
{

class IFont
{
public:
    // The length that stands for "to the end of the text".
    static const int WHOLE_TEXT = 2147483647;

    virtual ~IFont() {}

    // Draws length code units from start (a range cut to the text; a negative
    // start or length counts as 0) placed by the anchors: vertical TOP,
    // VCENTER and BOTTOM move the baseline from y, BASELINE and VPIVOT put it
    // on y; horizontal HCENTER and RIGHT move the text left by half or all of
    // its measured width.
    virtual void drawSubstring(gr::Context* device, const lang::String& text, int start, int length, float x, float y,
                               int vertical, int horizontal) = 0;
    // drawSubstring of the whole text.
    virtual void drawString(gr::Context* device, const lang::String& text, float x, float y, int vertical,
                            int horizontal) = 0;
    // The text with every character that has no glyph removed.
    virtual lang::String filterDrawable(const lang::String& text) = 0;
    // The advance of the range: glyph widths plus one tracking between each
    // two code units (also units without a glyph); an empty text measures 0.
    virtual int getStringWidth(const lang::String& text, int start, int length) = 0;
    // The width of one code unit's glyph, 0 for a unit without one: a range
    // measures its units' widths plus the tracking between each two.
    virtual int getUnitWidth(uint16_t unit) = 0;
    virtual int getMaxAscending() = 0;
    virtual int getMaxDescending() = 0;
    virtual int getLeading() = 0;
    virtual int getTracking() = 0;
};

} // namespace game

#endif
