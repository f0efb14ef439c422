// Sprites whose shape comes from the sprite's alpha and whose colour comes
// from a texture fixed to the game world: the bodies of a scene hand in their
// quads one by one, and the collection is drawn at once from one pooled
// primitive with the masking effect of the device's kind.
#ifndef COMMON_SCENE_MASKEDIMAGE_H
#define COMMON_SCENE_MASKEDIMAGE_H

#include <gr/Shader.h>
#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <math/float4.h>

namespace gr
{
class Context;
class Image;
} // namespace gr

namespace game
{
class Sprite;
}

class MaskedImage : public lang::Object
{
public:
    // The masking effect of the device's kind; none (nothing is drawn) for a
    // kind without one. The device is not owned.
    explicit MaskedImage(gr::Context* device);
    ~MaskedImage() override;

    MaskedImage(const MaskedImage&) = delete;
    MaskedImage& operator=(const MaskedImage&) = delete;

    // Collects one quad for the sprite with its pivot on (x, y) under the
    // device's current render state, unless it lies wholly off the screen.
    // The texture's colour repeats by world position.
    void update(const game::Sprite& sprite, float x, float y, gr::Image* textureImage);
    // Draws what was collected, each quad with its own texture and sprite
    // sheet (one draw per run of quads that share both), and empties the
    // collection; its storage is kept for the next frame.
    void draw();

    gr::Shader* getEffect() const { return m_effect.get(); }
    // The collected vertices (6 per quad).
    const lang::Array<math::float4>& getPositions() const { return m_positions; }
    const lang::Array<math::float4>& getTextureCoords() const { return m_textureCoords; }
    const lang::Array<math::float4>& getSpriteCoords() const { return m_spriteCoords; }

private:
    // Consecutive quads on the same two images, ending before vertex end.
    struct Run
    {
        gr::Image* textureImage;
        gr::Image* spriteImage;
        int end;
    };

    // ---- Data ----
    gr::Context* m_device;
    lang::Ptr<gr::Shader> m_effect;
    gr::Image* m_textureImage = nullptr;
    gr::Image* m_spriteImage = nullptr;
    lang::Array<math::float4> m_positions;
    lang::Array<math::float4> m_textureCoords;
    lang::Array<math::float4> m_spriteCoords;
    lang::Array<Run> m_runs;

    void clearCollection();
};

#endif
