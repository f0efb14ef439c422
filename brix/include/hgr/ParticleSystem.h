// A visual of particles configured by a description file: it loads the
// description with its texture and shader, keeps pools for the emissions and
// their particles, and builds camera-facing quads from the particle records.
//
// There is no emission and no update: nothing in the engine emits particles
// here, so a loaded or copied system has no active emission and render
// returns at once. Callers that fill particle records themselves take an
// emission with addEmission and build its quads with buildQuads.
#ifndef HGR_PARTICLESYSTEM_H
#define HGR_PARTICLESYSTEM_H

#include <hgr/Visual.h>
#include <lang/Array.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <math/float3.h>
#include <math/float3x3.h>

namespace gr
{
class Context;
class Primitive;
class Shader;
} // namespace gr

namespace hgr
{

class Camera;
class ResourceManager;

class ParticleSystem : public Visual
{
public:
    class Description;

    // One particle as the quad building reads it; zeroed in the pools.
    struct Particle
    {
        float angle;      // sprite roll, radians
        float elasticity; // stretch along the velocity; 0: none
        float size;
        float red, green, blue, alpha; // 0 to 1
        int frame;                     // index into the texture-frame table
        math::float3 velocity;
        math::float3 position;
        math::float3x3 orientation; // used with particleAlignedToUserNormal

        Particle();
    };

    struct Emission
    {
        float state[7];
        // At most the description's emissionMaxParticles records.
        lang::Array<Particle> particles;

        Emission();
        // Appends a zeroed record; null when the emission is full.
        Particle* addParticle();
    };

    // Loads the description file name and validates it, gets its texture and
    // shader from the manager (the default manager of the device when null)
    // and builds the pools and the start state. The texture name is taken in
    // texturePath, or in the description's folder when that is empty; the
    // shader name likewise in shaderPath. Read, validation and load failures
    // throw, as does a frame count whose grid has more frames to a side than
    // the texture has texels (io::IOException "Invalid value in \"{0}\":
    // TextureFrames={1} (a {2} x {2} grid of frames does not fit the {3} x
    // {4} texture)"), before the frame table is built.
    ParticleSystem(gr::Context* device, const lang::String& name, ResourceManager* manager,
                   const lang::String& texturePath, const lang::String& shaderPath);
    // Shares the description; new pools and a fresh start state, with the
    // original's rotation toward the user normal.
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override;

    // A new copy (the copy constructor).
    Node* clone() const override;
    // Nothing unless priority is the shader's and an emission is active. The
    // renderer kinds with a particle path (0, 4, 5) build and draw the quads;
    // the others log "Particle systems used but ParticleSystem::render() not
    // implemented on this platform!\n" and draw nothing.
    void render(gr::Context* device, const Camera& camera, int priority) override;
    void collectShaders(lang::Array<gr::Shader*>& shaders) override;
    // Advancing the particles; empty, see above.
    void update(float dt) override;

    // Fills a triangle list with one quad per particle in front of the near
    // distance, in the vertex layout of the renderer kind, and draws it with
    // the description's shader:
    // - 4: 16-bit view-space positions and 16-bit texture coordinates scaled
    //   by 4096, 4 vertices and 6 indices per quad, in a primitive of its own;
    // - 0: pre-transformed viewport pixels, colour and texture coordinates,
    //   6 vertices per quad, in a primitive of its own;
    // - 5: normalised device coordinates, colour and texture coordinates,
    //   6 vertices per quad, in the device's pooled primitive.
    // Kinds 0 and 5 draw every sprite upright in view space, rolled by its
    // angle. Other kinds do nothing.
    void buildQuads(gr::Context* device, const Camera& camera, int rendererType);

    // Takes the next emission of the pool; null when all are active.
    Emission* addEmission();
    int getEmissionCount() const { return m_activeEmissions; }
    Emission& getEmission(int index) { return m_emissions[index]; }

    const Description& getDescription() const { return *m_description; }
    // The primitive of kinds 0 and 4, null before their first quads.
    gr::Primitive* getPrimitive() const { return m_primitive.get(); }

    // Start state.
    float getTime() const { return m_time; }
    float getLastEmissionTime() const { return m_lastEmissionTime; }
    int getEmissionsStarted() const { return m_emissionsStarted; }
    float getSystemStopTime() const { return m_systemStopTime; }
    float getSystemLifetime() const { return m_systemLifetime; }
    // Turns (0, 1, 0) onto the description's particleUserNormal.
    const math::float3x3& getUserNormalRotation() const { return m_userNormalRotation; }

private:
    lang::Ptr<Description> m_description;
    lang::Array<Emission> m_emissions;
    int m_activeEmissions;
    float m_time;
    float m_lastEmissionTime;
    int m_emissionsStarted;
    float m_systemStopTime;
    float m_systemLifetime;
    math::float3x3 m_userNormalRotation;
    lang::Ptr<gr::Primitive> m_primitive;

    void load(gr::Context* device, ResourceManager* manager, const lang::String& texturePath,
              const lang::String& shaderPath);
    void checkFramesFit() const;
    void buildPools();
    void buildFrameTable();
    void resetState();

    ParticleSystem& operator=(const ParticleSystem&) = delete;
};

} // namespace hgr

#endif
