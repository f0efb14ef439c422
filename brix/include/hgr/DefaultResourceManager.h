// The resource manager of the engine: caches textures, cube textures and
// particle-system prototypes of one device by name.
#ifndef HGR_DEFAULTRESOURCEMANAGER_H
#define HGR_DEFAULTRESOURCEMANAGER_H

#include <hgr/ResourceManager.h>
#include <lang/Hashtable.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace gr
{
class Context;
class CubeTexture;
class Texture;
} // namespace gr

namespace hgr
{

class ParticleSystem;

// Textures are cached under the requested name. A name whose load fails
// keeps its empty entry, is tried again at its next request, and is served
// through the entry of its bare base name (no folder, no extension), which
// loads the first full name that needed it. Particle-system prototypes are
// cached by base name too, so one description name in two folders finds one
// prototype.
class DefaultResourceManager : public ResourceManager
{
public:
    class TextureResource
    {
    public:
        // Null until loaded.
        lang::Ptr<gr::Texture> texture;
        // The name to load instead of the entry's key; empty until set.
        lang::String fileName;
    };

    // Holds a reference to the device, which must also derive from lang::Object.
    explicit DefaultResourceManager(gr::Context* device);
    // Releases the cached objects before the device.
    ~DefaultResourceManager() override;

    // The device's createShader, not cached.
    gr::Shader* getShader(const lang::String& name, int flags) override;
    // Device load failures pass to the caller after the base-name retry.
    gr::Texture* getTexture(const lang::String& name) override;
    // Device failures pass to the caller (both devices have no cube textures).
    gr::CubeTexture* getCubeTexture(const lang::String& name) override;
    // Read, validation and load failures pass to the caller; nothing is cached then.
    ParticleSystem* getParticleSystem(const lang::String& name, const lang::String& texturePath,
                                      const lang::String& shaderPath) override;

    gr::Context* getContext() const { return m_context; }

private:
    lang::Ptr<lang::Object> m_contextReference;
    gr::Context* m_context;
    // Prefix of texture files; empty unless set, and nothing sets it.
    lang::String m_baseDirectory;
    lang::Hashtable<lang::String, TextureResource> m_textures;
    lang::Hashtable<lang::String, lang::Ptr<gr::CubeTexture>> m_cubeTextures;
    lang::Hashtable<lang::String, lang::Ptr<ParticleSystem>> m_particleSystems;

    lang::String textureFileName(const lang::String& name) const;

    DefaultResourceManager(const DefaultResourceManager&) = delete;
    DefaultResourceManager& operator=(const DefaultResourceManager&) = delete;
};

} // namespace hgr

#endif
