// Strict parse and rebuild of the language file. The parse accepts only the
// exact layout that the build writes, so a file that parses is rebuilt to the
// same bytes.
#include <langconv/LanguageDat.h>

#include <langconv/ByteSwap.h>

#include <cstring>
#include <string>

namespace langconv
{

namespace
{

// Read cursor over the file; every read needs its bytes to be there.
class Reader
{
public:
    explicit Reader(const TArrayOfByte& bytes) : m_data(bytes.data()), m_size(bytes.size()) {}

    std::size_t position() const { return m_position; }
    std::size_t left() const { return m_size - m_position; }

    bool tag(std::array<char, 4>& out)
    {
        if (left() < 4)
            return false;
        std::memcpy(out.data(), m_data + m_position, 4);
        m_position += 4;
        return true;
    }

    bool expectTag(const char* expected, std::array<char, 4>& out)
    {
        return tag(out) && std::memcmp(out.data(), expected, 4) == 0;
    }

    bool u32(std::uint32_t& out)
    {
        if (left() < 4)
            return false;
        std::uint32_t raw;
        std::memcpy(&raw, m_data + m_position, 4);
        out = BigEndian32(raw);
        m_position += 4;
        return true;
    }

    bool u16(std::uint16_t& out)
    {
        if (left() < 2)
            return false;
        std::uint16_t raw;
        std::memcpy(&raw, m_data + m_position, 2);
        out = BigEndian16(raw);
        m_position += 2;
        return true;
    }

    bool string(Quillstorm_RWStringType& out)
    {
        std::uint16_t length;
        if (!u16(length) || left() < length)
            return false;
        out.length = length;
        out.bytes.assign(reinterpret_cast<const char*>(m_data + m_position), length);
        m_position += length;
        return true;
    }

    bool strings(std::size_t count, Quillstorm_RWStringArrayType& out)
    {
        out.clear();
        // Each string takes at least its two length bytes, so a count that
        // cannot fit fails here rather than after a huge allocation.
        if (count > left() / 2)
            return false;
        out.resize(count);
        for (auto& item : out)
            if (!string(item))
                return false;
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

// A counted string list ("LDAT" or "LIDS"): the size, the u16 count and the
// strings, which must end exactly where the size says.
bool countedChunk(Reader& in, const char* expectedTag, std::array<char, 4>& tag, std::uint32_t& size,
                  std::uint16_t& count, Quillstorm_RWStringArrayType& items)
{
    if (!in.expectTag(expectedTag, tag) || !in.u32(size))
        return false;
    const std::size_t end = in.position() + size;
    return in.u16(count) && in.strings(count, items) && in.position() == end;
}

class Writer
{
public:
    explicit Writer(std::size_t capacity) { m_bytes.reserve(capacity); }

    void raw(const void* data, std::size_t size)
    {
        const auto* begin = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), begin, begin + size);
    }
    void tag(const std::array<char, 4>& value) { raw(value.data(), 4); }
    void tag(const char* value) { raw(value, 4); }
    void u32(std::uint32_t value)
    {
        const std::uint32_t raw32 = BigEndian32(value);
        raw(&raw32, 4);
    }
    void u16(std::uint16_t value)
    {
        const std::uint16_t raw16 = BigEndian16(value);
        raw(&raw16, 2);
    }
    void string(const Quillstorm_RWStringType& value)
    {
        // The byte count written is the real one, so the length field and the
        // bytes that follow it can never disagree in the file.
        u16(static_cast<std::uint16_t>(value.bytes.size()));
        raw(value.bytes.data(), value.bytes.size());
    }
    void strings(const Quillstorm_RWStringArrayType& values)
    {
        for (const auto& value : values)
            string(value);
    }

