// One line of a clipped text on the screen: the rows it covers for its
// vertical anchor, and whether any of it shows. A line wholly past an edge is
// not drawn at all.
#ifndef COMMON_TEXT_CLIPPEDLINE_H
#define COMMON_TEXT_CLIPPEDLINE_H

#include <game/Anchor.h>

struct ClippedLine
{
    float top;
    float bottom;

    // The rows of a line anchored at anchorY: a bottom anchor lifts it by the
    // font's whole height, a centred one by the ascent only (the lines were
    // laid out that way), any other anchor leaves it hanging from anchorY.
    static ClippedLine at(float anchorY, int vertical, float ascent, float descent)
    {
        float top = anchorY;
        if (vertical == game::ANCHOR_BOTTOM)
            top -= ascent + descent;
        else if (vertical == game::ANCHOR_VCENTER)
            top -= ascent;
        return ClippedLine{top, top + ascent + descent};
    }

    // Whether begin..end meets the screen's 0..extent (an extent begins
    // past the screen at extent, and a span ending at 0 still shows).
    static bool meetsScreen(float begin, float end, float extent) { return !(extent <= begin || end < 0); }
};

#endif
