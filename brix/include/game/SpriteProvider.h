// How composite sprites and the game layer find sprites by name.
#ifndef GAME_SPRITEPROVIDER_H
#define GAME_SPRITEPROVIDER_H

#include <lang/String.h>

namespace game
{

class Sprite;

class SpriteProvider
{
public:
    // The sprite of that name, or null when none is known.
    virtual Sprite* getSprite(const lang::String& name) = 0;

protected:
    // Providers are not deleted through this interface.
    ~SpriteProvider() {}
};

} // namespace game

#endif
