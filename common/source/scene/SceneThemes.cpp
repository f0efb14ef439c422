// The theme's layers: how they are measured and found, the scripts' changes
// to their sprites, the sprites' drift, and the drawing of the sky's layers,
// the ground, the foreground layers and the water through the view.
#include "SceneThemes.h"

#include "SceneView.h"
#include "drawRect.h"

#include <game/Resources.h>
#include <game/Sprite.h>
#include <gr/Context.h>
#include <gr/RenderState.h>
#include <lang/toInt32.h>

#include <cmath>
#include <cstdint>

namespace
{

// The water's colour over the foreground.
const float WATER_RED = 110.0f / 255.0f;
const float WATER_GREEN = 160.0f / 255.0f;
const float WATER_BLUE = 172.0f / 255.0f;
const float WATER_ALPHA = 0.99f;

// No screen holds more tiles than this; a smaller step is a broken layer.
const long long MAX_TILES = 1 << 16;

// Draws the named tile at x = start, start + step, ... while x < limit. A step
// below one pixel, or a start or limit that is not finite, would never end.
void drawTiles(game::Resources* resources, const lang::String& name, double start, double step, double limit)
{
    // The negated tests also reject NaN, so a step of 0.5 or NaN, or an infinite limit, draws
    // nothing.
    if (!(step >= 1) || !std::isfinite(start) || !std::isfinite(limit))
        return;
    for (long long i = 0; i < MAX_TILES; ++i)
    {
        const double x = start + static_cast<double>(i) * step;
        // An infinite step passes the check above but makes the first x NaN (0 * infinity); the
        // negated test ends the row there.
        if (!(x < limit))
            break;
        resources->drawSprite(name, static_cast<float>(x), 0, 4, 3);
    }
}

// Truncates toward zero rather than rounding down, so -115.5 becomes -115, the integer part whose
// remainder the callers put into translationX.
double truncatedOf(double value)
{
    return std::trunc(value);
}

// A layer number's integer part picks the layer, so numbers between -1 and 0
// name layer 0, when there is one.
ThemeLayer* layerAt(lang::Array<ThemeLayer>& layers, float number)
{
    // NaN, and numbers at or below -1, name no layer.
    if (!(number > -1))
        return nullptr;
    const int index = lang::clampToInt32(number);
    // An index past the last layer gives null.
    return index < layers.size() ? &layers[index] : nullptr;
}

} // namespace

SceneThemes::SceneThemes(gr::Context* device, game::Resources* resources, const SceneView* view) :
    m_device(device), m_resources(resources), m_view(view)
{
}

void SceneThemes::clearLayers()
{
    m_background.clear();
    m_foreground.clear();
}

void SceneThemes::addBackground(ThemeLayer layer)
{
    // Rectangle layers keep the width and pivot they came with; sprite layers are measured from
    // their sprite.
    if (!layer.hasRectangle)
    {
        layer.width = static_cast<float>(m_resources->getSpriteWidth(layer.spriteName));
        layer.pivotX = static_cast<float>(m_resources->getSpritePivotX(layer.spriteName));
    }
    m_background.add(layer);
}

void SceneThemes::addForeground(ThemeLayer layer)
{
    // Foreground layers are always measured, because groundTop reads the first one's height and
    // pivotY.
    layer.width = static_cast<float>(m_resources->getSpriteWidth(layer.spriteName));
    layer.height = static_cast<float>(m_resources->getSpriteHeight(layer.spriteName));
    layer.pivotX = static_cast<float>(m_resources->getSpritePivotX(layer.spriteName));
    layer.pivotY = static_cast<float>(m_resources->getSpritePivotY(layer.spriteName));
    m_foreground.add(layer);
}

ThemeLayer* SceneThemes::backgroundLayer(float number)
{
    return layerAt(m_background, number);
}

ThemeLayer* SceneThemes::foregroundLayer(float number)
{
    return layerAt(m_foreground, number);
}

ThemeLayer* SceneThemes::anyLayer(float number, bool* background)
{
    // Background and foreground numbers form one range. With 2 background layers, 1.7 names
    // background 1, and 2.5 names foreground trunc(2.5) - 2 = 0. A negative number counts as
    // background.
    const float backgrounds = static_cast<float>(m_background.size());
    *background = number < backgrounds;
    if (*background)
        return backgroundLayer(number);
    return foregroundLayer(std::trunc(number) - backgrounds);
}

