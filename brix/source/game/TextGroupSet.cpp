// Language files: the language list and the texts of each language, from the
// "TEXT" chunk layout or from the older layout without the magic.
#include <game/ChunkReader.h>
#include <game/TextGroupSet.h>
#include <io/IOException.h>
#include <lang/Exception.h>

namespace game
{

namespace
{

const uint32_t TEXT = ChunkReader::tag("TEXT");
const uint32_t LDAT = ChunkReader::tag("LDAT");
const uint32_t LIDS = ChunkReader::tag("LIDS");
const uint32_t TXGP = ChunkReader::tag("TXGP");

const int TEXT_VERSION = 1;

const char* const ALL = "ALL";

// count strings; a negative count reads none.
lang::Array<lang::String> readStrings(ChunkReader& file, int count)
{
    lang::Array<lang::String> strings;
    for (int i = 0; i < count; ++i)
        strings.add(file.readUTF());
    return strings;
}

// Moves to the sub-chunks of the first "TEXT" chunk of version 1, skipping
// other chunks; false at the end of the file. A "TEXT" chunk of another
// version is read no further than its version: what follows is taken as
// further chunks, so one it holds is found too.
bool findTextChunk(ChunkReader& file)
{
    ChunkReader::Chunk chunk;
    while (file.nextChunk(chunk))
    {
        if (chunk.id != TEXT)
            file.skipChunk(chunk);
        else if (file.readUnsignedShort() == TEXT_VERSION)
            return true;
    }
    return false;
}

} // namespace

TextGroupSet::TextGroupSet(const lang::String& path) : m_path(path)
{
}

TextGroupSet::~TextGroupSet()
{
}

void TextGroupSet::readLanguages()
{
    ChunkReader file(m_path);
    readLanguages(file);
}

void TextGroupSet::readLanguages(ChunkReader& file)
{
    lang::Array<lang::String> languages;
    if (file.isContainer())
    {
        // The sub-chunks run to the end of the file, whatever size the
        // "TEXT" chunk declares; a later "LDAT" replaces an earlier one.
        if (findTextChunk(file))
        {
            ChunkReader::Chunk sub;
            while (file.nextChunk(sub))
            {
                if (sub.id == LDAT)
                {
                    int count = file.readShort();
                    languages = readStrings(file, count);
                }
                else
                {
                    file.skipChunk(sub);
                }
            }
        }
    }
    else
    {
        // The block length only serves to skip the list when loading texts.
        file.readUnsignedByte();
        file.readUnsignedInt();
        int count = file.readByte();
        languages = readStrings(file, count);
    }
    m_languages = languages;
}

TextGroup* TextGroupSet::loadLanguage(const lang::String& language)
{
    return load(language, nullptr);
}

TextGroup* TextGroupSet::loadLanguage(const lang::String& language, ChunkReader& file)
{
    return load(language, &file);
}

TextGroup* TextGroupSet::load(const lang::String& language, ChunkReader* file)
{
    if (language != ALL)
        return loadOne(language, file);

    // Each language is loaded by name, so an entry that is itself "ALL" is
    // loaded like any other instead of starting the whole list again.
    for (int i = 0; i < m_languages.size(); ++i)
        loadOne(m_languages[i], file);
    if (m_languages.isEmpty())
        return nullptr;
    const lang::Ptr<TextGroup>* first = m_groups.find(m_languages[0]);
    return first ? first->get() : nullptr;
}

TextGroup* TextGroupSet::loadOne(const lang::String& language, ChunkReader* file)
{
    int position = m_languages.indexOf(language);
    if (position < 0)
        throw lang::Exception(lang::Format(
            "Trying to load TextGroup for language not present in data file. Language: \"{0}\"", language));

    lang::Ptr<TextGroup> group;
    if (file)
    {
        file->rewind();
        group = readGroup(*file, position);
    }
    else
    {
        ChunkReader opened(m_path);
        group = readGroup(opened, position);
    }
    if (!group)
        return nullptr;
    m_groups[language] = group;
    return group.get();
}

lang::Ptr<TextGroup> TextGroupSet::readGroup(ChunkReader& file, int position) const
{
    return file.isContainer() ? readContainerGroup(file, position) : readOlderGroup(file, position);
}

lang::Ptr<TextGroup> TextGroupSet::readContainerGroup(ChunkReader& file, int position) const
{
    if (!findTextChunk(file))
        return nullptr;

    lang::Array<lang::String> ids;
    int groupsSeen = 0;
    ChunkReader::Chunk sub;
    while (file.nextChunk(sub))
    {
        if (sub.id == LIDS)
        {
            int count = file.readShort();
            ids = readStrings(file, count);
        }
        else if (sub.id == TXGP)
        {
            if (ids.isEmpty())
                throw io::IOException(lang::Format("Missing LIDS chunk before TXGP chunk in file {0}", file.name()));
            if (groupsSeen == position)
            {
                lang::Ptr<TextGroup> group = new TextGroup;
                for (int i = 0; i < ids.size(); ++i)
                    group->setString(ids[i], file.readUTF());
                return group;
            }
            file.skipChunk(sub);
            ++groupsSeen;
        }
        else
        {
            file.skipChunk(sub);
        }
    }
    return nullptr;
}

lang::Ptr<TextGroup> TextGroupSet::readOlderGroup(ChunkReader& file, int position) const
{
    file.readUnsignedByte();
    file.skip(file.readUnsignedInt());
    int count = file.readShort();
    lang::Array<lang::String> ids = readStrings(file, count);
    // Each offset counts from the end of its own table entry.
    file.skip(4u * static_cast<uint32_t>(position));
    file.skip(file.readUnsignedInt());
    lang::Ptr<TextGroup> group = new TextGroup;
    for (int i = 0; i < ids.size(); ++i)
        group->setString(ids[i], file.readUTF());
    return group;
}

void TextGroupSet::releaseLanguage(const lang::String& language)
{
    if (language == ALL)
    {
        m_groups.clear();
        return;
    }
    if (m_languages.indexOf(language) < 0)
        throw lang::Exception(lang::Format(
            "Trying to release TextGroup for language not present in data file. Language: \"{0}\"", language));
    m_groups.remove(language);
}

TextGroup* TextGroupSet::getTextGroup(const lang::String& language)
{
    const lang::Ptr<TextGroup>* group = m_groups.find(language);
    if (group && *group)
        return group->get();
    if (m_languages.indexOf(language) >= 0)
        throw lang::Exception(
            lang::Format("Trying to get TextGroup for language which is not loaded. Language: \"{0}\"", language));
    throw lang::Exception(
        lang::Format("Trying to get TextGroup for language not present in data file. Language: \"{0}\"", language));
}

} // namespace game
