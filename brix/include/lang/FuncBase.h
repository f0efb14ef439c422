// Abstract bound call: thread bodies and callbacks are held through it.
#ifndef LANG_FUNCBASE_H
#define LANG_FUNCBASE_H

namespace lang
{

class FuncBase
{
public:
    // Runs the bound call.
    virtual void call() = 0;
    // A new heap copy of this callable; the caller owns it.
    virtual FuncBase* clone() const = 0;
    virtual ~FuncBase() {}
};

} // namespace lang

#endif
