// A named technique of an effect: its passes in file order.
#ifndef GR_GL_TECHNIQUE_H
#define GR_GL_TECHNIQUE_H

#include <gr/gl/GL_Pass.h>
#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace gr
{

class GL_Technique : public lang::Object
{
public:
    explicit GL_Technique(const lang::String& name) : m_name(name) {}

    const lang::String& getName() const { return m_name; }
    // Appends at the end, so a pass's index is the order of the addPass calls; the same pass added
    // twice is kept twice.
    void addPass(const lang::Ptr<GL_Pass>& pass) { m_passes.add(pass); }
    int getPassCount() const { return m_passes.size(); }
    // The index runs from 0 to getPassCount() - 1; the returned plain pointer relies on this
    // technique's array still holding the pass.
    GL_Pass* getPass(int index) const { return m_passes[index].get(); }

private:
    lang::String m_name;
    lang::Array<lang::Ptr<GL_Pass>> m_passes;
};

} // namespace gr

#endif
