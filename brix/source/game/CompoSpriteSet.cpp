// Composite sprite sets from "COMP" chunk files.
#include <game/ChunkReader.h>
#include <game/CompoSpriteSet.h>
#include <game/SpriteProvider.h>
#include <io/IOException.h>
#include <lang/Exception.h>

namespace game
{

namespace
{

// Tag handed to readChunks to pick the chunks that the lambda reads.
const uint32_t COMP = ChunkReader::tag("COMP");

} // namespace

// Opens the file itself; the reader is a local and goes away when the constructor returns.
CompoSpriteSet::CompoSpriteSet(SpriteProvider* provider, const lang::String& path)
{
    ChunkReader file(path);
    read(provider, file);
}

// Reads from a reader the caller owns and keeps after construction.
CompoSpriteSet::CompoSpriteSet(SpriteProvider* provider, ChunkReader& file)
{
    read(provider, file);
}

CompoSpriteSet::~CompoSpriteSet()
{
}

void CompoSpriteSet::read(SpriteProvider* provider, ChunkReader& file)
{
    if (!file.isContainer())
        throw io::IOException(lang::Format("Malformed BRIX file: {0}", file.name()));
    file.readChunks(COMP,
                    [&]
                    {
                        int version = file.readShort();
                        // A chunk with any other version is passed over without reading its
                        // payload, so it adds no sprites instead of failing the load.
                        if (version == 1 || version == 2)
                            readPayload(provider, file, version);
                    });
}

// Layout: a short sprite count, then per sprite a UTF name, a short part count and, per part, a
// UTF sprite name with short x and y. Version 2 then has a list of UTF-plus-two-shorts entries,
// read only to step past them.
void CompoSpriteSet::readPayload(SpriteProvider* provider, ChunkReader& file, int version)
{
    int count = file.readShort();
    for (int i = 0; i < count; ++i)
    {
        lang::Ptr<CompoSprite> compoSprite = new CompoSprite;
        lang::String name = file.readUTF();
        int partCount = file.readShort();
        for (int j = 0; j < partCount; ++j)
        {
            lang::String spriteName = file.readUTF();
            // Parts are resolved through the provider while loading, so the sprites they name must
            // already be loaded; one missing sprite aborts the whole read.
            Sprite* sprite = provider->getSprite(spriteName);
            if (!sprite)
                throw lang::Exception(
                    lang::Format("Sprite \"{0}\" not loaded while loading {1}", spriteName, file.name()));
            int x = file.readShort();
            int y = file.readShort();
            compoSprite->addPart(spriteName, sprite, x, y);
        }
        if (version == 2)
        {
            int extraCount = file.readShort();
            for (int j = 0; j < extraCount; ++j)
            {
                file.readUTF();
                file.readShort();
                file.readShort();
            }
        }
        // A repeated name replaces the earlier composite sprite.
        m_compoSprites[name] = compoSprite;
    }
}

CompoSprite* CompoSpriteSet::getCompoSprite(const lang::String& name) const
{
    const lang::Ptr<CompoSprite>* compoSprite = m_compoSprites.find(name);
    // Null for unknown names; the set keeps ownership.
    return compoSprite ? compoSprite->get() : nullptr;
}

} // namespace game
