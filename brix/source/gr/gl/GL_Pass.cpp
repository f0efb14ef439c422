// One pass of an effect technique.
#include <gr/gl/GL_Pass.h>

#include <gr/gl/GL_State.h>

namespace gr
{

// The program starts with no shaders or handles; apply only makes it current, and it must be
// compiled and linked before drawing reads anything from it.
GL_Pass::GL_Pass(const lang::String& name) : m_name(name), m_program(new GL_Shader_Platform)
{
}

// The copy gets the source's state block and the same program pointer, so both passes make the
// same program current.
GL_Pass::GL_Pass(const GL_Pass& source) :
    lang::Object(), m_stateBlock(source.m_stateBlock), m_name(source.m_name), m_program(source.m_program)
{
}

void GL_Pass::apply() const
{
    // The current program is what GL_Primitive::render checks and reads attribute locations from,
    // and what GL_Shader uploads parameters into after apply.
    GL_Shader_Platform::setCurrent(m_program.get());
    GL_State::applyRenderStates(m_stateBlock);
}

} // namespace gr
