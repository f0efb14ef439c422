// Themes: the layers a level's theme builds, the extra sprites the scripts
// put in them, their drift, and the drawing of the sky, the background and
// foreground layers, the ground and the water.
#include "GameLua.h"

#include "ThemeLayer.h"

#include <game/Resources.h>
#include <game/Sprite.h>
#include <gr/Context.h>
#include <gr/RenderState.h>
#include <lang/toInt32.h>

#include <cmath>
#include <cstdint>

namespace
{

// Sky, ground and water colour components are 0..255 as the theme gives them.
const float WATER_RED = 110.0f / 255.0f;
const float WATER_GREEN = 160.0f / 255.0f;
const float WATER_BLUE = 172.0f / 255.0f;
const float WATER_ALPHA = 0.99f;

// No screen holds more tiles than this; a smaller step is a broken layer.
const long long MAX_TILES = 1 << 16;

// Clamps to a 32-bit integer and keeps the low 8 bits, so colours wrap rather than saturate: 256
// becomes 0 and 257 becomes 1.
uint8_t lowByte(float value)
{
    return static_cast<uint8_t>(lang::clampToInt32(value) & 0xFF);
}

// Components are stored as given, 0..255. drawGround divides the ground colour by 255 when it uses
// it.
void colourOf(const lua::LuaTable& theme, const char* key, float out[3])
{
    lua::LuaTable colour = theme.getTable(key);
    out[0] = colour.getNumber("r");
    out[1] = colour.getNumber("g");
    out[2] = colour.getNumber("b");
}

// Draws the named tile at x = start, start + step, ... while x < limit. A step
// below one pixel, or a start or limit that is not finite, would never end.
void drawTiles(game::Resources* resources, const lang::String& name, double start, double step, double limit)
{
    // The !(step >= 1) form also rejects a NaN step.
    if (!(step >= 1) || !std::isfinite(start) || !std::isfinite(limit))
        return;
    // At most 65536 tiles are drawn. Each x is computed from i rather than accumulated, so
    // rounding does not build up. For example, start −30, step 64 and limit 500 give x = −30, 34,
    // …, 482, which is 9 tiles.
    for (long long i = 0; i < MAX_TILES; ++i)
    {
        const double x = start + static_cast<double>(i) * step;
        if (!(x < limit))
            break;
        resources->drawSprite(name, static_cast<float>(x), 0, 4, 3);
    }
}

double truncatedOf(double value)
{
    // Truncates toward zero, so −3.7 becomes −3 and 3.7 becomes 3.
    return std::trunc(value);
}

} // namespace

