// The counts a rendering device keeps of the objects it makes: effects,
// textures and images, with their sizes. A device starts them at zero and
// raises them as it creates; the application sets them back to zero after
// every frame, so that they tell what one frame made. Each count is 32 bits
// and wraps around.
#ifndef GR_CONTEXTSTATISTICS_H
#define GR_CONTEXTSTATISTICS_H

#include <cstdint>

namespace gr
{

class Context;

class ContextStatistics
{
public:
    enum Counter
    {
        // Every effect createShader handed out, copies included.
        SHADERS_CREATED,
        // The effects among them that were read from their files.
        SHADER_FILES_READ,
        // Every texture, also those behind images and those read from files.
        TEXTURES_CREATED,
        // The mip levels of those textures.
        TEXTURE_LEVELS,
        // The texels of their first levels.
        TEXTURE_TEXELS,
        // The bytes of all their levels.
        TEXTURE_BYTES,
        // The textures among them that are render targets.
        RENDER_TARGETS_CREATED,
        // The textures read from files by loadTexture.
        TEXTURES_LOADED,
        // Every image, also those read from streams.
        IMAGES_CREATED,
        // The used pixels (width x height) of those images.
        IMAGE_PIXELS,
        // The images read from streams by loadImage.
        IMAGES_LOADED,
        COUNTER_COUNT
    };

    ContextStatistics();
    virtual ~ContextStatistics();

    uint32_t get(Counter counter) const { return m_counts[counter]; }
    // Every count back to zero.
    void reset();

    // The statistics a device keeps, or null for a device that keeps none.
    static ContextStatistics* of(Context* device);

protected:
    void add(Counter counter, uint32_t amount = 1) { m_counts[counter] += amount; }

private:
    uint32_t m_counts[COUNTER_COUNT];
};

} // namespace gr

#endif
