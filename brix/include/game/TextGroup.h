// The texts of one language of a language file, by text id.
#ifndef GAME_TEXTGROUP_H
#define GAME_TEXTGROUP_H

#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/String.h>

namespace game
{

class TextGroup : public lang::Object
{
public:
    TextGroup();
    ~TextGroup() override;

    // The text of id; an id the group does not hold comes back as itself, so
    // a missing text shows its id on screen. A lookup never changes the group.
    lang::String getString(const lang::String& id) const;

    // Stores text as the text of id, replacing an earlier one.
    void setString(const lang::String& id, const lang::String& text);

    bool hasString(const lang::String& id) const { return m_texts.containsKey(id); }

    // Number of ids held.
    int size() const { return m_texts.size(); }

private:
    lang::Hashtable<lang::String, lang::String> m_texts;
};

} // namespace game

#endif
