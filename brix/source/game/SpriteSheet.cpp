// Sprite sheets from "SPRT" chunk files, the older layout, or an image in memory.
#include <game/ChunkReader.h>
#include <game/SpriteSheet.h>
#include <gr/loadImage.h>

namespace game
{

namespace
{

// Tag of the sprite sheet chunks. Only chunks whose version equals SPRT_VERSION are read.
const uint32_t SPRT = ChunkReader::tag("SPRT");
const int SPRT_VERSION = 1;

} // namespace

SpriteSheet::SpriteSheet(gr::Context* device, const lang::String& path)
{
    ChunkReader file(path);
    read(device, file);
}

SpriteSheet::SpriteSheet(gr::Context* device, ChunkReader& file)
{
    read(device, file);
}

// Wraps an image that is already loaded. It has no sprites until addSprite is called.
SpriteSheet::SpriteSheet(gr::Image* image) : m_image(image)
{
}

SpriteSheet::~SpriteSheet()
{
}

void SpriteSheet::read(gr::Context* device, ChunkReader& file)
{
    // A file that is not a chunk container is read as the older layout, with the payload starting
    // at the current position.
    if (!file.isContainer())
    {
        readPayload(device, file);
        return;
    }
    file.readChunks(SPRT,
                    [&]
                    {
                        // The version is read first, and a chunk of another version is left
                        // unread.
                        if (file.readUnsignedShort() == SPRT_VERSION)
                            readPayload(device, file);
                    });
}

void SpriteSheet::readPayload(gr::Context* device, ChunkReader& file)
{
    lang::String imageName = file.readUTF();
    // The image is loaded from a file named in the payload and placed beside this file.
    m_image = gr::loadImage(device, file.pathBeside(imageName));
    // The count is a signed short, so a negative count adds no sprites.
    int count = file.readShort();
    for (int i = 0; i < count; ++i)
    {
        lang::String name = file.readUTF();
        int x = file.readShort();
        int y = file.readShort();
        int width = file.readShort();
        int height = file.readShort();
        int pivotX = file.readShort();
        int pivotY = file.readShort();
        // A name that repeats replaces the earlier sprite under that name.
        m_sprites[name] = new Sprite(this, x, y, width, height, pivotX, pivotY);
    }
}

Sprite* SpriteSheet::addSprite(const lang::String& name, int x, int y, int width, int height, int pivotY)
{
    // Sprites added here always have a horizontal pivot of 0.
    lang::Ptr<Sprite> sprite = new Sprite(this, x, y, width, height, 0, pivotY);
    m_sprites[name] = sprite;
    return sprite.get();
}

Sprite* SpriteSheet::getSprite(const lang::String& name) const
{
    const lang::Ptr<Sprite>* sprite = m_sprites.find(name);
    // Gives null for a name that is not in the sheet.
    return sprite ? sprite->get() : nullptr;
}

} // namespace game
