// Ending the scene on scope exit.
#include <gr/SceneScope.h>

#include <gr/Context.h>

#include <exception>

namespace gr
{

// Devices derive from Context and lang::Object; the reference goes through the
// object side because the interface itself carries no count.
SceneScope::SceneScope(Context* context) :
    m_context(context), m_reference(dynamic_cast<lang::Object*>(context)), m_exceptions(std::uncaught_exceptions())
{
}

SceneScope::~SceneScope() noexcept(false)
{
    if (!m_context)
        return;
    if (std::uncaught_exceptions() > m_exceptions)
    {
        try
        {
            m_context->endScene();
        }
        catch (...)
        {
        }
        return;
    }
    m_context->endScene();
}

} // namespace gr