void GameLua::setTheme(const lang::String& name)
{
    // blocks.lua is loaded into blockTable only on the first call. Later themes reuse the loaded
    // table.
    if (!isTable("blockTable"))
        loadLuaFile(getString("scriptPath") + "/blocks.lua", "blockTable");
    lua::LuaTable theme = getTable("blockTable").getTable("themes").getTable(name);
    colourOf(theme, "color", m_skyColour);
    colourOf(theme, "groundColor", m_groundColour);

    // Both lists are rebuilt. Sprites the scripts added to the old layers go with them.
    m_backgroundLayers->clear();
    m_foregroundLayers->clear();

    if (theme.isTable("bgLayers"))
    {
        lua::LuaTable entries = theme.getTable("bgLayers");
        // Entries are read from index 1 up to the first index that does not hold a table.
        for (int i = 1; entries.isTable(i); ++i)
        {
            lua::LuaTable entry = entries.getTable(i);
            ThemeLayer layer;
            // A background entry is either a full-screen colour rectangle or a sprite layer, never
            // both. A rectangle layer leaves the sprite fields at their defaults.
            if (entry.isTable("rect"))
            {
                lua::LuaTable rect = entry.getTable("rect");
                layer.hasRectangle = true;
                layer.rectangleColour[0] = lowByte(rect.getNumber("r"));
                layer.rectangleColour[1] = lowByte(rect.getNumber("g"));
                layer.rectangleColour[2] = lowByte(rect.getNumber("b"));
                layer.rectangleColour[3] = lowByte(rect.getNumber("a"));
            }
            else
            {
                // Positional fields: 1 first name, 2 sprite name, 3 parallax (default 1), 4 scale
                // (1), 5 tiled (true) and 6 anchorX (4). The named field v is the drift speed (0).
                layer.firstName = entry.getString(1);
                layer.spriteName = entry.getString(2);
                layer.width = static_cast<float>(m_resources->getSpriteWidth(layer.spriteName));
                layer.pivotX = static_cast<float>(m_resources->getSpritePivotX(layer.spriteName));
                layer.parallax = entry.getNumberOr(3, 1);
                layer.scale = entry.getNumberOr(4, 1);
                layer.tiled = entry.getBooleanOr(5, true);
                layer.anchorX = entry.getNumberOr(6, 4);
                layer.speed = entry.getNumberOr("v", 0);
            }
            m_backgroundLayers->add(layer);
        }
    }

    if (theme.isTable("fgLayers"))
    {
        lua::LuaTable entries = theme.getTable("fgLayers");
        for (int i = 1; entries.isTable(i); ++i)
        {
            lua::LuaTable entry = entries.getTable(i);
            ThemeLayer layer;
            // Foreground entries are always sprite layers. They also record height and pivotY,
            // which groundTop reads from the first one.
            layer.firstName = entry.getString(1);
            layer.spriteName = entry.getString(2);
            layer.width = static_cast<float>(m_resources->getSpriteWidth(layer.spriteName));
            layer.height = static_cast<float>(m_resources->getSpriteHeight(layer.spriteName));
            layer.pivotX = static_cast<float>(m_resources->getSpritePivotX(layer.spriteName));
            layer.pivotY = static_cast<float>(m_resources->getSpritePivotY(layer.spriteName));
            layer.parallax = entry.getNumberOr(3, 1);
            layer.scale = entry.getNumberOr(4, 1);
            // The flag is set only when water is an actual boolean true. Any other type counts as
            // false.
            layer.water = entry.isBoolean("water") && entry.getBoolean("water");
            layer.speed = entry.getNumberOr("v", 0);
            layer.wobble = entry.getNumberOr("scaleWobbleY", 0);
            m_foregroundLayers->add(layer);
        }
    }
}

GameLua::ThemeLayer* GameLua::backgroundLayer(float number)
{
    // Negative and NaN numbers are refused. A fractional number is truncated, so 1.7 with three
    // layers gives layer 1.
    if (!(number >= 0) || number >= static_cast<float>(m_backgroundLayers->size()))
        return nullptr;
    return &(*m_backgroundLayers)[static_cast<int>(number)];
}

GameLua::ThemeLayer* GameLua::foregroundLayer(float number)
{
    if (!(number >= 0) || number >= static_cast<float>(m_foregroundLayers->size()))
        return nullptr;
    return &(*m_foregroundLayers)[static_cast<int>(number)];
}

GameLua::ThemeLayer* GameLua::anyLayer(float number, bool* background)
{
    const float backgrounds = static_cast<float>(m_backgroundLayers->size());
    *background = number < backgrounds;
    if (*background)
        return backgroundLayer(number);
    return foregroundLayer(std::trunc(number) - backgrounds);
}

void GameLua::createThemeSprite(const lang::String& name, const lang::String& spriteName, float x, float y, float speed,
                                float scaleX, float scaleY, float angle, float layer)
{
    // Sprites can be created only in background layers, although removal and modification accept
    // any layer number.
    ThemeLayer* target = backgroundLayer(layer);
    if (!target)
        return;
    ThemeSprite sprite;
    sprite.sprite = m_resources->getSprite(spriteName);
    sprite.x = x;
    sprite.y = y;
    sprite.speed = speed;
    sprite.scaleX = scaleX;
    sprite.scaleY = scaleY;
    sprite.angle = angle;
    sprite.name = name;
    // Duplicate names are accepted. Removal and modification act on the first sprite with the
    // name.
    target->sprites.add(sprite);
}

void GameLua::removeThemeSprite(const lang::String& name, float layer)
{
    bool background = false;
    ThemeLayer* target = anyLayer(layer, &background);
    if (!target)
        return;
    for (int i = 0; i < target->sprites.size(); ++i)
    {
        if (target->sprites[i].name == name)
        {
            // Only the first match is removed, and the loop stops at once so the shifted indices
            // are never visited.
            target->sprites.remove(i);
            return;
        }
    }
}

