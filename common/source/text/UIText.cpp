// Placing the scripts' texts: the scales multiplied together, the font
// chosen, then either the clipped lines that meet the screen or the plain
// text through the render state.
#include "UIText.h"

#include "ClippedLine.h"

#include <game/Resources.h>
#include <game/parseAnchor.h>
#include <gr/Context.h>
#include <gr/RenderState.h>

#include <cmath>

void UIText::draw(const Text& text, const Placement& placement, Lines* lines) const
{
    if (!text.visible)
        return;
    const float sx = text.scaleX * placement.scale * placement.scaleX;
    const float sy = text.scaleY * placement.scale * placement.scaleY;
    if (m_resources->getFont(text.font))
        m_resources->useFont(text.font);
    if (text.clipped)
    {
        if (lines)
            drawLines(text, placement, sx, sy, *lines);
        return;
    }
    drawPlain(text, placement, sx, sy);
}

bool UIText::shows(const lang::String& shown, float x, float y, float scaleX, float scaleY, int vertical) const
{
    const float ascent = static_cast<float>(m_resources->getFontMaxAscending()) * scaleY;
    const float descent = static_cast<float>(m_resources->getFontMaxDescending()) * scaleY;
    const ClippedLine rows = ClippedLine::at(y, vertical, ascent, descent);
    if (!ClippedLine::meetsScreen(rows.top, rows.bottom, static_cast<float>(m_device->getHeight())))
        return false;
    const float rightEdge = x + static_cast<float>(m_resources->getStringWidth(shown, 0, shown.length())) * scaleX;
    return ClippedLine::meetsScreen(x, rightEdge, static_cast<float>(m_device->getWidth()));
}

void UIText::drawLines(const Text& text, const Placement& placement, float scaleX, float scaleY, Lines& lines) const
{
    const float s = placement.scale;
    Line line;
    for (int number = 1; lines.read(number, line); ++number)
    {
        const float x = (line.x + text.x) * s + placement.x;
        const float y = (line.y + text.y) * s + placement.y;
        int vertical = 0;
        int horizontal = 0;
        game::parseAnchor(line.horizontalAnchor.c_str(), vertical, horizontal);
        game::parseAnchor(line.verticalAnchor.c_str(), vertical, horizontal);
        const lang::String shown = m_resources->getString(line.group, line.text);
        if (shows(shown, x, y, scaleX, scaleY, vertical))
            lines.draw(number, text.x * s + placement.x, text.y * s + placement.y, scaleX, scaleY, placement.angle);
    }
}

void UIText::drawPlain(const Text& text, const Placement& placement, float scaleX, float scaleY) const
{
    // A plain text without a scale (or with a broken one) has no size to draw
    // at, nor one to divide its position by; the lines of a clipped text draw
    // themselves and take the scale as it is.
    if (scaleX == 0 || scaleY == 0 || !std::isfinite(scaleX) || !std::isfinite(scaleY))
        return;
    float x = (text.x * placement.scale + placement.x) / scaleX;
    float y = (text.y * placement.scale + placement.y) / scaleY;
    if (text.floorCoordinates)
    {
        x = std::floor(x);
        y = std::floor(y);
    }
    gr::RenderState& rs = m_device->getRenderState();
    rs.originX = text.pivoted ? text.pivotX : 0;
    rs.originY = text.pivoted ? text.pivotY : 0;
    const bool faded = text.hasAlpha && text.alpha < 1;
    if (faded)
        rs.alpha = text.alpha;
    rs.setRotation(placement.angle);
    rs.scaleX = scaleX;
    rs.scaleY = scaleY;
    int vertical = 0;
    int horizontal = 0;
    game::parseAnchor(text.horizontalAnchor.c_str(), vertical, horizontal);
    game::parseAnchor(text.verticalAnchor.c_str(), vertical, horizontal);
    m_resources->drawString(text.group, text.text, x, y, vertical, horizontal);
    if (faded)
        m_device->getRenderState().alpha = 1;
}
