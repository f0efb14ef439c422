// Name-keyed caches of one device's textures, cube textures and particle systems.
#include <hgr/DefaultResourceManager.h>

#include <gr/Context.h>
#include <gr/CubeTexture.h>
#include <gr/Shader.h>
#include <gr/Texture.h>
#include <hgr/ParticleSystem.h>
#include <io/PathName.h>

namespace hgr
{

DefaultResourceManager::DefaultResourceManager(gr::Context* device) :
    m_contextReference(dynamic_cast<lang::Object*>(device)), m_context(device)
{
}

DefaultResourceManager::~DefaultResourceManager()
{
    // Everything cached was made by the device and must go before it does.
    m_textures.clear();
    m_cubeTextures.clear();
    m_particleSystems.clear();
}

gr::Shader* DefaultResourceManager::getShader(const lang::String& name, int flags)
{
    // Shaders are not cached here; each call asks the device again.
    return m_context->createShader(name, flags);
}

// With a base directory set and a name longer than four characters, the last four characters are
// dropped and the directory is prepended with no separator added. For example, "wall.png" under
// "tex/" becomes "tex/wall". Otherwise the name is used as it is.
lang::String DefaultResourceManager::textureFileName(const lang::String& name) const
{
    if (!m_baseDirectory.isEmpty() && name.length() > 4)
        return m_baseDirectory + name.substring(0, name.length() - 4);
    return name;
}

gr::Texture* DefaultResourceManager::getTexture(const lang::String& name)
{
    // Looking up an unknown name inserts an empty entry. After a failed load that entry stays
    // empty, so a later call with the same name tries the load again.
    TextureResource& entry = m_textures[name];
    if (entry.texture)
        return entry.texture.get();
    try
    {
        entry.texture = m_context->loadTexture(textureFileName(name));
        return entry.texture.get();
    }
    catch (...)
    {
    }
    // The entry of the base name may insert and so move entries: entry is not used after this.
    TextureResource& retry = m_textures[io::PathName(name).getBaseName()];
    if (!retry.texture)
    {
        // The file name is recorded only the first time, so every later name that shares this base
        // name loads the file first recorded.
        if (retry.fileName.isEmpty())
            retry.fileName = name;
        retry.texture = m_context->loadTexture(textureFileName(retry.fileName));
    }
    return retry.texture.get();
}

gr::CubeTexture* DefaultResourceManager::getCubeTexture(const lang::String& name)
{
    lang::Ptr<gr::CubeTexture>& entry = m_cubeTextures[name];
    if (!entry)
        entry = m_context->loadCubeTexture(name);
    return entry.get();
}

ParticleSystem* DefaultResourceManager::getParticleSystem(const lang::String& name, const lang::String& texturePath,
                                                          const lang::String& shaderPath)
{
    const lang::String key = io::PathName(name).getBaseName();
    // Systems are keyed by base name. The first request stores the new system and returns that
    // stored prototype, while later requests return a fresh copy made by ParticleSystem's copy
    // constructor.
    const lang::Ptr<ParticleSystem>* cached = m_particleSystems.find(key);
    if (cached && *cached)
        return new ParticleSystem(**cached);
    lang::Ptr<ParticleSystem> prototype = new ParticleSystem(m_context, name, this, texturePath, shaderPath);
    m_particleSystems[key] = prototype;
    return prototype.get();
}

} // namespace hgr
