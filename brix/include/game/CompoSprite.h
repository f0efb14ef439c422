// A composite sprite: sprites of loaded sheets placed at offsets from a common
// origin, with the box around them, drawn by anchors like one sprite.
#ifndef GAME_COMPOSPRITE_H
#define GAME_COMPOSPRITE_H

#include <game/Sprite.h>
#include <game/SpriteReference.h>
#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace gr
{
class Context;
}

namespace game
{

class CompoSprite : public lang::Object
{
public:
    // One placed sprite. The part keeps its sprite and the sprite's sheet
    // alive, so releasing or reloading the sheet leaves the composite drawing
    // the picture it was made with.
    struct Part
    {
        lang::String spriteName;
        Sprite* sprite;
        float x;
        float y;

        Part() : sprite(nullptr), x(0), y(0) {}

    private:
        friend class CompoSprite;
        SpriteReference m_reference;
    };

    CompoSprite();
    ~CompoSprite() override;

    // Appends a part whose sprite's pivot lies at (x, y) from the origin and
    // widens the bounds to take it in.
    void addPart(const lang::String& spriteName, Sprite* sprite, int x, int y);

    const lang::Array<Part>& getParts() const { return m_parts; }
    // The box around all parts; the pivot is the origin measured from the
    // box's top-left corner. All 0 without parts.
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getPivotX() const { return m_pivotX; }
    int getPivotY() const { return m_pivotY; }

    // Draws every part at its own size so that the anchor point of the box
    // lands on (x, y); BASELINE, VPIVOT and HPIVOT put the origin there. Under
    // a rotated render state the offsets turn with the rotation and each part
    // turns about its own pivot; the render state's origin is restored after.
    void draw(gr::Context* device, float x, float y, int vertical, int horizontal) const;

private:
    lang::Array<Part> m_parts;
    int m_width;
    int m_height;
    int m_pivotX;
    int m_pivotY;
    // Whether a part with a sprite has set the box yet.
    bool m_bounded;

    void growBounds(const Part& part);
};

} // namespace game

#endif
