// Scope guard that ends a pass of an effect, also when drawing throws.
#ifndef GR_SHADERPASSSCOPE_H
#define GR_SHADERPASSSCOPE_H

#include <gr/Shader.h>

#include <exception>

namespace gr
{

class ShaderPassScope
{
public:
    // The caller has called shader->beginPass(); the destructor calls endPass().
    explicit ShaderPassScope(Shader* shader) : m_shader(shader), m_exceptions(std::uncaught_exceptions()) {}

    // A failure of endPass() is passed on, except while another exception is
    // already leaving the scope, when it is dropped in favour of that one.
    ~ShaderPassScope() noexcept(false)
    {
        if (!m_shader)
            return;
        if (std::uncaught_exceptions() > m_exceptions)
        {
            try
            {
                m_shader->endPass();
            }
            catch (...)
            {
            }
            return;
        }
        m_shader->endPass();
    }

    ShaderPassScope(const ShaderPassScope&) = delete;
    ShaderPassScope& operator=(const ShaderPassScope&) = delete;

private:
    Shader* m_shader;
    int m_exceptions;
};

} // namespace gr

#endif
