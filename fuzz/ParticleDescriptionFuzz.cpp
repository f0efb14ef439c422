// Fuzz target: any bytes as a particle-system description file, read and then
// validated; a description that passes validation must hold values inside
// its limits.
#include "silenceDebugOutput.h"

#include <hgr/ParticleSystemDescription.h>
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every exception logs its creation; the fuzzer does not need to see it.
    fuzz::silenceDebugOutput();

    io::ByteArrayInputStream in(data, static_cast<int>(size));
    lang::Ptr<hgr::ParticleSystem::Description> description = new hgr::ParticleSystem::Description;
    try
    {
        description->read(in);
    }
    catch (const io::IOException&)
    {
        return 0;
    }
    for (const hgr::ValueDomain* d :
         {&description->systemRate, &description->emissionPosition, &description->particleSpriteEndRotationSpeed})
        check(d->kind >= 0 && d->kind < hgr::ValueDomain::KIND_COUNT);
    try
    {
        description->validate("fuzz");
    }
    catch (const io::IOException&)
    {
        return 0;
    }
    const int limit = hgr::ParticleSystem::Description::MAX_PARTICLES;
    check(description->systemMaxEmissions >= 1 && description->emissionMaxParticles >= 1);
    check(static_cast<long long>(description->systemMaxEmissions) * description->emissionMaxParticles <= limit);
    check(description->textureFrameRate >= 0.f && description->textureFrameRate <= 100.f);
    const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(description->textureFrames))));
    check(side * side == description->textureFrames);
    check(description->textureAnimation != hgr::AnimationType::INVALID);
    check(description->textureView != hgr::ViewType::INVALID);
    return 0;
}
