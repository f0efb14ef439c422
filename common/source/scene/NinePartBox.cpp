// The nine-part box: the edges' sizes from their sprites, the rectangle
// floored to whole pixels, edges and corners around it, then the centre.
#include "NinePartBox.h"

#include "drawRect.h"

#include <game/Anchor.h>
#include <game/Resources.h>
#include <gr/Context.h>
#include <gr/RenderState.h>

#include <cmath>

void NinePartBox::draw(const Pieces& pieces, const Frame& frame, const Fill& fill) const
{
    gr::RenderState& rs = m_device->getRenderState();
    rs.setIdentityTransform();
    rs.setRotation(0);

    const float w = frame.width;
    const float h = frame.height;
    const float topHeight = static_cast<float>(m_resources->getSpriteHeight(pieces.topMiddle));
    const float leftWidth = static_cast<float>(m_resources->getSpriteWidth(pieces.left));
    const float rightWidth = static_cast<float>(m_resources->getSpriteWidth(pieces.right));
    const float bottomHeight = static_cast<float>(m_resources->getSpriteHeight(pieces.bottomMiddle));

    const float dx = frame.horizontal == "HCENTER" ? -w / 2 : frame.horizontal == "RIGHT" ? -w : 0;
    const float dy = frame.vertical == "VCENTER" ? -h / 2 : frame.vertical == "BOTTOM" ? -h : 0;
    const float X = std::floor(frame.x + dx);
    const float Y = std::floor(frame.y + dy);
    const float R = std::floor(frame.x + w + dx);
    const float B = std::floor(frame.y + h + dy);

    if (static_cast<float>(m_device->getHeight()) < std::floor(Y - topHeight) || std::floor(B + bottomHeight) < 0)
        return;

    // Edges along the rectangle, from their top-left corners.
    if (!pieces.topMiddle.isEmpty())
        m_resources->drawSpriteScaled(pieces.topMiddle, X, Y - topHeight, w, topHeight, 0, 0);
    if (!pieces.bottomMiddle.isEmpty())
        m_resources->drawSpriteScaled(pieces.bottomMiddle, X, B, w, bottomHeight, 0, 0);
    if (!pieces.left.isEmpty())
        m_resources->drawSpriteScaled(pieces.left, X - leftWidth, Y, leftWidth, h, 0, 0);
    if (!pieces.right.isEmpty())
        m_resources->drawSpriteScaled(pieces.right, R, Y, rightWidth, h, 0, 0);

    // Corners outside the rectangle's corners, anchored on them.
    struct Corner
    {
        const lang::String& name;
        float x, y;
        int vertical, horizontal;
    };
    const Corner corners[] = {{pieces.topLeft, X, Y, game::ANCHOR_BOTTOM, game::ANCHOR_RIGHT},
                              {pieces.topRight, R, Y, game::ANCHOR_BOTTOM, game::ANCHOR_LEFT},
                              {pieces.bottomLeft, X, B, game::ANCHOR_TOP, game::ANCHOR_RIGHT},
                              {pieces.bottomRight, R, B, game::ANCHOR_TOP, game::ANCHOR_LEFT}};
    for (const Corner& corner : corners)
    {
        if (!corner.name.isEmpty())
            m_resources->drawSprite(corner.name, corner.x, corner.y, corner.vertical, corner.horizontal);
    }

    if (fill.filled)
        drawRect(m_device, fill.red, fill.green, fill.blue, fill.alpha, X, Y, R - 1, B - 1, false);
    else if (!pieces.center.isEmpty())
        m_resources->drawSpriteScaled(pieces.center, X, Y, w, h, 0, 0);
}
