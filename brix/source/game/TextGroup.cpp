// The texts of one language, by text id.
#include <game/TextGroup.h>

namespace game
{

TextGroup::TextGroup()
{
}

TextGroup::~TextGroup()
{
}

lang::String TextGroup::getString(const lang::String& id) const
{
    const lang::String* text = m_texts.find(id);
    return text ? *text : id;
}

void TextGroup::setString(const lang::String& id, const lang::String& text)
{
    m_texts[id] = text;
}

} // namespace game
