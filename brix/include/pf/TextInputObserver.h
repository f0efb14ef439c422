// Receives what happens to a text input: each typed character is offered
// first (and may be refused), then every change of the text is reported.
#ifndef PF_TEXTINPUTOBSERVER_H
#define PF_TEXTINPUTOBSERVER_H

#include <lang/String.h>

namespace pf
{

class TextInputObserver
{
public:
    virtual ~TextInputObserver() {}
    // candidate is the text as it would be with the character appended; code
    // is the typed character's code point. True accepts the character.
    virtual bool characterTyped(const lang::String& candidate, unsigned code) = 0;
    virtual void textChanged(const lang::String& text) = 0;
};

} // namespace pf

#endif
