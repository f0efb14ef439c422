// The theme entries: "setTheme" reads the theme's table from "blockTable"
// into the scene's layers; the sprite, colour and drawing entries call the
// scene's themes.
#include "GameLua.h"

#include "scene/SceneThemes.h"

namespace
{

// Reads theme[key]'s r, g and b numbers into the array the themes hand out, so later reads of the
// same getter see the new colour.
void colourOf(const lua::LuaTable& theme, const char* key, float out[3])
{
    lua::LuaTable colour = theme.getTable(key);
    out[0] = colour.getNumber("r");
    out[1] = colour.getNumber("g");
    out[2] = colour.getNumber("b");
}

} // namespace

void GameLua::setTheme(const lang::String& name)
{
    // blocks.lua is loaded into "blockTable" only when that global is not yet a table; later calls
    // reuse the table already held.
    if (!isTable("blockTable"))
        loadLuaFile(getString("scriptPath") + "/blocks.lua", "blockTable");
    lua::LuaTable theme = getTable("blockTable").getTable("themes").getTable(name);
    colourOf(theme, "color", m_themes->getSkyColour());
    colourOf(theme, "groundColor", m_themes->getGroundColour());

    // Old layers go before the new theme's are added, so switching themes does not stack one
    // theme's layers on another's.
    m_themes->clearLayers();

    if (theme.isTable("bgLayers"))
    {
        lua::LuaTable entries = theme.getTable("bgLayers");
        // Entries are read from index 1 up to the first that is not a table, so a gap ends the
        // list: with tables at 1, 2 and 4, only two layers are added.
        for (int i = 1; entries.isTable(i); ++i)
        {
            lua::LuaTable entry = entries.getTable(i);
            ThemeLayer layer;
            // A "rect" entry becomes a plain colour layer; its sprite fields keep ThemeLayer's
            // defaults.
            if (entry.isTable("rect"))
            {
                lua::LuaTable rect = entry.getTable("rect");
                layer.hasRectangle = true;
                layer.setRectangleColour(rect.getNumber("r"), rect.getNumber("g"), rect.getNumber("b"),
                                         rect.getNumber("a"));
            }
            else
            {
                // firstName and spriteName come from positions 1 and 2; parallax and scale default
                // to 1, tiled to true and anchorX to 4 when their positions are absent, and the
                // named "v" gives the speed, 0 when absent.
                layer.firstName = entry.getString(1);
                layer.spriteName = entry.getString(2);
                layer.parallax = entry.getNumberOr(3, 1);
                layer.scale = entry.getNumberOr(4, 1);
                layer.tiled = entry.getBooleanOr(5, true);
                layer.anchorX = entry.getNumberOr(6, 4);
                layer.speed = entry.getNumberOr("v", 0);
            }
            m_themes->addBackground(layer);
        }
    }

    if (theme.isTable("fgLayers"))
    {
        lua::LuaTable entries = theme.getTable("fgLayers");
        for (int i = 1; entries.isTable(i); ++i)
        {
            lua::LuaTable entry = entries.getTable(i);
            ThemeLayer layer;
            layer.firstName = entry.getString(1);
            layer.spriteName = entry.getString(2);
            layer.parallax = entry.getNumberOr(3, 1);
            layer.scale = entry.getNumberOr(4, 1);
            // Only a boolean true makes a water layer; a missing key or any non-boolean value
            // leaves it off.
            layer.water = entry.isBoolean("water") && entry.getBoolean("water");
            layer.speed = entry.getNumberOr("v", 0);
            layer.wobble = entry.getNumberOr("scaleWobbleY", 0);
            m_themes->addForeground(layer);
        }
    }
}

void GameLua::drawBackgroundNative()
{
    const float* sky = m_themes->getSkyColour();
    // The clear colour is set from the theme's sky colour on every background draw, before its
    // layers are drawn.
    setBGColor(sky[0], sky[1], sky[2]);
    m_themes->drawBackground(m_elapsedTime, m_simulationScale);
}

void GameLua::drawForegroundNative()
{
    lua::LuaTable objects = getTable("objects");
    const bool hasWater = objects.isNumber("waterLevel");
    // The water level is passed by address only when objects.waterLevel is a number, and null
    // otherwise; the local outlives the call that reads it.
    const float waterLevel = hasWater ? objects.getNumber("waterLevel") : 0;
    m_themes->drawForeground(m_elapsedTime, m_simulationScale, hasWater ? &waterLevel : nullptr);
}

void GameLua::drawLayer(float number)
{
    // The clear colour is set back to the sky colour only when the themes' drawLayer returns true.
    if (m_themes->drawLayer(number, m_simulationScale))
    {
        const float* sky = m_themes->getSkyColour();
        setBGColor(sky[0], sky[1], sky[2]);
    }
}
