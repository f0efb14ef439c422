// The interface through which shaders, textures, cube textures and particle
// systems are got by name from one rendering device, with caching; and the
// process-wide default manager.
#ifndef HGR_RESOURCEMANAGER_H
#define HGR_RESOURCEMANAGER_H

#include <lang/Object.h>
#include <lang/String.h>

namespace gr
{
class Context;
class CubeTexture;
class Shader;
class Texture;
} // namespace gr

namespace hgr
{

class ParticleSystem;

class ResourceManager : public lang::Object
{
public:
    ~ResourceManager() override;

    // A new shader; the caller holds it.
    virtual gr::Shader* getShader(const lang::String& name, int flags) = 0;
    // The cached texture of that name, loaded on first request; the manager holds it.
    virtual gr::Texture* getTexture(const lang::String& name) = 0;
    // The cached cube texture of that name; the manager holds it.
    virtual gr::CubeTexture* getCubeTexture(const lang::String& name) = 0;
    // The particle system of a description file. The first request of a
    // description loads it and returns that prototype, which the manager
    // keeps; later ones return new copies, which the caller holds.
    virtual ParticleSystem* getParticleSystem(const lang::String& name, const lang::String& texturePath,
                                              const lang::String& shaderPath) = 0;

    // The manager in the process-wide holder; when there is none, a new
    // default manager on device is created and stored there first.
    static ResourceManager* getDefault(gr::Context* device);
};

} // namespace hgr

#endif
