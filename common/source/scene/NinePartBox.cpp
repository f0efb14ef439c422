// The nine-part box: the edges' sizes from their sprites, the rectangle
// floored to whole pixels, edges and corners around it, then the centre. A
// box smaller than its edges keeps its outer size, its edges and corners
// shrunk to share it.
#include "NinePartBox.h"

#include "drawRect.h"

#include <game/Anchor.h>
#include <game/Resources.h>
#include <gr/Context.h>
#include <gr/RenderState.h>

#include <cmath>

namespace
{

// One axis of the box: the rectangle inside the edges from start to end, and
// the edges' sizes before and after it. A rectangle of negative size would
// have the two edges (and the corners) drawn over each other, which shows as
// a dark band through a translucent box; so the rectangle closes to a seam
// and the edges share what is left of the outer size by their sizes. The
// corners of each side shrink with their edge.
struct Span
{
    float start, end;
    float before, after;
    float cornerScaleBefore, cornerScaleAfter;
    bool squeezed;
    // Nothing is left of the outer size: the box covers nothing.
    bool empty;
};

Span fitSpan(float start, float end, float before, float after)
{
    if (end >= start)
        return {start, end, before, after, 1, 1, false, false};
    const float outer = std::fmax(0.0f, before + after + (end - start));
    const float shareBefore = outer > 0 ? std::floor(outer * before / (before + after) + 0.5f) : 0;
    const float shareAfter = outer - shareBefore;
    const float seam = start - before + shareBefore;
    const float scaleBefore = before > 0 ? shareBefore / before : 1;
    const float scaleAfter = after > 0 ? shareAfter / after : 1;
    return {seam, seam, shareBefore, shareAfter, scaleBefore, scaleAfter, true, outer <= 0};
}

} // namespace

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
    const Span across = fitSpan(std::floor(frame.x + dx), std::floor(frame.x + w + dx), leftWidth, rightWidth);
    const Span down = fitSpan(std::floor(frame.y + dy), std::floor(frame.y + h + dy), topHeight, bottomHeight);
    const float X = across.start;
    const float Y = down.start;
    const float R = across.end;
    const float B = down.end;

    if (static_cast<float>(m_device->getHeight()) < std::floor(Y - down.before) || std::floor(B + down.after) < 0)
        return;
    if (across.empty || down.empty)
        return;

    // Edges along the rectangle, from their top-left corners. Along a seam an
    // edge covers nothing, and neither does an edge that kept no share.
    const float innerW = across.squeezed ? 0 : w;
    const float innerH = down.squeezed ? 0 : h;
    const bool squeezed = across.squeezed || down.squeezed;
    const auto edge = [this, squeezed](const lang::String& name, float x, float y, float width, float height)
    {
        if (!name.isEmpty() && !(squeezed && (width <= 0 || height <= 0)))
            m_resources->drawSpriteScaled(name, x, y, width, height, 0, 0);
    };
    edge(pieces.topMiddle, X, Y - down.before, innerW, down.before);
    edge(pieces.bottomMiddle, X, B, innerW, down.after);
    edge(pieces.left, X - across.before, Y, across.before, innerH);
    edge(pieces.right, R, Y, across.after, innerH);

    // Corners outside the rectangle's corners, anchored on them: at their own
    // size, or shrunk with their edges, placed by their top-left corner.
    struct Corner
    {
        const lang::String& name;
        float x, y;
        int vertical, horizontal;
        float scaleX, scaleY;
    };
    const Corner corners[] = {{pieces.topLeft, X, Y, game::ANCHOR_BOTTOM, game::ANCHOR_RIGHT, across.cornerScaleBefore,
                               down.cornerScaleBefore},
                              {pieces.topRight, R, Y, game::ANCHOR_BOTTOM, game::ANCHOR_LEFT, across.cornerScaleAfter,
                               down.cornerScaleBefore},
                              {pieces.bottomLeft, X, B, game::ANCHOR_TOP, game::ANCHOR_RIGHT, across.cornerScaleBefore,
                               down.cornerScaleAfter},
                              {pieces.bottomRight, R, B, game::ANCHOR_TOP, game::ANCHOR_LEFT, across.cornerScaleAfter,
                               down.cornerScaleAfter}};
    for (const Corner& corner : corners)
    {
        if (corner.name.isEmpty())
            continue;
        if (!squeezed)
        {
            m_resources->drawSprite(corner.name, corner.x, corner.y, corner.vertical, corner.horizontal);
            continue;
        }
        const float width = static_cast<float>(m_resources->getSpriteWidth(corner.name)) * corner.scaleX;
        const float height = static_cast<float>(m_resources->getSpriteHeight(corner.name)) * corner.scaleY;
        if (width <= 0 || height <= 0)
            continue;
        const float left = corner.horizontal == game::ANCHOR_RIGHT ? corner.x - width : corner.x;
        const float top = corner.vertical == game::ANCHOR_BOTTOM ? corner.y - height : corner.y;
        m_resources->drawSpriteScaled(corner.name, left, top, width, height, 0, 0);
    }

    // The centre; a seam has none.
    if (squeezed)
        return;
    if (fill.filled)
        drawRect(m_device, fill.red, fill.green, fill.blue, fill.alpha, X, Y, R - 1, B - 1, false);
    else if (!pieces.center.isEmpty())
        m_resources->drawSpriteScaled(pieces.center, X, Y, w, h, 0, 0);
}