void SceneThemes::createSprite(const lang::String& name, const lang::String& spriteName, float x, float y, float speed,
                               float scaleX, float scaleY, float angle, float layer)
{
    // Unlike removeSprite and modifySprite, this accepts only background layer numbers.
    ThemeLayer* target = backgroundLayer(layer);
    if (!target)
        return;
    ThemeSprite sprite;
    // moveSprites and drawLayerSprites both allow for a null sprite here.
    sprite.sprite = m_resources->getSprite(spriteName);
    sprite.x = x;
    sprite.y = y;
    sprite.speed = speed;
    sprite.scaleX = scaleX;
    sprite.scaleY = scaleY;
    sprite.angle = angle;
    sprite.name = name;
    target->sprites.add(sprite);
}

void SceneThemes::removeSprite(const lang::String& name, float layer)
{
    bool background = false;
    ThemeLayer* target = anyLayer(layer, &background);
    if (!target)
        return;
    // Only the first sprite with this name is removed; any duplicates stay.
    for (int i = 0; i < target->sprites.size(); ++i)
    {
        if (target->sprites[i].name == name)
        {
            target->sprites.remove(i);
            return;
        }
    }
}

void SceneThemes::modifySprite(const lang::String& name, float x, float y, float scaleX, float scaleY, float angle,
                               float layer)
{
    bool background = false;
    ThemeLayer* target = anyLayer(layer, &background);
    if (!target)
        return;
    // Only the first match is changed, and its speed is left as it was.
    for (ThemeSprite& sprite : target->sprites)
    {
        if (sprite.name == name)
        {
            sprite.x = x;
            sprite.y = y;
            sprite.scaleX = scaleX;
            sprite.scaleY = scaleY;
            sprite.angle = angle;
            return;
        }
    }
}

void SceneThemes::setRectColour(float layer, float red, float green, float blue, float alpha)
{
    if (ThemeLayer* target = backgroundLayer(layer))
        target->setRectangleColour(red, green, blue, alpha);
}

void SceneThemes::setForegroundOffsetY(float layer, float offset)
{
    if (ThemeLayer* target = foregroundLayer(layer))
        target->offsetY = offset;
}

void SceneThemes::moveSprites(float dt, float simulationScale)
{
    const float screenWidth = static_cast<float>(m_device->getWidth());
    for (ThemeLayer& layer : m_background)
    {
        for (ThemeSprite& sprite : layer.sprites)
        {
            if (sprite.speed == 0)
                continue;
            const float pivotX = sprite.sprite ? static_cast<float>(sprite.sprite->getPivotX()) : 0;
            const float spriteWidth = sprite.sprite ? static_cast<float>(sprite.sprite->getWidth()) : 0;
            // The sprite's left edge in drawing units, taken from its position before this step's
            // move.
            const float edge = sprite.x * simulationScale - pivotX * sprite.scaleX;
            // The right limit is the screen width in layer units at the smallest world scale, past
            // the anchor. A 960-pixel screen at minimum scale 0.5 gives 1920 + anchorX.
            const float rightLimit =
                screenWidth / m_view->getMinWorldScale() / layer.width * layer.width + layer.anchorX;
            // The left limit is half the scaled layer width left of the anchor, minus 1.1 times
            // the sprite's scaled width.
            const float leftLimit =
                layer.anchorX - layer.scale * layer.width * 0.5f - sprite.scaleX * spriteWidth * 1.1f;
            sprite.x += sprite.speed * dt;
            // A sprite wraps only in the direction it moves, and the wrap replaces this step's
            // move. Solving x * simulationScale - pivot * scaleX = limit for x puts its edge
            // exactly on the opposite limit.
            if (edge < leftLimit && sprite.speed < 0)
                sprite.x = (pivotX * sprite.scaleX + rightLimit) / simulationScale;
            else if (edge > rightLimit && sprite.speed > 0)
                sprite.x = (leftLimit + pivotX * sprite.scaleX) / simulationScale;
        }
    }
}

void SceneThemes::drawLayerSprites(const ThemeLayer& layer, float translationX, float simulationScale)
{
    gr::RenderState& rs = m_device->getRenderState();
    for (const ThemeSprite& sprite : layer.sprites)
    {
        // A sprite scaled to nothing is not drawn (and is not divided by).
        if (!sprite.sprite || sprite.scaleX == 0 || sprite.scaleY == 0)
            continue;
        // The translation and the position are divided by the sprite's own scale. The state's
        // scale of worldScale times that scale then restores them to the layer's offsets and
        // enlarges only the sprite.
        rs.scaleX = m_view->getWorldScale() * sprite.scaleX;
        rs.scaleY = m_view->getWorldScale() * sprite.scaleY;
        rs.translationX = translationX / sprite.scaleX;
        rs.translationY = -m_view->getTopLeftY() / sprite.scaleY;
        rs.originX = static_cast<float>(sprite.sprite->getPivotX());
        rs.originY = static_cast<float>(sprite.sprite->getPivotY());
        rs.setRotation(sprite.angle);
        sprite.sprite->draw(m_device, simulationScale * sprite.x / sprite.scaleX,
                            simulationScale * sprite.y / sprite.scaleY, static_cast<float>(sprite.sprite->getWidth()),
                            static_cast<float>(sprite.sprite->getHeight()), 4, 3);
    }
}

