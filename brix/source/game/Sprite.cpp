// Sprites: texture coordinates made once, and the anchored draw.
#include <game/Anchor.h>
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <gr/Image.h>
#include <gr/Texture.h>

namespace game
{

// Each value is narrowed to int16_t, so only -32768..32767 keeps its value. If the sheet, image or
// texture is missing, or the texture has no area, the constructor returns early and m_uv keeps its
// initial value.
Sprite::Sprite(SpriteSheet* sheet, int x, int y, int width, int height, int pivotX, int pivotY) :
    m_sheet(sheet), m_x(static_cast<int16_t>(x)), m_y(static_cast<int16_t>(y)), m_width(static_cast<int16_t>(width)),
    m_height(static_cast<int16_t>(height)), m_pivotX(static_cast<int16_t>(pivotX)),
    m_pivotY(static_cast<int16_t>(pivotY)), m_uv()
{
    gr::Image* image = sheet ? sheet->getImage() : nullptr;
    gr::Texture* texture = image ? image->getTexture() : nullptr;
    if (!texture || texture->getWidth() <= 0 || texture->getHeight() <= 0)
        return;
    const float textureWidth = static_cast<float>(texture->getWidth());
    const float textureHeight = static_cast<float>(texture->getHeight());
    // Pixel edges become texture fractions. For example, x 32 and width 16 on a 128-wide texture
    // give left 0.25 and right 0.375.
    const float left = m_x / textureWidth;
    const float top = m_y / textureHeight;
    const float right = (m_x + m_width) / textureWidth;
    const float bottom = (m_y + m_height) / textureHeight;
    // The corners run top-left, top-right, bottom-left, bottom-right, and each is a u,v pair.
    const float corners[8] = {left, top, right, top, left, bottom, right, bottom};
    for (int i = 0; i < 8; ++i)
        m_uv[i] = corners[i];
}

Sprite::~Sprite()
{
}

void Sprite::draw(gr::Context* device, float x, float y, float width, float height, int vertical, int horizontal) const
{
    // The anchor says which point of the sprite (x, y) names, and the position is moved back to
    // the top-left corner. The offsets use the sprite's own size, not the width and height passed
    // in. For example, BOTTOM with height 20 and y 100 draws from y 80.
    switch (vertical)
    {
    case ANCHOR_VCENTER:
        // The shift halves the height and rounds down, so a height of 15 moves y by 7.
        y -= static_cast<float>(m_height >> 1);
        break;
    case ANCHOR_BOTTOM:
        y -= m_height;
        break;
    case ANCHOR_BASELINE:
    // Both names use the vertical pivot. TOP and any other value fall to the default and leave y
    // unchanged.
    case ANCHOR_VPIVOT:
        y -= m_pivotY;
        break;
    default:
        break;
    }
    switch (horizontal)
    {
    case ANCHOR_HCENTER:
        x -= static_cast<float>(m_width >> 1);
        break;
    case ANCHOR_RIGHT:
        x -= m_width;
        break;
    case ANCHOR_HPIVOT:
        x -= m_pivotX;
        break;
    // LEFT and unknown values leave x unchanged.
    default:
        break;
    }

    // Without an image nothing is drawn. The flag tells drawAt whether the image has a texture.
    gr::Image* image = m_sheet ? m_sheet->getImage() : nullptr;
    if (!image)
        return;
    drawAt(device, image, image->getTexture() != nullptr, x, y, width, height);
}

} // namespace game
