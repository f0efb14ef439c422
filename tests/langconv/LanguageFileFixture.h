// Test helpers: a language file written byte by byte from the documented
// layout (independent of the converter's own writer), offsets of its fields
// for tests that break it, and a scratch folder.
#ifndef TESTS_LANGCONV_LANGUAGEFILEFIXTURE_H
#define TESTS_LANGCONV_LANGUAGEFILEFIXTURE_H

#include <langconv/TArrayOfByte.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace langconv_test
{

struct FixtureLanguage
{
    std::string id;
    std::vector<std::string> texts;
};

// Where the fields of a fixture file lie, for tests that break one of them.
struct FixtureLayout
{
    std::size_t ldatSize = 22; // u32 size of "LDAT"
    std::size_t lidsTag = 0;   // "LIDS"
    std::size_t lidsSize = 0;
    std::vector<std::size_t> txgpTag; // "TXGP" of each language
    std::vector<std::size_t> txgpSize;
    std::size_t lastStringLength = 0; // u16 length of the last string in the file
};

class FixtureWriter
{
public:
    void bytes(const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }
    void u16(std::uint32_t value)
    {
        out.push_back(static_cast<std::uint8_t>(value >> 8));
        out.push_back(static_cast<std::uint8_t>(value));
    }
    void u32(std::uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    void string(const std::string& text)
    {
        lastStringLength = out.size();
        u16(static_cast<std::uint32_t>(text.size()));
        bytes(text);
    }
    static std::uint32_t stringBytes(const std::vector<std::string>& texts)
    {
        std::uint32_t total = 0;
        for (const auto& text : texts)
            total += 2 + static_cast<std::uint32_t>(text.size());
        return total;
    }

    langconv::TArrayOfByte out;
    std::size_t lastStringLength = 0;
};

inline langconv::TArrayOfByte makeLanguageFile(const std::vector<FixtureLanguage>& languages,
                                               const std::vector<std::string>& ids, FixtureLayout* layout = nullptr)
{
    std::vector<std::string> languageIds;
    for (const auto& language : languages)
        languageIds.push_back(language.id);

    std::uint32_t total = 30 + FixtureWriter::stringBytes(languageIds) + FixtureWriter::stringBytes(ids);
    for (const auto& language : languages)
        total += 8 + FixtureWriter::stringBytes(language.texts);

    FixtureLayout where;
    FixtureWriter w;
    w.bytes("BRIX");
    w.u32(total);
    w.bytes("TEXT");
    w.u32(total - 8);
    w.u16(1);
    w.bytes("LDAT");
    w.u32(2 + FixtureWriter::stringBytes(languageIds));
    w.u16(static_cast<std::uint32_t>(languageIds.size()));
    for (const auto& id : languageIds)
        w.string(id);
    where.lidsTag = w.out.size();
    where.lidsSize = where.lidsTag + 4;
    w.bytes("LIDS");
    w.u32(2 + FixtureWriter::stringBytes(ids));
    w.u16(static_cast<std::uint32_t>(ids.size()));
    for (const auto& id : ids)
        w.string(id);
    for (const auto& language : languages)
    {
        where.txgpTag.push_back(w.out.size());
        where.txgpSize.push_back(w.out.size() + 4);
        w.bytes("TXGP");
        w.u32(FixtureWriter::stringBytes(language.texts));
        for (const auto& text : language.texts)
            w.string(text);
    }
    where.lastStringLength = w.lastStringLength;
    if (layout)
        *layout = where;
    return w.out;
}

// Two languages whose texts hold a line feed, a backslash, "=" and
// multi-byte UTF-8, plus an empty text.
inline std::vector<std::string> fixtureIds()
{
    return {"MENU_PLAY", "MENU_QUIT", "HELP", "EMPTY"};
}

inline std::vector<FixtureLanguage> fixtureLanguages()
{
    return {
        {"en_EN", {"Play", "Quit = leave", "Line one\nLine two\\end", ""}},
        {"hu_HU", {"J\xC3\xA1t\xC3\xA9k", "Kil\xC3\xA9p\xC3\xA9s", "\xE2\x82\xAC 5 \xF0\x9F\x98\x80", "\t"}},
    };
}

inline langconv::TArrayOfByte fixtureFile(FixtureLayout* layout = nullptr)
{
    return makeLanguageFile(fixtureLanguages(), fixtureIds(), layout);
}

inline void putU32(langconv::TArrayOfByte& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

inline std::uint32_t getU32(const langconv::TArrayOfByte& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

inline langconv::TArrayOfByte toBytes(const std::string& text)
{
    return langconv::TArrayOfByte(text.begin(), text.end());
}
inline std::string toText(const langconv::TArrayOfByte& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the test.
class ScratchDir
{
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    void write(const std::string& name, const langconv::TArrayOfByte& bytes) const;
    langconv::TArrayOfByte read(const std::string& name) const;
    // Names of everything in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path m_path;
};

} // namespace langconv_test

#endif
