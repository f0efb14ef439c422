// The sling's aiming dots: up to fifteen dots along the flight a shot would
// take from the rubber band, under gravity and the script's extra pull, each
// smaller the further along it lies, sliding along the path as the scripts'
// animation value runs.
#ifndef COMMON_SCENE_SLINGSCOPE_H
#define COMMON_SCENE_SLINGSCOPE_H

namespace gr
{
class Context;
}

namespace game
{
class Resources;
}

class SlingScope
{
public:
    // What the dots are drawn from, in physics units unless said otherwise.
    struct Aim
    {
        // The launch velocity asked for; capped at the fastest a body moves
        // (the maximum translation per step of the physics scene).
        float velocityX = 0;
        float velocityY = 0;
        // The script's extra pull on the shot, over its mass; ignored up to
        // 0.01 either way.
        float force = 0;
        float maxTranslation = 0;
        // Where the flight starts (the rubber band).
        float startX = 0;
        float startY = 0;
        float gravityY = 0;
        // The shot's mass; 0 (no shot, or a static one) adds no pull.
        float projectileMass = 0;
        // The scripts' running animation value: where along the path the
        // dots sit.
        float animation = 0;
        // Physics to drawing units.
        float physicsToWorld = 0;
    };

    // The sprite each dot is drawn with, at its pivot.
    static constexpr const char* DOT_SPRITE = "PARTICLE_SLINGDOT";

    // Neither is owned.
    SlingScope(gr::Context* device, game::Resources* resources) : m_device(device), m_resources(resources) {}

    // Draws the dots through the render state's transform, each scaled down
    // about it; the translation and scale are as they were afterwards.
    void draw(const Aim& aim) const;

private:
    gr::Context* m_device;
    game::Resources* m_resources;
};

#endif
