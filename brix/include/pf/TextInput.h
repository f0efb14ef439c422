// Keyboard text entry: typed characters go to the one current text input,
// which keeps the text and reports changes to its observer.
#ifndef PF_TEXTINPUT_H
#define PF_TEXTINPUT_H

#include <pf/TextInputImpl.h>

#include <lang/Ptr.h>

namespace pf
{

class TextInputObserver;

class TextInput : public lang::Object
{
public:
    // Empty text, no observer; not current.
    TextInput();
    // Stops being the current input if it is.
    ~TextInput() override;

    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

    lang::String getText() const;
    void setText(const lang::String& text);

    // Not owned; null for none.
    void setObserver(TextInputObserver* observer);
    TextInputObserver* getObserver() const;

    // The input that receives typed characters, null when none. Not owned.
    static TextInput* getCurrent();
    static void setCurrent(TextInput* input);

    // A typed character (a code point) for the current input; dropped when
    // no input is current. Line feed, carriage return and escape end the
    // current input.
    static void onCharacter(unsigned code);

    TextInputImpl* impl() const { return m_impl.get(); }

private:
    lang::Ptr<TextInputImpl> m_impl;
};

} // namespace pf

#endif