void SceneThemes::drawBackground(float elapsedTime, float simulationScale)
{
    gr::RenderState& rs = m_device->getRenderState();
    rs.translationX = -m_view->getTopLeftX();
    rs.translationY = -m_view->getTopLeftY();
    const float screenWidth = static_cast<float>(m_device->getWidth());
    const float screenHeight = static_cast<float>(m_device->getHeight());

    for (const ThemeLayer& layer : m_background)
    {
        rs.setRotation(0);
        // The rectangle colour's alpha also sets the transparency of a sprite layer.
        const uint8_t alpha = layer.rectangleColour[3];
        if (layer.hasRectangle)
        {
            if (alpha == 0)
                continue;
            // A rectangle layer fills the whole screen in screen space, unscaled and untranslated.
            rs.scaleX = rs.scaleY = 1;
            rs.translationX = rs.translationY = 0;
            drawRect(m_device, layer.rectangleColour[0] / 255.0f, layer.rectangleColour[1] / 255.0f,
                     layer.rectangleColour[2] / 255.0f, alpha / 255.0f, 0, 0, screenWidth, screenHeight, false);
            continue;
        }

        const float s = layer.scale;
        const float p = layer.parallax;
        const float w = layer.width;
        rs.scaleX = rs.scaleY = s * m_view->getWorldScale();
        const float A = layerOffset(layer, elapsedTime);
        // Tiles stop once they start beyond the screen's width in layer units plus the pivot.
        const float limit = screenWidth / s / m_view->getWorldScale() + layer.pivotX;
        // Alpha is changed only for a translucent layer and is set back to 1 after it.
        if (alpha != 255)
            rs.alpha = alpha / 255.0f;
        rs.translationY = -m_view->getTopLeftY() / s;
        if (layer.tiled)
        {
            // Tiles start one scaled tile left of the offset; the integer part goes into the tile
            // positions and the fraction into translationX. For example, A = 31, s = 2 and w = 100
            // give start -115.5, tiles at -115, -15, 85, ..., and translationX -0.5.
            const float start = -(A + s * w) / s;
            rs.translationX = start - std::trunc(start);
            drawTiles(m_resources, layer.spriteName, truncatedOf(start), w, limit);
        }
        else
        {
            rs.translationX = layer.anchorX - std::trunc(layer.anchorX);
            m_resources->drawSprite(layer.spriteName, layer.anchorX - m_view->getTopLeftX() * p / s, 0, 4, 3);
        }
        // The layer's sprites move by the parallax share of the view's left, not the full amount.
        drawLayerSprites(layer, -m_view->getTopLeftX() * p, simulationScale);
        if (alpha != 255)
            rs.alpha = 1;
    }
}

float SceneThemes::layerOffset(const ThemeLayer& layer, float elapsedTime) const
{
    const float s = layer.scale;
    const float p = layer.parallax;
    const float w = layer.width;
    // The layer's own drift, wrapped to one tile width in world units.
    float drift = 0;
    // With neither phase nor speed, the drift stays 0. Then s = 1, w = 200, p = 0.5 and a left of
    // 500 give fmod(250, 200) = 50. fmod keeps the sign, so a negative left gives a negative
    // offset.
    if (layer.phase != 0 || layer.speed != 0)
        drift = std::fmod(layer.phase + layer.speed * elapsedTime, s * w / p);
    return std::fmod((m_view->getTopLeftX() + drift) * p, s * w);
}

float SceneThemes::groundTop() const
{
    // With no foreground layers, the ground starts at the screen's top.
    if (m_foreground.isEmpty())
        return 0;
    const ThemeLayer& first = m_foreground[0];
    // The first foreground layer's height below its pivot, scaled, shifted by the view and floored
    // to a pixel. Height 100, pivotY 20, scale 1, top 50 and world scale 2 give floor(-(50 - 80) *
    // 2) = 60.
    const float k = static_cast<float>(lang::clampToInt32(first.height - first.pivotY));
    return std::floor(-(m_view->getTopLeftY() - first.scale * k) * m_view->getWorldScale());
}

