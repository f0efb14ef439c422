// Fuzz target: the game's chunk-file reader over the whole input, first as a
// generic walk into nested chunks, then as a language file (language list,
// every language, "ALL"), checking that no read leaves its chunk.
#include <game/ChunkReader.h>
#include <game/TextGroup.h>
#include <game/TextGroupSet.h>
#include <lang/Throwable.h>
#include <lang/debugPrint.h>

#include <cstddef>
#include <cstdint>

namespace
{

const int MAX_DEPTH = 4;
// Each load rereads the file, so long language lists are loaded only in part.
const int MAX_LOADS = 8;

void discard(void*, const char*)
{
}

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkScope(game::ChunkReader& file, int size)
{
    check(file.position() >= 0 && file.position() <= size);
    check(file.remaining() >= 0);
}

void walk(game::ChunkReader& file, int size, int depth)
{
    game::ChunkReader::Chunk chunk;
    while (file.nextChunk(chunk))
    {
        check(chunk.begin <= chunk.end && chunk.end <= size);
        file.enterChunk(chunk);
        checkScope(file, size);
        check(file.position() + file.remaining() == chunk.end);
        if (file.hasString())
            file.readUTF();
        if (depth < MAX_DEPTH)
            walk(file, size, depth + 1);
        checkScope(file, size);
        file.leaveChunk();
        file.skipChunk(chunk);
        checkScope(file, size);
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
    lang::setDebugSink(discard, nullptr);
    int length = static_cast<int>(size);
    try
    {
        game::ChunkReader file(data, length, "fuzz");
        try
        {
            if (file.isContainer())
                walk(file, length, 0);
        }
        catch (const lang::Throwable&)
        {
        }
        checkScope(file, length);
        file.rewind();
        check(file.depth() == 0);
        readAsLanguageFile(file);
    }
    catch (const lang::Throwable&)
    {
    }
    return 0;
}