    TArrayOfByte take() { return std::move(m_bytes); }

private:
    TArrayOfByte m_bytes;
};

std::uint64_t stringBytes(const Quillstorm_RWStringArrayType& values)
{
    std::uint64_t total = 0;
    for (const auto& value : values)
        total += 2 + value.bytes.size();
    return total;
}

} // namespace

bool ParseLanguageDat(const TArrayOfByte& bytes, Quillstorm_DAT_Type& dat, std::string* why)
{
    Quillstorm_DAT_Type parsed;
    Reader in(bytes);
    const std::size_t length = bytes.size();
    const auto refuse = [why](const std::string& reason)
    {
        if (why)
            *why = reason;
        return false;
    };

    if (!in.expectTag("BRIX", parsed.magic))
        return refuse("it does not start with BRIX");
    if (!in.u32(parsed.totalSize) || parsed.totalSize != length - 8)
        return refuse("its total size does not match its length of " + std::to_string(length) + " bytes");
    if (!in.expectTag("TEXT", parsed.textTag) || !in.u32(parsed.textSize) || parsed.textSize != length - 16)
        return refuse("its TEXT chunk is missing or of the wrong size");
    if (!in.u16(parsed.version) || parsed.version != 1)
        return refuse("its version is not 1");
    if (!countedChunk(in, "LDAT", parsed.languageTag, parsed.languageChunkSize, parsed.languageCount, parsed.languages))
        return refuse("its LDAT chunk (the languages) is missing, cut or of the wrong size");
    if (!countedChunk(in, "LIDS", parsed.idTag, parsed.idChunkSize, parsed.idCount, parsed.ids))
        return refuse("its LIDS chunk (the text ids) is missing, cut or of the wrong size");

    parsed.blocks.resize(parsed.languageCount);
    for (std::size_t i = 0; i < parsed.blocks.size(); ++i)
    {
        auto& block = parsed.blocks[i];
        const std::string which = "the TXGP block of language " + std::to_string(i + 1);
        if (!in.expectTag("TXGP", block.tag) || !in.u32(block.size))
            return refuse(which + " is missing or cut");
        const std::size_t end = in.position() + block.size;
        if (!in.strings(parsed.idCount, block.texts) || in.position() != end)
            return refuse(which + " is cut or of the wrong size");
    }
    if (in.left() != 0)
        return refuse(std::to_string(in.left()) + " bytes follow the last chunk");

    dat = std::move(parsed);
    return true;
}

TArrayOfByte BuildLanguageDat(Quillstorm_DAT_Type& dat)
{
    const std::uint64_t languageBytes = stringBytes(dat.languages);
    const std::uint64_t idBytes = stringBytes(dat.ids);
    std::uint64_t total = 30 + languageBytes + idBytes;
    for (std::size_t i = 0; i < dat.languageCount && i < dat.blocks.size(); ++i)
        total += 8 + stringBytes(dat.blocks[i].texts);

    // Sizes past 4 GB wrap like the u32 fields do; such a file does not parse
    // again, which is what the import checks before it writes anything.
    std::uint64_t capacity = 8 + total;
    for (std::size_t i = dat.languageCount; i < dat.blocks.size(); ++i)
        capacity += 8 + stringBytes(dat.blocks[i].texts);
    Writer out(static_cast<std::size_t>(capacity));

    out.tag(dat.magic);
    out.u32(static_cast<std::uint32_t>(total));
    out.tag(dat.textTag);
    out.u32(static_cast<std::uint32_t>(total - 8));
    out.u16(1);

    out.tag("LDAT");
    out.u32(static_cast<std::uint32_t>(2 + languageBytes));
    out.u16(dat.languageCount);
    out.strings(dat.languages);

    out.tag("LIDS");
    out.u32(static_cast<std::uint32_t>(2 + idBytes));
    out.u16(dat.idCount);
    out.strings(dat.ids);

    for (auto& block : dat.blocks)
    {
        block.size = static_cast<std::uint32_t>(stringBytes(block.texts));
        out.tag(block.tag);
        out.u32(block.size);
        out.strings(block.texts);
    }
    return out.take();
}

} // namespace langconv