void SceneThemes::drawGround(float top)
{
    // Opaque ground colour from top to one row past the screen's bottom, across the full width.
    drawRect(m_device, m_groundColour[0] / 255.0f, m_groundColour[1] / 255.0f, m_groundColour[2] / 255.0f, 1, 0, top,
             static_cast<float>(m_device->getWidth()), static_cast<float>(m_device->getHeight() + 1), false);
}

void SceneThemes::drawForeground(float elapsedTime, float simulationScale, const float* waterLevel)
{
    const float top = groundTop();
    drawGround(top);
    const bool hasWater = waterLevel != nullptr;
    const float screenWidth = static_cast<float>(m_device->getWidth());
    gr::RenderState& rs = m_device->getRenderState();
    bool waterDrawn = false;

    for (const ThemeLayer& layer : m_foreground)
    {
        // Water layers are drawn only when a water level is given.
        if (layer.water && !hasWater)
            continue;
        const float s = layer.scale;
        const float w = layer.width;
        rs.scaleX = rs.scaleY = s * m_view->getWorldScale();
        const float A = layerOffset(layer, elapsedTime);
        const float limit = screenWidth / s / m_view->getWorldScale() + layer.pivotX;
        rs.translationY = (layer.offsetY - m_view->getTopLeftY()) / s;
        if (layer.water)
        {
            // The water level shifts the layer by its height in drawing units over the scale. The
            // vertical scale wobbles with sin(elapsedTime) times wobble.
            rs.translationY -= simulationScale * *waterLevel / s;
            rs.scaleX = m_view->getWorldScale() * s;
            rs.scaleY = m_view->getWorldScale() * (s + std::sin(elapsedTime) * layer.wobble);
            waterDrawn = true;
        }
        const float start = -(A + s * w) / s;
        rs.translationX = start - std::trunc(start);
        // The step here is the truncated width, whereas drawBackground steps by the exact width.
        drawTiles(m_resources, layer.spriteName, truncatedOf(start), truncatedOf(w), limit);
    }

    // One tint covers everything from the ground's top down, drawn once after the loop and only if
    // a water layer was drawn.
    if (waterDrawn)
        drawRect(m_device, WATER_RED, WATER_GREEN, WATER_BLUE, WATER_ALPHA, 0, top, screenWidth,
                 static_cast<float>(m_device->getHeight() + 1), false);
}

// Returns true for a background layer, and false both for a foreground layer and for a number that
// names no layer.
bool SceneThemes::drawLayer(float number, float simulationScale)
{
    bool background = false;
    ThemeLayer* layer = anyLayer(number, &background);
    if (!layer)
        return false;
    gr::RenderState& rs = m_device->getRenderState();
    const float screenWidth = static_cast<float>(m_device->getWidth());
    const float s = layer->scale;
    const float p = layer->parallax;
    const float w = layer->width;
    const float limit = screenWidth / s / m_view->getWorldScale() + layer->pivotX;

    if (background)
    {
        rs.setRotation(0);
        rs.scaleX = rs.scaleY = s * m_view->getWorldScale();
        // The phase is wrapped to one scaled tile width and stored back, so it stays small across
        // calls.
        if (layer->phase != 0)
            layer->phase = std::fmod(layer->phase, s * w);
        rs.translationX = 0;
        rs.translationY = -m_view->getTopLeftY() / s;
        // Background layers drawn here ignore parallax and drift speed. start is floored and the
        // translation stays 0, so tiles sit on whole units.
        const float start = std::floor(-(std::fmod(layer->phase + m_view->getTopLeftX(), s * w) + s * w) / s);
        drawTiles(m_resources, layer->spriteName, start, w, limit);
    }
    else
    {
        // Each call for a foreground layer draws the ground first, over anything drawn before it.
        drawGround(groundTop());
        rs.scaleX = rs.scaleY = s * m_view->getWorldScale();
        // The foreground phase wraps at one scaled tile width divided by the parallax.
        if (layer->phase != 0)
            layer->phase = std::fmod(layer->phase, s * w / p);
        const float start = -(std::fmod(p * (layer->phase + m_view->getTopLeftX()), s * w) + s * w) / s;
        rs.translationX = start - std::trunc(start);
        rs.translationY = -m_view->getTopLeftY() / s;
        drawTiles(m_resources, layer->spriteName, truncatedOf(start), truncatedOf(w), limit);
    }
    // Sprites here follow the view's full left offset, without parallax.
    drawLayerSprites(*layer, -m_view->getTopLeftX(), simulationScale);
    return background;
}
