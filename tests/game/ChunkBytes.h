// Test helper: builds chunk files byte by byte (big-endian), the language
// file in both layouts; support/TempDir.h holds the files to read them from.
#ifndef TESTS_GAME_CHUNKBYTES_H
#define TESTS_GAME_CHUNKBYTES_H

#include "support/TempDir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace chunkbytes
{

typedef std::vector<std::string> Strings;

inline std::string u8(unsigned v)
{
    return std::string(1, static_cast<char>(v & 0xFF));
}

inline std::string u16(unsigned v)
{
    return u8(v >> 8) + u8(v);
}

inline std::string u32(uint32_t v)
{
    return u16(v >> 16) + u16(v & 0xFFFF);
}

// A chunk-file string: i16 byte count, then the bytes.
inline std::string str(const std::string& s)
{
    return u16(static_cast<unsigned>(s.size())) + s;
}

inline std::string strs(const Strings& list)
{
    std::string out;
    for (const std::string& s : list)
        out += str(s);
    return out;
}

// {id, size, payload} with the true size, or a given one.
inline std::string chunk(const std::string& id, const std::string& payload)
{
    return id + u32(static_cast<uint32_t>(payload.size())) + payload;
}

inline std::string chunkSized(const std::string& id, uint32_t size, const std::string& payload)
{
    return id + u32(size) + payload;
}

// "BRIX", the total size (bytes after it, unless given) and the chunks.
inline std::string container(const std::string& chunks)
{
    return "BRIX" + u32(static_cast<uint32_t>(chunks.size())) + chunks;
}

inline std::string containerSized(uint32_t size, const std::string& chunks)
{
    return "BRIX" + u32(size) + chunks;
}

inline std::string ldat(const Strings& languages)
{
    return chunk("LDAT", u16(static_cast<unsigned>(languages.size())) + strs(languages));
}

inline std::string lids(const Strings& ids)
{
    return chunk("LIDS", u16(static_cast<unsigned>(ids.size())) + strs(ids));
}

inline std::string txgp(const Strings& texts)
{
    return chunk("TXGP", strs(texts));
}

inline std::string textChunk(const std::string& subChunks, unsigned version = 1)
{
    return chunk("TEXT", u16(version) + subChunks);
}

// The language file as the tools write it: LDAT, LIDS, then one TXGP per language.
inline std::string languageFile(const Strings& languages, const Strings& ids, const std::vector<Strings>& texts)
{
    std::string sub = ldat(languages) + lids(ids);
    for (const Strings& t : texts)
        sub += txgp(t);
    return container(textChunk(sub));
}

// The older layout: lead byte, language block, text ids, one offset per
// language (counted from the end of its own entry) and the texts. gap bytes
// of filler stand between the table and the first language's texts, so that
// a reader that ignores the offsets goes wrong.
inline std::string olderFile(const Strings& languages, const Strings& ids, const std::vector<Strings>& texts,
                             int gap = 0)
{
    std::string block = u8(static_cast<unsigned>(languages.size())) + strs(languages);
    std::string out = u8(0x01) + u32(static_cast<uint32_t>(block.size())) + block;
    out += u16(static_cast<unsigned>(ids.size())) + strs(ids);
    std::string body = std::string(static_cast<size_t>(gap), '\x7F');
    std::vector<size_t> starts;
    for (const Strings& t : texts)
    {
        starts.push_back(body.size());
        body += strs(t);
    }
    size_t tableSize = 4 * texts.size();
    for (size_t i = 0; i < texts.size(); ++i)
    {
        size_t endOfEntry = 4 * (i + 1);
        out += u32(static_cast<uint32_t>(tableSize - endOfEntry + starts[i]));
    }
    return out + body;
}

} // namespace chunkbytes

#endif
