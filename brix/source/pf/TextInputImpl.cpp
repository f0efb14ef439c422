// The text of a text input and what each typed character does to it.
#include <pf/TextInputImpl.h>
#include <pf/TextInputObserver.h>

#include <lang/UTFConverter.h>

namespace pf
{

namespace
{

// The codes that onCharacter treats as keys rather than text; the switch tests them before the
// character check, so none of them is ever appended.
const unsigned CODE_BACKSPACE = 8;
const unsigned CODE_LINE_FEED = 10;
const unsigned CODE_CARRIAGE_RETURN = 13;
const unsigned CODE_ESCAPE = 27;

// Unicode scalar values other than 0: the surrogate range U+D800..U+DFFF and anything past
// U+10FFFF are refused.
bool isCharacter(unsigned code)
{
    return code != 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

TextInputImpl::TextInputImpl() : m_observer(nullptr)
{
}

int TextInputImpl::lengthWithoutLastCharacter(const lang::String& text)
{
    const int length = text.length();
    if (length == 0)
        return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
    int start = length - 1;
    // Steps back over at most three continuation bytes to a lead byte; for "aé" (61 C3 A9) start
    // goes from 2 to 1 and stops on C3.
    while (start > 0 && length - start < 4 && isContinuation(bytes[start]))
        --start;
    // Well-formed means the shortest form of a character: the converter turns
    // down overlong forms, and surrogates and values past U+10FFFF are no
    // characters.
    lang::UTFConverter utf8(lang::UTFConverter::KIND_UTF8);
    int used = 0;
    int code = 0;
    if (utf8.decode(bytes + start, bytes + length, used, code) && used == length - start &&
        isCharacter(static_cast<unsigned>(code)))
        return start;
    // A tail that does not decode as exactly one whole character loses a single byte, so repeated
    // backspaces still empty any text.
    return length - 1;
}

TextInputImpl::CharacterResult TextInputImpl::onCharacter(unsigned code)
{
    switch (code)
    {
    case CODE_BACKSPACE:
        if (!m_text.isEmpty())
        {
            m_text.resize(lengthWithoutLastCharacter(m_text));
            if (m_observer)
                m_observer->textChanged(m_text);
        }
        return CHARACTER_HANDLED;
    case CODE_LINE_FEED:
    case CODE_CARRIAGE_RETURN:
    case CODE_ESCAPE:
        return CHARACTER_ENDS_INPUT;
    default:
        break;
    }

    if (!isCharacter(code))
        return CHARACTER_HANDLED;
    // Five bytes so that the terminator fits after a four-byte sequence.
    char encoded[5] = {0, 0, 0, 0, 0};
    int written = 0;
    lang::UTFConverter utf8(lang::UTFConverter::KIND_UTF8);
    if (!utf8.encode(encoded, encoded + 4, written, static_cast<int>(code)) || written == 0)
        return CHARACTER_HANDLED;
    encoded[written] = 0;

    lang::String candidate = m_text;
    candidate.append(encoded);
    // The observer sees the text as it would be and can refuse the character by returning false;
    // then nothing changes and textChanged is not called.
    if (m_observer && !m_observer->characterTyped(candidate, code))
        return CHARACTER_HANDLED;
    m_text.append(encoded);
    if (m_observer)
        m_observer->textChanged(m_text);
    return CHARACTER_HANDLED;
}

} // namespace pf
