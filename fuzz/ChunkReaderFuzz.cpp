// Fuzz target: the game's chunk-file reader over the whole input, first as a
// generic walk over its chunks, then as a language file (language list,
// every language, "ALL"), checking that no read leaves the file.
#include "silenceDebugOutput.h"

#include <game/ChunkReader.h>
#include <game/TextGroup.h>
#include <game/TextGroupSet.h>
#include <lang/Throwable.h>

#include <cstddef>
#include <cstdint>

namespace
{

// Each load rereads the file, so long language lists are loaded only in part.
const int MAX_LOADS = 8;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkInside(game::ChunkReader& file, int size)
{
    check(file.position() >= 0 && file.position() <= size);
    check(file.remaining() >= 0 && file.position() + file.remaining() == size);
}

// Every other chunk is read as a string, its next header following that
// string as readers read on after a chunk's last field; the rest are skipped.
void walk(game::ChunkReader& file, int size)
{
    game::ChunkReader::Chunk chunk;
    bool readIt = false;
    while (file.nextChunk(chunk))
    {
        check(chunk.begin <= chunk.end && chunk.end <= size);
        checkInside(file, size);
        readIt = !readIt;
        if (readIt)
        {
            try
            {
                file.readUTF();
            }
            catch (const lang::Throwable&)
            {
                file.skipChunk(chunk);
            }
        }
        else
        {
            file.skipChunk(chunk);
        }
        checkInside(file, size);
    }
}

void readAsLanguageFile(game::ChunkReader& file)
{
    game::TextGroupSet set("fuzz");
    set.readLanguages(file);
    lang::Array<lang::String> languages = set.getLanguages();
    for (int i = 0; i < languages.size() && i < MAX_LOADS; ++i)
    {
        try
        {
            game::TextGroup* group = set.loadLanguage(languages[i], file);
            if (group)
            {
                check(set.getTextGroup(languages[i]) == group);
                int held = group->size();
                group->getString("no such id");
                check(group->size() == held);
            }
        }
        catch (const lang::Throwable&)
        {
        }
    }
    if (languages.size() <= MAX_LOADS)
        set.loadLanguage("ALL", file);
    set.releaseLanguage("ALL");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceDebugOutput();
    int length = static_cast<int>(size);
    try
    {
        game::ChunkReader file(data, length, "fuzz");
        try
        {
            if (file.isContainer())
                walk(file, length);
        }
        catch (const lang::Throwable&)
        {
        }
        checkInside(file, length);
        file.rewind();
        readAsLanguageFile(file);
    }
    catch (const lang::Throwable&)
    {
    }
    return 0;
}
