// Keyboard text entry and the one current text input.
#include <pf/TextInput.h>

namespace pf
{

namespace
{

// Main thread only: the window procedure types into it, the debug console
// switches it.
TextInput* currentInput = nullptr;

} // namespace

TextInput::TextInput() : m_impl(new TextInputImpl)
{
}

TextInput::~TextInput()
{
    if (currentInput == this)
        currentInput = nullptr;
}

lang::String TextInput::getText() const
{
    return m_impl->getText();
}

void TextInput::setText(const lang::String& text)
{
    m_impl->setText(text);
}

void TextInput::setObserver(TextInputObserver* observer)
{
    m_impl->setObserver(observer);
}

TextInputObserver* TextInput::getObserver() const
{
    return m_impl->getObserver();
}

TextInput* TextInput::getCurrent()
{
    return currentInput;
}

void TextInput::setCurrent(TextInput* input)
{
    currentInput = input;
}

void TextInput::onCharacter(unsigned code)
{
    TextInput* input = currentInput;
    if (!input)
        return;
    // The observer may switch the current input while it is told; an ending
    // key only ends the input it was typed into.
    if (input->m_impl->onCharacter(code) == TextInputImpl::CHARACTER_ENDS_INPUT && currentInput == input)
        currentInput = nullptr;
}

} // namespace pf
