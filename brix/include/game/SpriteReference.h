// A counted hold on a sprite and on the sheet that owns it, for whatever keeps
// a sprite from one frame to the next (composite parts, bodies, theme sprites,
// particles): releasing or reloading the sheet then leaves the holder drawing
// the picture it was given instead of freed memory. Taking and dropping the
// hold costs two reference counts; reading the sprite costs nothing more than
// a plain pointer.
#ifndef GAME_SPRITEREFERENCE_H
#define GAME_SPRITEREFERENCE_H

#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <lang/Ptr.h>

namespace game
{

class SpriteReference
{
public:
    SpriteReference() {}
    // Null holds nothing. A sprite without a sheet is held alone.
    SpriteReference(Sprite* sprite) : m_sprite(sprite), m_sheet(sprite ? sprite->getSheet() : nullptr) {}

    Sprite* get() const { return m_sprite.get(); }
    Sprite* operator->() const { return m_sprite.get(); }
    Sprite& operator*() const { return *m_sprite; }
    explicit operator bool() const { return m_sprite.get() != nullptr; }

private:
    // The sprite draws through its sheet's image, which the sheet owns.
    lang::Ptr<Sprite> m_sprite;
    lang::Ptr<SpriteSheet> m_sheet;
};

} // namespace game

#endif
