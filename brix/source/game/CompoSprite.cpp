// Composite sprites: bounds over the parts and the anchored, optionally rotated draw.
#include <game/Anchor.h>
#include <game/CompoSprite.h>
#include <gr/Context.h>
#include <gr/RenderState.h>

#include <algorithm>

namespace game
{

namespace
{

// Puts the render state's origin back however the drawing ends.
class OriginRestore
{
public:
    // Builds a sprite from parts placed at offsets around a shared pivot, keeping a box and pivot
    // that cover every part added so far, and draws the parts anchored by that box. When the
    // render state has a nonzero angle, each part's offset is rotated and the state's origin is
    // set to that part's pivot for its draw. OriginRestore saves the origin when it is built and
    // writes it back when it is destroyed, so the origin is restored even if a draw throws.
    explicit OriginRestore(gr::RenderState& state) : m_state(state), m_originX(state.originX), m_originY(state.originY)
    {
    }
    ~OriginRestore()
    {
        m_state.originX = m_originX;
        m_state.originY = m_originY;
    }
    OriginRestore(const OriginRestore&) = delete;
    OriginRestore& operator=(const OriginRestore&) = delete;

private:
    gr::RenderState& m_state;
    float m_originX;
    float m_originY;
};

} // namespace

CompoSprite::CompoSprite() : m_width(0), m_height(0), m_pivotX(0), m_pivotY(0), m_bounded(false)
{
}

CompoSprite::~CompoSprite()
{
}

void CompoSprite::addPart(const lang::String& spriteName, Sprite* sprite, int x, int y)
{
    Part part;
    part.spriteName = spriteName;
    part.sprite = sprite;
    part.x = static_cast<float>(x);
    part.y = static_cast<float>(y);
    part.m_reference = sprite;
    m_parts.add(part);
    growBounds(m_parts[m_parts.size() - 1]);
}

// The box only ever grows by a part, so widening it by the new part gives
// the box over all parts without walking them again: a set of many parts
// loads in time that grows with its part count.
void CompoSprite::growBounds(const Part& part)
{
    // A part without a sprite leaves the box as it was.
    if (!part.sprite)
        return;
    // For example, a first part at (10, 0) with pivot (2, 3) and size 4×6 gives left 8 and top −3,
    // so the box is 4×6 with pivot (−8, 3).
    const int left = static_cast<int>(part.x) - part.sprite->getPivotX();
    const int top = static_cast<int>(part.y) - part.sprite->getPivotY();
    const int right = left + part.sprite->getWidth();
    const int bottom = top + part.sprite->getHeight();
    int minLeft = left;
    int minTop = top;
    int maxRight = right;
    int maxBottom = bottom;
    if (m_bounded)
    {
        // The old box is recovered from the stored fields: its left edge is −pivotX and its right
        // edge is width − pivotX.
        minLeft = std::min(minLeft, -m_pivotX);
        minTop = std::min(minTop, -m_pivotY);
        maxRight = std::max(maxRight, m_width - m_pivotX);
        maxBottom = std::max(maxBottom, m_height - m_pivotY);
    }
    m_bounded = true;
    m_width = maxRight - minLeft;
    m_height = maxBottom - minTop;
    m_pivotX = -minLeft;
    m_pivotY = -minTop;
}

void CompoSprite::draw(gr::Context* device, float x, float y, int vertical, int horizontal) const
{
    // Anchors move the point from the pivot to an edge or the center of the box. For example,
    // anchoring at the top with pivotY 3 moves y down by 3, so the box's top lands on the given y.
    switch (vertical)
    {
    case ANCHOR_TOP:
        y += m_pivotY;
        break;
    case ANCHOR_VCENTER:
        y += m_pivotY - (m_height >> 1);
        break;
    case ANCHOR_BOTTOM:
        y += m_pivotY - m_height;
        break;
    default:
        break;
    }
    switch (horizontal)
    {
    case ANCHOR_LEFT:
        x += m_pivotX;
        break;
    case ANCHOR_HCENTER:
        x += m_pivotX - (m_width >> 1);
        break;
    case ANCHOR_RIGHT:
        x += m_pivotX - m_width;
        break;
    default:
        break;
    }

    gr::RenderState& state = device->getRenderState();
    if (state.angle == 0)
    {
        // With no rotation, each part is drawn at its plain offset, pivot on the point.
        for (const Part& part : m_parts)
        {
            part.sprite->draw(device, x + part.x, y + part.y, part.sprite->getWidth(), part.sprite->getHeight(),
                              ANCHOR_VPIVOT, ANCHOR_HPIVOT);
        }
        return;
    }

    const float c = state.rotation[0];
    const float s = state.rotation[1];
    OriginRestore restore(state);
    for (const Part& part : m_parts)
    {
        state.originX = static_cast<float>(part.sprite->getPivotX());
        state.originY = static_cast<float>(part.sprite->getPivotY());
        // Each offset is turned by the usual rotation, with c and s used as cosine and sine, about
        // the composite's pivot.
        part.sprite->draw(device, x + c * part.x - s * part.y, y + s * part.x + c * part.y, part.sprite->getWidth(),
                          part.sprite->getHeight(), ANCHOR_VPIVOT, ANCHOR_HPIVOT);
    }
}

} // namespace game
