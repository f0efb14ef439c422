// One pass of an effect technique: a render-state block and a linked GLSL
// program. Passes of an effect's clones share the program object.
#ifndef GR_GL_PASS_H
#define GR_GL_PASS_H

#include <gr/gl/GL_Shader_Platform.h>
#include <gr/gl/GL_StateBlock.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace gr
{

class GL_Pass : public lang::Object
{
public:
    // The default render states and a new, empty program.
    explicit GL_Pass(const lang::String& name);
    // A copy of the block and the name; the program is shared.
    GL_Pass(const GL_Pass& source);

    GL_Pass& operator=(const GL_Pass&) = delete;

    const lang::String& getName() const { return m_name; }
    GL_StateBlock& stateBlock() { return m_stateBlock; }
    const GL_StateBlock& stateBlock() const { return m_stateBlock; }
    GL_Shader_Platform& program() const { return *m_program; }

    // Makes the program current and sends the block's render states that
    // differ from the shadow.
    void apply() const;

private:
    GL_StateBlock m_stateBlock;
    lang::String m_name;
    lang::Ptr<GL_Shader_Platform> m_program;
};

} // namespace gr

#endif
