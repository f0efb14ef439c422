// A sprite sheet: one image and its named sprites, read from a "SPRT" chunk
// file (or the older layout without the magic) or built on an image in memory.
#ifndef GAME_SPRITESHEET_H
#define GAME_SPRITESHEET_H

#include <game/Sprite.h>
#include <gr/Image.h>
#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace gr
{
class Context;
}

namespace game
{

class ChunkReader;

// File layout: in a "BRIX" container, "SPRT" chunks of {u16 version 1, image
// name, i16 count, count records of {name, i16 x, y, width, height, pivot x,
// pivot y}}; the older layout is that payload without the version, from
// offset 0. The image name is relative to the sheet file's folder. Each
// payload is read by its count, and the next chunk header right after its
// last record (the chunk's size only skips other chunks); after a chunk of
// another version, right after the version. A later "SPRT" chunk replaces
// the image; a later record replaces a sprite of the same name.
class SpriteSheet : public lang::Object
{
public:
    // Reads the sheet file and loads its image through the device. Failures
    // (file, data, image) propagate and leave no sheet.
    SpriteSheet(gr::Context* device, const lang::String& path);
    // The same from a file already in memory; images are found beside file.name().
    SpriteSheet(gr::Context* device, ChunkReader& file);
    // A sheet on an existing image, with no sprites.
    explicit SpriteSheet(gr::Image* image);
    ~SpriteSheet() override;

    // Adds, or replaces, the sprite name with pivot x 0.
    Sprite* addSprite(const lang::String& name, int x, int y, int width, int height, int pivotY);

    gr::Image* getImage() const { return m_image.get(); }
    const lang::Hashtable<lang::String, lang::Ptr<Sprite>>& getSprites() const { return m_sprites; }
    // The sprite of that name, or null.
    Sprite* getSprite(const lang::String& name) const;

private:
    lang::Ptr<gr::Image> m_image;
    lang::Hashtable<lang::String, lang::Ptr<Sprite>> m_sprites;

    void read(gr::Context* device, ChunkReader& file);
    void readPayload(gr::Context* device, ChunkReader& file);
};

} // namespace game

#endif
