// A level's theme: the sky and ground colours, the background layers (tiled
// or single images scrolling with parallax, or rectangles over the screen)
// with the extra sprites the scripts put in them, and the foreground layers
// (the ground's edge and the water). It measures its layers by their sprites,
// drifts the sprites, and draws the layers through the scene's view.
//
// Layers are numbered from 0: the background ones first, then the foreground
// ones. A number that names no layer changes and draws nothing.
#ifndef COMMON_SCENE_SCENETHEMES_H
#define COMMON_SCENE_SCENETHEMES_H

#include "ThemeLayer.h"

#include <lang/Array.h>
#include <lang/String.h>

namespace gr
{
class Context;
}

namespace game
{
class Resources;
}

class SceneView;

class SceneThemes
{
public:
    // Nothing is owned; all must outlive the themes.
    SceneThemes(gr::Context* device, game::Resources* resources, const SceneView* view);

    // ---- The theme ----
    // Colour components 0..255 as the theme gives them, written in place.
    float* getSkyColour() { return m_skyColour; }
    const float* getSkyColour() const { return m_skyColour; }
    float* getGroundColour() { return m_groundColour; }
    // Drops every layer.
    void clearLayers();
    // A layer as the theme names it: an image layer gets its sprite's width
    // and pivot (a foreground one also its height), a rectangle nothing.
    void addBackground(ThemeLayer layer);
    void addForeground(ThemeLayer layer);
    const lang::Array<ThemeLayer>& getBackgroundLayers() const { return m_background; }
    const lang::Array<ThemeLayer>& getForegroundLayers() const { return m_foreground; }
    // Background layer number, foreground layer number, or either by the run
    // over both (background: whether it is a background one); null for none.
    ThemeLayer* backgroundLayer(float number);
    ThemeLayer* foregroundLayer(float number);
    ThemeLayer* anyLayer(float number, bool* background);

    // ---- The scripts' changes ----
    // A sprite added to a background layer; removed or changed by name (the
    // first of the name) in any layer.
    void createSprite(const lang::String& name, const lang::String& spriteName, float x, float y, float speed,
                      float scaleX, float scaleY, float angle, float layer);
    void removeSprite(const lang::String& name, float layer);
    void modifySprite(const lang::String& name, float x, float y, float scaleX, float scaleY, float angle, float layer);
    // Components 0..255, kept as their low bytes.
    void setRectColour(float layer, float red, float green, float blue, float alpha);
    void setForegroundOffsetY(float layer, float offset);
    // The drifting sprites dt seconds on; one that leaves the screen's width
    // at the smallest world scale comes back on the other side. Sprite
    // positions are in physics units, simulationScale drawing units each.
    void moveSprites(float dt, float simulationScale);

    // ---- Drawing ----
    // The background layers behind the world at elapsed seconds (the layers'
    // own drift).
    void drawBackground(float elapsedTime, float simulationScale);
    // The ground below the first foreground layer's edge, the foreground
    // layers, and the water's layers and colour when waterLevel is not null.
    void drawForeground(float elapsedTime, float simulationScale, const float* waterLevel);
    // One layer on its own (a background one at its phase, a foreground one
    // over the ground); answers whether it was a background layer, which the
    // sky's colour clears behind.
    bool drawLayer(float number, float simulationScale);

private:
    // ---- Data ----
    gr::Context* m_device;
    game::Resources* m_resources;
    const SceneView* m_view;
    float m_skyColour[3] = {0, 0, 0};
    float m_groundColour[3] = {0, 0, 0};
    lang::Array<ThemeLayer> m_background;
    lang::Array<ThemeLayer> m_foreground;

    // Where a layer's tiles start on the screen: the view's offset through the
    // layer's parallax plus its drift, wrapped to one tile width.
    float layerOffset(const ThemeLayer& layer, float elapsedTime) const;
    float groundTop() const;
    void drawGround(float groundTop);
    void drawLayerSprites(const ThemeLayer& layer, float translationX, float simulationScale);
};

#endif
