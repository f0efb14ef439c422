// Scope guard that puts the render state's translation and scale back as it
// found them, also when drawing throws: for drawing that changes the
// transform for a while (items at their own scale, dots shrinking into the
// distance) and must leave the caller's transform as it was.
#ifndef GR_TRANSFORMSCOPE_H
#define GR_TRANSFORMSCOPE_H

#include <gr/RenderState.h>

namespace gr
{

class TransformScope
{
public:
    // Keeps the translation and scale of state, which must outlive the scope.
    explicit TransformScope(RenderState& state) :
        m_state(state), m_translationX(state.translationX), m_translationY(state.translationY), m_scaleX(state.scaleX),
        m_scaleY(state.scaleY)
    {
    }

    // Restores the four values; the rest of the state stays as drawing left it.
    ~TransformScope()
    {
        m_state.translationX = m_translationX;
        m_state.translationY = m_translationY;
        m_state.scaleX = m_scaleX;
        m_state.scaleY = m_scaleY;
    }

    TransformScope(const TransformScope&) = delete;
    TransformScope& operator=(const TransformScope&) = delete;

    // The values kept, for drawing relative to them.
    float getTranslationX() const { return m_translationX; }
    float getTranslationY() const { return m_translationY; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

private:
    RenderState& m_state;
    float m_translationX;
    float m_translationY;
    float m_scaleX;
    float m_scaleY;
};

} // namespace gr

#endif