void GameLua::modifyThemeSprite(const lang::String& name, float x, float y, float scaleX, float scaleY, float angle,
                                float layer)
{
    bool background = false;
    ThemeLayer* target = anyLayer(layer, &background);
    if (!target)
        return;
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

void GameLua::setThemeRectColour(float layer, float red, float green, float blue, float alpha)
{
    ThemeLayer* target = backgroundLayer(layer);
    if (!target)
        return;
    // An alpha byte of 0 makes drawBackgroundNative skip the rectangle layer.
    target->rectangleColour[0] = lowByte(red);
    target->rectangleColour[1] = lowByte(green);
    target->rectangleColour[2] = lowByte(blue);
    target->rectangleColour[3] = lowByte(alpha);
}

void GameLua::setThemeForegroundOffsetY(float layer, float offset)
{
    // The offset is added before the division by scale in drawForegroundNative.
    if (ThemeLayer* target = foregroundLayer(layer))
        target->offsetY = offset;
}

void GameLua::moveThemeSprites(float dt)
{
    // Only sprites in background layers drift. Sprites with speed 0 stay put.
    const float screenWidth = static_cast<float>(m_context->getWidth());
    for (ThemeLayer& layer : *m_backgroundLayers)
    {
        for (ThemeSprite& sprite : layer.sprites)
        {
            if (sprite.speed == 0)
                continue;
            const float pivotX = sprite.sprite ? static_cast<float>(sprite.sprite->getPivotX()) : 0;
            const float spriteWidth = sprite.sprite ? static_cast<float>(sprite.sprite->getWidth()) : 0;
            // The sprite's left edge in drawing units. It is measured before this frame's move, so
            // a wrap happens the frame after the edge crosses a limit.
            const float edge = sprite.x * m_simulationScale - pivotX * sprite.scaleX;
            // The right limit is the screen width at the smallest world scale, in world units,
            // offset by the layer's anchor.
            const float rightLimit = screenWidth / m_minWorldScale / layer.width * layer.width + layer.anchorX;
            // The left limit is half the layer's scaled width left of the anchor, less 1.1 times
            // the sprite's scaled width.
            const float leftLimit =
                layer.anchorX - layer.scale * layer.width * 0.5f - sprite.scaleX * spriteWidth * 1.1f;
            sprite.x += sprite.speed * dt;
            // A sprite wraps only when it is moving toward the limit it passed. The new x is
            // converted back by dividing by the simulation scale. For example, pivot 10, scaleX 1,
            // rightLimit 500 and simulation scale 20 give x = 25.5.
            if (edge < leftLimit && sprite.speed < 0)
                sprite.x = (pivotX * sprite.scaleX + rightLimit) / m_simulationScale;
            else if (edge > rightLimit && sprite.speed > 0)
                sprite.x = (leftLimit + pivotX * sprite.scaleX) / m_simulationScale;
        }
    }
}

void GameLua::drawLayerSprites(const ThemeLayer& layer, float translationX)
{
    gr::RenderState& rs = m_context->getRenderState();
    for (const ThemeSprite& sprite : layer.sprites)
    {
        // A sprite scaled to nothing is not drawn (and is not divided by).
        if (!sprite.sprite || sprite.scaleX == 0 || sprite.scaleY == 0)
            continue;
        // Translations and positions are divided by the sprite's own scale, the same factor its
        // render scale is multiplied by.
        rs.scaleX = m_worldScale * sprite.scaleX;
        rs.scaleY = m_worldScale * sprite.scaleY;
        rs.translationX = translationX / sprite.scaleX;
        rs.translationY = -m_topLeftY / sprite.scaleY;
        rs.originX = static_cast<float>(sprite.sprite->getPivotX());
        rs.originY = static_cast<float>(sprite.sprite->getPivotY());
        rs.setRotation(sprite.angle);
        sprite.sprite->draw(m_context, m_simulationScale * sprite.x / sprite.scaleX,
                            m_simulationScale * sprite.y / sprite.scaleY, static_cast<float>(sprite.sprite->getWidth()),
                            static_cast<float>(sprite.sprite->getHeight()), 4, 3);
    }
}

void GameLua::drawBackgroundNative()
{
    // The sky components are passed through in their 0..255 range.
    setBGColor(m_skyColour[0], m_skyColour[1], m_skyColour[2]);
    gr::RenderState& rs = m_context->getRenderState();
    rs.translationX = -m_topLeftX;
    rs.translationY = -m_topLeftY;
    const float screenWidth = static_cast<float>(m_context->getWidth());
    const float screenHeight = static_cast<float>(m_context->getHeight());

    for (const ThemeLayer& layer : *m_backgroundLayers)
    {
        // drawLayerSprites leaves the last sprite's angle in the render state, so rotation is
        // reset for each layer.
        rs.setRotation(0);
        const uint8_t alpha = layer.rectangleColour[3];
        if (layer.hasRectangle)
        {
            // A non-transparent rectangle covers the whole screen in screen units, at scale 1 with
            // no translation.
            if (alpha == 0)
                continue;
            rs.scaleX = rs.scaleY = 1;
            rs.translationX = rs.translationY = 0;
            drawRect(layer.rectangleColour[0] / 255.0f, layer.rectangleColour[1] / 255.0f,
                     layer.rectangleColour[2] / 255.0f, alpha / 255.0f, 0, 0, screenWidth, screenHeight, false);
            continue;
        }

        const float s = layer.scale;
        const float p = layer.parallax;
        const float w = layer.width;
        rs.scaleX = rs.scaleY = s * m_worldScale;
        const float A = layerOffset(layer);
        // This is the screen width in layer units plus the pivot. Tiles are drawn while their x
        // stays below it.
        const float limit = screenWidth / s / m_worldScale + layer.pivotX;
        // A sprite layer's alpha comes from its rectangle colour byte. It is set back to 1 after
        // the layer is drawn.
        if (alpha != 255)
            rs.alpha = alpha / 255.0f;
        rs.translationY = -m_topLeftY / s;
        if (layer.tiled)
        {
            // The integer part of start positions the tiles and the fraction goes into the
            // translation. With A = 31, s = 2 and w = 64, start is −79.5: tiles start at −79 with
            // a translation of −0.5.
            const float start = -(A + s * w) / s;
            rs.translationX = start - std::trunc(start);
            drawTiles(m_resources, layer.spriteName, truncatedOf(start), w, limit);
        }
        else
        {
            rs.translationX = layer.anchorX - std::trunc(layer.anchorX);
            // An untiled layer is one sprite at its anchor, shifted by the camera times parallax
            // over scale.
            m_resources->drawSprite(layer.spriteName, layer.anchorX - m_topLeftX * p / s, 0, 4, 3);
        }
        // Extra sprites move with the camera times the layer's parallax.
        drawLayerSprites(layer, -m_topLeftX * p);
        if (alpha != 255)
            rs.alpha = 1;
    }
}

// Returns the horizontal offset into one scaled tile width. For example, topLeftX 100, parallax
// 0.5, scale 1 and width 64 with no drift give fmod(50, 64) = 50.
float GameLua::layerOffset(const ThemeLayer& layer) const
{
    const float s = layer.scale;
    const float p = layer.parallax;
    const float w = layer.width;
    // The layer's own drift, wrapped to one tile width in world units.
    float drift = 0;
    // A layer with no phase and no speed skips the fmod entirely. A drifting layer wraps at s·w/p,
    // which is one tile once multiplied by p.
    if (layer.phase != 0 || layer.speed != 0)
        drift = std::fmod(layer.phase + layer.speed * m_elapsedTime, s * w / p);
    return std::fmod((m_topLeftX + drift) * p, s * w);
}

float GameLua::groundTop() const
{
    // With no foreground layers the ground starts at the top of the screen.
    if (m_foregroundLayers->isEmpty())
        return 0;
    const ThemeLayer& first = (*m_foregroundLayers)[0];
    // Uses the first foreground layer's height below its pivot. Height 100, pivotY 40, scale 1,
    // topLeftY −200 and world scale 0.5 give a top of 130.
    const float k = static_cast<float>(lang::clampToInt32(first.height - first.pivotY));
    return std::floor(-(m_topLeftY - first.scale * k) * m_worldScale);
}

void GameLua::drawGround(float top)
{
    // The colour is converted from 0..255. The rectangle runs one row past the screen's height.
    drawRect(m_groundColour[0] / 255.0f, m_groundColour[1] / 255.0f, m_groundColour[2] / 255.0f, 1, 0, top,
             static_cast<float>(m_context->getWidth()), static_cast<float>(m_context->getHeight() + 1), false);
}

void GameLua::drawForegroundNative()
{
    const float top = groundTop();
    drawGround(top);
    lua::LuaTable objects = getTable("objects");
    // Water layers are drawn only when objects.waterLevel is a number. That level also lifts them.
    const bool hasWater = objects.isNumber("waterLevel");
    const float waterLevel = hasWater ? objects.getNumber("waterLevel") : 0;
    const float screenWidth = static_cast<float>(m_context->getWidth());
    gr::RenderState& rs = m_context->getRenderState();
    bool waterDrawn = false;

    for (const ThemeLayer& layer : *m_foregroundLayers)
    {
        if (layer.water && !hasWater)
            continue;
        const float s = layer.scale;
        const float w = layer.width;
        rs.scaleX = rs.scaleY = s * m_worldScale;
        const float A = layerOffset(layer);
        const float limit = screenWidth / s / m_worldScale + layer.pivotX;
        rs.translationY = (layer.offsetY - m_topLeftY) / s;
        if (layer.water)
        {
            // The water is raised by the level in simulation units. Its vertical scale wobbles by
            // sin(time)·wobble, so wobble 0.1 at scale 1 swings between 0.9 and 1.1.
            rs.translationY -= m_simulationScale * waterLevel / s;
            rs.scaleX = m_worldScale * s;
            rs.scaleY = m_worldScale * (s + std::sin(m_elapsedTime) * layer.wobble);
            waterDrawn = true;
        }
        const float start = -(A + s * w) / s;
        rs.translationX = start - std::trunc(start);
        // Unlike the background pass, the step here is the truncated tile width.
        drawTiles(m_resources, layer.spriteName, truncatedOf(start), truncatedOf(w), limit);
    }

    // One tinted rectangle covers everything from the ground top down, drawn once after all layers
    // if any water layer was drawn.
    if (waterDrawn)
        drawRect(WATER_RED, WATER_GREEN, WATER_BLUE, WATER_ALPHA, 0, top, screenWidth,
                 static_cast<float>(m_context->getHeight() + 1), false);
}

void GameLua::drawLayer(float number)
{
    bool background = false;
    // Draws one layer by a number that runs across both lists.
    ThemeLayer* layer = anyLayer(number, &background);
    if (!layer)
        return;
    gr::RenderState& rs = m_context->getRenderState();
    const float screenWidth = static_cast<float>(m_context->getWidth());
    const float s = layer->scale;
    const float p = layer->parallax;
    const float w = layer->width;
    const float limit = screenWidth / s / m_worldScale + layer->pivotX;

    if (background)
    {
        setBGColor(m_skyColour[0], m_skyColour[1], m_skyColour[2]);
        rs.setRotation(0);
        rs.scaleX = rs.scaleY = s * m_worldScale;
        // The wrapped phase is written back into the layer. Backgrounds wrap at s·w and
        // foregrounds at s·w/p.
        if (layer->phase != 0)
            layer->phase = std::fmod(layer->phase, s * w);
        rs.translationX = 0;
        rs.translationY = -m_topLeftY / s;
        // Here the background start is floored and the translation is zero, and no parallax is
        // applied.
        const float start = std::floor(-(std::fmod(layer->phase + m_topLeftX, s * w) + s * w) / s);
        drawTiles(m_resources, layer->spriteName, start, w, limit);
    }
    else
    {
        // The ground is drawn first, beneath the foreground layer.
        drawGround(groundTop());
        rs.scaleX = rs.scaleY = s * m_worldScale;
        if (layer->phase != 0)
            layer->phase = std::fmod(layer->phase, s * w / p);
        const float start = -(std::fmod(p * (layer->phase + m_topLeftX), s * w) + s * w) / s;
        rs.translationX = start - std::trunc(start);
        rs.translationY = -m_topLeftY / s;
        drawTiles(m_resources, layer->spriteName, truncatedOf(start), truncatedOf(w), limit);
    }
    // Extra sprites follow the camera without parallax, unlike in drawBackgroundNative.
    drawLayerSprites(*layer, -m_topLeftX);
}
