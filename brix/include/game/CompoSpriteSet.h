// A composite sprite set: the composite sprites of one "COMP" chunk file, their
// parts resolved by sprite name when the file is read.
#ifndef GAME_COMPOSPRITESET_H
#define GAME_COMPOSPRITESET_H

#include <game/CompoSprite.h>
#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace game
{

class ChunkReader;
class SpriteProvider;

// File layout: a "BRIX" container (there is no older layout) with "COMP"
// chunks of {i16 version 1 or 2, i16 count, count records of {name, i16 part
// count, parts of {sprite name, i16 x, i16 y}, and in version 2 an i16 extra
// count with extras of {string, i16, i16}, read and dropped}}. Each payload is
// read by its counts, and the next chunk header right after its last record
// (the chunk's size only skips other chunks); after a chunk of another
// version, right after the version. A later record replaces a composite of
// the same name.
class CompoSpriteSet : public lang::Object
{
public:
    // Reads the file, asking the provider for every part's sprite. A file
    // without the magic fails with "Malformed BRIX file: {0}" (io::IOException),
    // an unknown sprite with "Sprite \"{0}\" not loaded while loading {1}"
    // (lang::Exception); every failure leaves no set.
    CompoSpriteSet(SpriteProvider* provider, const lang::String& path);
    // The same from a file already in memory.
    CompoSpriteSet(SpriteProvider* provider, ChunkReader& file);
    ~CompoSpriteSet() override;

    const lang::Hashtable<lang::String, lang::Ptr<CompoSprite>>& getCompoSprites() const { return m_compoSprites; }
    // The composite of that name, or null.
    CompoSprite* getCompoSprite(const lang::String& name) const;

private:
    lang::Hashtable<lang::String, lang::Ptr<CompoSprite>> m_compoSprites;

    void read(SpriteProvider* provider, ChunkReader& file);
    void readPayload(SpriteProvider* provider, ChunkReader& file, int version);
};

} // namespace game

#endif
