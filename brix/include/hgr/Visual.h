// A scene node that can be drawn: a bounding box and the drawing operations.
#ifndef HGR_VISUAL_H
#define HGR_VISUAL_H

#include <hgr/Node.h>
#include <lang/Array.h>
#include <math/float3.h>

namespace gr
{
class Context;
class Shader;
} // namespace gr

namespace hgr
{

class Camera;

class Visual : public Node
{
public:
    // The bounding box spans +-1e10 on every axis; flags become
    // (flags AND 0xFE0F) OR 0x81.
    Visual();

    // A plain visual cannot be copied: null.
    Node* clone() const override;
    // Draws what belongs to the pass of that shader priority.
    virtual void render(gr::Context* device, const Camera& camera, int priority) = 0;
    // Appends the shaders the visual draws with.
    virtual void collectShaders(lang::Array<gr::Shader*>& shaders) = 0;
    // Advances the visual by dt seconds.
    virtual void update(float dt) = 0;

    const math::float3& getBoundsMin() const { return m_boundsMin; }
    const math::float3& getBoundsMax() const { return m_boundsMax; }

protected:
    Visual(const Visual& other);

private:
    int m_reserved;
    math::float3 m_boundsMin;
    math::float3 m_boundsMax;
};

} // namespace hgr

#endif
