// Scope guard that ends the device's scene, also when the frame throws.
#ifndef GR_SCENESCOPE_H
#define GR_SCENESCOPE_H

#include <lang/Object.h>
#include <lang/Ptr.h>

namespace gr
{

class Context;

class SceneScope
{
public:
    // The caller has called context->beginScene(). The scope holds a
    // reference to the device (when the device is reference counted) until
    // its destructor has called endScene().
    explicit SceneScope(Context* context);

    // A failure of endScene() is passed on, except while another exception
    // is already leaving the scope, when it is dropped in favour of that one.
    ~SceneScope() noexcept(false);

    SceneScope(const SceneScope&) = delete;
    SceneScope& operator=(const SceneScope&) = delete;

private:
    Context* m_context;
    lang::Ptr<lang::Object> m_reference;
    int m_exceptions;
};

} // namespace gr

#endif
