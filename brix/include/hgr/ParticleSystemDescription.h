// The parsed description file of a particle system: limits, rates, lifetimes
// and the start and end values of the particles as random distributions, the
// texture and shader names and the texture-frame table. Shared by reference
// between a particle system and its copies.
#ifndef HGR_PARTICLESYSTEMDESCRIPTION_H
#define HGR_PARTICLESYSTEMDESCRIPTION_H

#include <gr/Shader.h>
#include <gr/Texture.h>
#include <hgr/AnimationType.h>
#include <hgr/KillType.h>
#include <hgr/ParticleSystem.h>
#include <hgr/ValueDomain.h>
#include <hgr/ViewType.h>
#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <math/float3.h>

namespace io
{
class InputStream;
}

namespace hgr
{

class ParticleSystem::Description : public lang::Object
{
public:
    // Largest emission count, particle count per emission and their product:
    // a system's quads are drawn with 16-bit indices, 6 per quad.
    static const int MAX_PARTICLES = 65535 / 6;

    int systemMaxEmissions;
    ValueDomain systemRate;
    ValueDomain systemStopTime;
    ValueDomain systemLifetime;
    int emissionMaxParticles;
    ValueDomain emissionRate;
    ValueDomain emissionStopTime;
    ValueDomain emissionLifetime;
    ValueDomain emissionPosition;
    ValueDomain particleLifetime;
    ValueDomain particleStartVelocity;
    ValueDomain particleStartPosition;
    ValueDomain particleStartSize;
    ValueDomain particleEndSize;
    ValueDomain particleStartAlpha;
    ValueDomain particleEndAlpha;
    ValueDomain particleStartColor;
    ValueDomain particleEndColor;
    ValueDomain particleSpriteElasticity;
    ValueDomain particleSpriteRotation;
    ValueDomain particleSpriteStartRotationSpeed;
    ValueDomain particleSpriteEndRotationSpeed;
    float gravity;
    math::float3 wind;
    float textureFrameRate;
    int textureFrames;
    lang::String textureName;
    lang::String shaderName;
    // Set by the particle system when it loads.
    lang::Ptr<gr::Texture> texture;
    lang::Ptr<gr::Shader> shader;
    AnimationType textureAnimation;
    ViewType textureView;
    KillType emissionLimitKill;
    KillType systemLimitKill;
    bool particleUpdateAlways;
    bool particleAlignedToUserNormal;
    math::float3 particleUserNormal;
    // The texture-frame table, filled by the particle system: the side of a
    // frame in texture coordinates, and per frame its (u, v) corner.
    float frameStep;
    lang::Array<float> frameOffsets;

    // Animation and view hold their INVALID values, everything else is 0,
    // false or empty.
    Description();

    // Reads the whole stream as a property set named after the stream and
    // takes every key. All failures throw io::IOException: a short read
    // "Failed to read particle system {0}", the property parser's messages,
    // and for the value kinds:
    // - domain ("range 2 4": a kind word, then its parameters): "Failed to
    //   value domain type string from variable {0} in file {1}" without a word,
    //   "Invalid value domain type string in variable {0} in file {1}" for an
    //   unknown or over-long word, "Failed to parse value domain {0} in file
    //   {1}" for a malformed number; parameters missing at the end of the
    //   text read as 0;
    // - 3-vector: "Failed to parse 3-vector {0} in file {1}";
    // - enumerations (exact upper-case names): "Failed to read AnimationType
    //   {0} from {1}", likewise ViewType and KillType, the field set to INVALID;
    // - a missing required key: "Failed to parse <kind>, no key {0} in
    //   \"{1}\"" with the kind "value domain", "3-vector", "AnimationType",
    //   "ViewType", "KillType" or "text" (numbers and booleans give the
    //   parser's own texts).
    // Only "particlealignedtousernormal" (false) and "particleusernormal"
    // ((0, 1, 0)) may be absent.
    void read(io::InputStream& in);

    // Checks the values read, in a fixed order, and throws io::IOException
    // naming fileName at the first failure: the limits 1 to MAX_PARTICLES each
    // and for their product, kill types, animation and view set, sprite
    // elasticity used with neither rotation nor user-normal alignment, frame
    // rate 0 to 100, frame count a square of a whole number.
    void validate(const lang::String& fileName) const;

    // Whether the sprites turn: rotation or start rotation speed is other than CONSTANT 0.
    bool usesRotation() const;
};

} // namespace hgr

#endif
