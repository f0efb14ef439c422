// One named rectangle of a sprite sheet's image with a pivot point, and the one
// operation through which every sprite, glyph and composite part is drawn.
#ifndef GAME_SPRITE_H
#define GAME_SPRITE_H

#include <gr/Image.h>
#include <lang/Object.h>

#include <cstdint>

namespace gr
{
class Context;
}

namespace game
{

class SpriteSheet;

class Sprite : public lang::Object
{
public:
    // The fields are kept as the file's 16-bit values. The texture coordinates
    // are computed here, once, from the size of the texture behind the sheet's
    // image (which may be larger than the picture); without a texture they
    // stay unset and drawing goes through the source rectangle instead.
    Sprite(SpriteSheet* sheet, int x, int y, int width, int height, int pivotX, int pivotY);
    ~Sprite() override;

    // Draws the sprite at the size width x height so that the anchor point
    // lands on (x, y). The anchor offsets are whole pixels of the unscaled
    // sprite (a half is an arithmetic shift), so a scaled sprite drawn with
    // RIGHT or VCENTER moves by its own width or half height.
    void draw(gr::Context* device, float x, float y, float width, float height, int vertical, int horizontal) const;

    // The draw without anchors: the top-left corner at (x, y), on the image
    // given (the sheet's), through the texture coordinates when it has a
    // texture and through the source rectangle otherwise. Text drawing calls
    // it for a run of glyphs of one sheet.
    void drawAt(gr::Context* device, gr::Image* image, bool textured, float x, float y, float width, float height) const
    {
        if (textured)
            image->draw(device, x, y, width, height, m_uv);
        else
            image->drawScaled(device, x, y, m_x, m_y, m_width, m_height, width, height);
    }

    // The owning sheet (not counted: the sheet owns its sprites).
    SpriteSheet* getSheet() const { return m_sheet; }
    int getX() const { return m_x; }
    int getY() const { return m_y; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getPivotX() const { return m_pivotX; }
    int getPivotY() const { return m_pivotY; }
    // (u, v) of the corners top-left, top-right, bottom-left, bottom-right.
    const float* getTextureCoordinates() const { return m_uv; }

private:
    SpriteSheet* m_sheet;
    int16_t m_x;
    int16_t m_y;
    int16_t m_width;
    int16_t m_height;
    int16_t m_pivotX;
    int16_t m_pivotY;
    float m_uv[8];
};

} // namespace game

#endif
