// A box drawn from nine sprites: four corners at their own size outside the
// box's rectangle, four edges stretched along it, and a centre stretched over
// it or filled with a colour. The rectangle is placed by its anchor point,
// on whole pixels.
#ifndef COMMON_SCENE_NINEPARTBOX_H
#define COMMON_SCENE_NINEPARTBOX_H

#include <lang/String.h>

namespace gr
{
class Context;
}

namespace game
{
class Resources;
}

class NinePartBox
{
public:
    // Sprite names; an empty one is a piece left out.
    struct Pieces
    {
        lang::String topLeft;
        lang::String topMiddle;
        lang::String topRight;
        lang::String left;
        lang::String right;
        lang::String bottomLeft;
        lang::String bottomMiddle;
        lang::String bottomRight;
        lang::String center;
    };

    // The rectangle inside the edges: the anchor point and the size, the
    // anchors by name ("HCENTER" and "RIGHT", "VCENTER" and "BOTTOM" move
    // the box; any other name leaves it right and below the point).
    struct Frame
    {
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;
        lang::String horizontal;
        lang::String vertical;
    };

    // A colour (components 0..1) that fills the centre in place of its sprite.
    struct Fill
    {
        bool filled = false;
        float red = 1;
        float green = 1;
        float blue = 1;
        float alpha = 1;
    };

    // Neither is owned.
    NinePartBox(gr::Context* device, game::Resources* resources) : m_device(device), m_resources(resources) {}

    // Draws the box unrotated at scale 1 from the screen's corner (the render
    // state's translation, scale and rotation are set so); a box wholly
    // below or above the screen draws nothing. A fill is drawn under the
    // default render state. A rectangle of negative size (a box smaller than
    // its edges) keeps the box's outer size: it closes to a seam with no
    // centre, and the edges and corners on either side shrink to share what
    // is left by their sizes, so that no piece is drawn over another; with
    // nothing left the box draws nothing.
    void draw(const Pieces& pieces, const Frame& frame, const Fill& fill) const;

private:
    gr::Context* m_device;
    game::Resources* m_resources;
};

#endif
