// One language file: its list of languages and the languages loaded from it,
// each a game::TextGroup.
#ifndef GAME_TEXTGROUPSET_H
#define GAME_TEXTGROUPSET_H

#include <game/TextGroup.h>
#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace game
{

class ChunkReader;

// The file is a "TEXT" chunk file: a version (1), an "LDAT" sub-chunk with the
// language ids, an "LIDS" sub-chunk with the text ids and one "TXGP" sub-chunk
// of texts per language, in language order; or the older layout without the
// magic (language block, text ids, an offset table and the texts). Every
// load reopens the file; no file stays open between calls.
//
// The language name "ALL" stands for every language of the list.
class TextGroupSet : public lang::Object
{
public:
    // Stores the path; loads nothing.
    explicit TextGroupSet(const lang::String& path);
    ~TextGroupSet() override;

    // Replaces the language list with the one in the file. On failure the
    // list stays as it was.
    void readLanguages();
    // The same from a file already in memory (read from its current position).
    void readLanguages(ChunkReader& file);

    // The language ids in file order.
    const lang::Array<lang::String>& getLanguages() const { return m_languages; }

    // Loads the texts of a language of the list into a new group, stored under
    // the language (replacing one loaded before) and returned; null, with
    // nothing stored, when the file holds no texts at the language's place.
    // "ALL" loads every language of the list in order and returns the group
    // of the first (null for an empty list). A language not in the list fails
    // before the file is opened. On failure the groups stay as they were.
    TextGroup* loadLanguage(const lang::String& language);
    // The same from a file already in memory; the reader is rewound for each language.
    TextGroup* loadLanguage(const lang::String& language, ChunkReader& file);

    // Drops the group of a language of the list (one not loaded is no error);
    // "ALL" drops every group.
    void releaseLanguage(const lang::String& language);

    // The loaded group of a language; fails when the language is not in the
    // list or not loaded.
    TextGroup* getTextGroup(const lang::String& language);

    const lang::String& path() const { return m_path; }

private:
    lang::String m_path;
    lang::Array<lang::String> m_languages;
    lang::Hashtable<lang::String, lang::Ptr<TextGroup>> m_groups;

    TextGroup* load(const lang::String& language, ChunkReader* file);
    TextGroup* loadOne(const lang::String& language, ChunkReader* file);
    lang::Ptr<TextGroup> readGroup(ChunkReader& file, int position) const;
    lang::Ptr<TextGroup> readContainerGroup(ChunkReader& file, int position) const;
    lang::Ptr<TextGroup> readOlderGroup(ChunkReader& file, int position) const;
};

} // namespace game

#endif
