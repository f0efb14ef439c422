// The platform side of a text input: the text typed so far, kept as UTF-8,
// and the observer that may refuse characters and hears of every change.
#ifndef PF_TEXTINPUTIMPL_H
#define PF_TEXTINPUTIMPL_H

#include <lang/Object.h>
#include <lang/String.h>

namespace pf
{

class TextInputObserver;

class TextInputImpl : public lang::Object
{
public:
    // What a typed character did to the input.
    enum CharacterResult
    {
        CHARACTER_HANDLED = 0,
        // Line feed, carriage return or escape: the input is finished.
        CHARACTER_ENDS_INPUT = 1
    };

    TextInputImpl();

    const lang::String& getText() const { return m_text; }
    void setText(const lang::String& text) { m_text = text; }

    TextInputObserver* getObserver() const { return m_observer; }
    void setObserver(TextInputObserver* observer) { m_observer = observer; }

    // Backspace (8) removes the last whole character; 10, 13 and 27 end the
    // input without telling the observer; any other code point is appended
    // as UTF-8 once the observer accepts it. Code 0, UTF-16 surrogates and
    // values past U+10FFFF are not characters and are dropped.
    CharacterResult onCharacter(unsigned code);

    // The byte length of text without its last character: the lead byte of
    // a well-formed UTF-8 sequence and its continuation bytes go together,
    // any other byte goes alone. 0 for an empty text.
    static int lengthWithoutLastCharacter(const lang::String& text);

private:
    lang::String m_text;
    TextInputObserver* m_observer;
};

} // namespace pf

#endif
