// Scope guard that ends drawing with an effect, also when drawing throws.
#ifndef GR_SHADERSCOPE_H
#define GR_SHADERSCOPE_H

#include <gr/Shader.h>

#include <exception>

namespace gr
{

class ShaderScope
{
public:
    // The caller has called shader->begin(); the destructor calls end().
    explicit ShaderScope(Shader* shader) : m_shader(shader), m_exceptions(std::uncaught_exceptions()) {}

    // A failure of end() is passed on, except while another exception is
    // already leaving the scope, when it is dropped in favour of that one.
    ~ShaderScope() noexcept(false)
    {
        if (!m_shader)
            return;
        if (std::uncaught_exceptions() > m_exceptions)
        {
            try
            {
                m_shader->end();
            }
            catch (...)
            {
            }
            return;
        }
        m_shader->end();
    }

    ShaderScope(const ShaderScope&) = delete;
    ShaderScope& operator=(const ShaderScope&) = delete;

private:
    Shader* m_shader;
    int m_exceptions;
};

} // namespace gr

#endif
