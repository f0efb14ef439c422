// The game world's frame as the scripts' "drawGameNative" draws it, in named
// steps run in this order: the view's transform; the still bodies of the near
// layers (the masked ones collected and drawn at once through the masked
// image); the moving bodies; the flight trails; the projectiles and late-drawn
// bodies (scaled ones at their own scale); the bodies of the far layers (the
// far-layer circles at half the distance and twice the scale); the in-game
// particles. Each step leaves the render state as the next one expects it.
#ifndef COMMON_SCENE_SCENERENDERER_H
#define COMMON_SCENE_SCENERENDERER_H

#include <lang/Hashtable.h>
#include <lang/String.h>

namespace gr
{
class Context;
}

namespace game
{
class Resources;
}

struct PhysicsBody;
struct DrawnBody;
class SceneView;
class MaskedImage;
class FlightTrails;
class Particles;

class SceneRenderer
{
public:
    // The scene's bodies by name; each is a DrawnBody.
    typedef lang::Hashtable<lang::String, PhysicsBody*> Bodies;

    // Physics coordinates to drawing units.
    static constexpr float WORLD_TO_PIXELS = 20.0f;

    // Nothing is owned; all must outlive the renderer.
    SceneRenderer(gr::Context* device, game::Resources* resources, const SceneView* view, MaskedImage* maskedImage,
                  const FlightTrails* trails, Particles* particles);

    // Every step below, in order.
    void drawGame(const Bodies& bodies);

    void placeView();
    void drawStillBodies(const Bodies& bodies);
    void drawMovingBodies(const Bodies& bodies);
    void drawTrails();
    void drawProjectiles(const Bodies& bodies);
    void drawFarBodies(const Bodies& bodies);
    void drawParticles();

private:
    // ---- Data ----
    gr::Context* m_device;
    game::Resources* m_resources;
    const SceneView* m_view;
    MaskedImage* m_maskedImage;
    const FlightTrails* m_trails;
    Particles* m_particles;

    // A body's sprite pivot and angle into the render state.
    void placeBody(const DrawnBody& body);
    // The body's sprite at its own size at (x, y).
    void drawBody(const DrawnBody& body, float x, float y);
    void drawScaledBody(const DrawnBody& body);
};

#endif
