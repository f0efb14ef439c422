// A theme's layer (a tiled image that scrolls with parallax, or a coloured
// rectangle over the screen) and the extra sprites the scripts put in it.
#ifndef COMMON_SCENE_THEMELAYER_H
#define COMMON_SCENE_THEMELAYER_H

#include <game/SpriteReference.h>
#include <lang/Array.h>
#include <lang/String.h>
#include <lang/toInt32.h>

#include <cstdint>

struct ThemeSprite
{
    // Held across frames (a sheet may be released under it); null when no
    // sprite has the name.
    game::SpriteReference sprite;
    float x = 0;
    float y = 0;
    // Horizontal drift per second.
    float speed = 0;
    float scaleX = 1;
    float scaleY = 1;
    // Radians.
    float angle = 0;
    lang::String name;
};

struct ThemeLayer
{
    // Components 0..255, kept as the low bytes of their whole parts.
    void setRectangleColour(float red, float green, float blue, float alpha)
    {
        const float components[4] = {red, green, blue, alpha};
        for (int i = 0; i < 4; ++i)
            rectangleColour[i] = static_cast<uint8_t>(lang::clampToInt32(components[i]) & 0xFF);
    }

    // Kept from the theme entry; not drawn.
    lang::String firstName;
    lang::String spriteName;
    float height = 0;
    float width = 0;
    float pivotX = 0;
    float pivotY = 0;
    float parallax = 1;
    float scale = 1;
    // Horizontal shift; only "drawLayer" changes it.
    float phase = 0;
    bool tiled = true;
    bool water = false;
    bool hasRectangle = false;
    // Red, green, blue, alpha.
    uint8_t rectangleColour[4] = {255, 255, 255, 255};
    // Horizontal drift per second.
    float speed = 0;
    float wobble = 0;
    // Where an untiled tile stands.
    float anchorX = 4;
    float offsetY = 0;
    lang::Array<ThemeSprite> sprites;
};

#endif
