// The fixed-function effect of the OpenGL 1.x device: its parameters and the
// state a pass sets.
#include <gr/gl1/GL1_Shader_Default.h>

#include <gr/gl1/GL1_Context.h>
#include <gr/gl1/GL1_State.h>
#include <gr/glcommon/GL_TextureBase.h>

#include <GL/glew.h>

#include <cstring>

namespace gr
{

// The blend starts as ONE/ZERO, which beginPass treats as blending off; the sort mode starts at 0
// and the effect starts out not in use.
GL1_Shader_Default::Shared::Shared(GL1_Context* owner, int flagWord) :
    device(owner), flags(flagWord), priority(0), blendSrc(GL_ONE), blendDst(GL_ZERO), sortMode(0), inUse(false)
{
}

// The colours and light start at zero, the scale-bias at (1,0,0,0), and the line width and alpha
// factor at 1.
GL1_Shader_Default::GL1_Shader_Default(GL1_Context* device, const lang::String& name, int flags) :
    m_shared(new Shared(device, flags)), m_lightPosition(0, 0, 0, 0), m_lightColour(0, 0, 0, 0), m_ambient(0, 0, 0, 0),
    m_diffuse(0, 0, 0, 0), m_specular(0, 0, 0, 0), m_scaleBias(1, 0, 0, 0), m_lineWidth(1.0f), m_alphaFactor(1.0f),
    m_name(name)
{
}

Shader* GL1_Shader_Default::clone() const
{
    GL1_Shader_Default* copy = new GL1_Shader_Default(*this);
    return copy;
}

// A null name or any name other than BASEMAP and BASEMAP1 is ignored; a null texture empties the
// slot, and beginPass then disables that unit.
void GL1_Shader_Default::setTexture(const char* name, Texture* texture)
{
    if (!name)
        return;
    if (std::strcmp(name, "BASEMAP") == 0)
        m_baseMap = texture;
    else if (std::strcmp(name, "BASEMAP1") == 0)
        m_baseMap1 = texture;
}

// Only the world, view and projection types are taken, and they go straight to the device instead
// of being stored in the effect; other types are ignored.
void GL1_Shader_Default::setMatrix(ParamType type, const math::float4x4& value)
{
    GL1_Context* device = m_shared->device;
    if (type == PT_WORLDTM)
        device->setWorldTransform(value);
    else if (type == PT_VIEWTM)
        device->setViewTransform(value);
    else if (type == PT_PROJTM)
        device->setProjectionTransform(value);
}

// A null or unknown name is ignored, so a misspelt parameter changes nothing.
void GL1_Shader_Default::setVector(const char* name, const math::float4& value)
{
    if (!name)
        return;
    if (std::strcmp(name, "AMBIENTC") == 0)
        m_ambient = value;
    else if (std::strcmp(name, "DIFFUSEC") == 0)
        m_diffuse = value;
    else if (std::strcmp(name, "SPECULARC") == 0)
        m_specular = value;
    else if (std::strcmp(name, "SCALEBIAS") == 0)
        m_scaleBias = value;
}

// Types outside the light ranges and the camera position are ignored, and the camera position is
// ignored too while the shared sort mode is SORT_NONE.
void GL1_Shader_Default::setVector(ParamType type, const math::float4& value)
{
    // The fixed-function passes light with one light: all eight are it.
    if (type >= PT_LIGHTP0 && type <= PT_LIGHTP7)
        m_lightPosition = value;
    else if (type >= PT_LIGHTC0 && type <= PT_LIGHTC7)
        m_lightColour = value;
    else if (type == PT_CAMERAP && m_shared->sortMode != SORT_NONE)
        m_shared->device->setCameraPosition(value);
}

void GL1_Shader_Default::setFloat(const char* name, float value)
{
    if (!name)
        return;
    if (std::strcmp(name, "LINE_WIDTH") == 0)
        m_lineWidth = value;
    else if (std::strcmp(name, "ALPHA_FACTOR") == 0)
        m_alphaFactor = value;
}

// The device's batch is flushed before this effect changes any state, and the effect always
// reports one pass.
int GL1_Shader_Default::begin()
{
    m_shared->device->flushBatch();
    m_shared->inUse = true;
    return 1;
}

void GL1_Shader_Default::end()
{
    m_shared->inUse = false;
}

// Example: with blend ONE/ONE_MINUS_SRC_ALPHA, alpha factor 0.5 and diffuse (1,0.8,0.6,1), k is
// 0.5 and the colour is (0.5,0.4,0.3,0.5); with ONE/ZERO, k stays 1 and the colour is
// (1,0.8,0.6,0.5).
void GL1_Shader_Default::applyColour() const
{
    const Shared& s = *m_shared;
    // Premultiplied blending wants the factor in the colour channels too.
    const bool premultiplied = s.blendSrc == GL_ONE && s.blendDst != GL_ZERO;
    const float k = premultiplied ? m_alphaFactor : 1.0f;
    // With CONSTANT_COLOUR, colour material is on, so the colour also feeds the lit material;
    // otherwise a grey of k, with colour material off.
    if (s.flags & CONSTANT_COLOUR)
    {
        gl1Enable(GL_COLOR_MATERIAL);
        GL1_State::setColour(m_diffuse.x * k, m_diffuse.y * k, m_diffuse.z * k, m_diffuse.w * m_alphaFactor);
    }
    else
    {
        GL1_State::setColour(k, k, k, m_alphaFactor);
        gl1Disable(GL_COLOR_MATERIAL);
    }
}

// A texture that is not a GL_TextureBase, or that has GL name 0, leaves the unit untextured; it is
// unbound only when the record shows something bound, to spare the call.
void GL1_Shader_Default::applyUnit(int unit, Texture* texture, bool alphaOnly)
{
    const GL_TextureBase* gl = dynamic_cast<const GL_TextureBase*>(texture);
    // The unit is made active first because the bind, the enable and the texture environment all
    // act on the active unit.
    GL1_State::setActiveTexture(unit);
    if (gl && gl->getTextureName() != 0)
    {
        gl1Enable(GL_TEXTURE_2D);
        GL1_State::bindTexture(gl->getTextureName());
        if (alphaOnly)
            GL1_State::setAlphaOnlyCombine();
    }
    else
    {
        if (GL1_State::boundTexture(unit) != 0)
            GL1_State::bindTexture(0);
        gl1Disable(GL_TEXTURE_2D);
    }
}

void GL1_Shader_Default::beginPass(int)
{
    const Shared& s = *m_shared;
    GL1_Context* device = s.device;
    applyColour();

    const bool textured = (s.flags & TEXTURING) != 0;
    // Without TEXTURING both units are disabled, even when maps are set.
    applyUnit(0, textured ? m_baseMap.get() : nullptr, false);
    // The second map contributes only its alpha.
    applyUnit(1, textured ? m_baseMap1.get() : nullptr, true);

    gl1Enable(GL_NORMALIZE);
    gl1Disable(GL_DITHER);
    GL1_State::setLineWidth(m_lineWidth);

    if (s.flags & NO_CULLING)
        gl1Disable(GL_CULL_FACE);
    else
        gl1Enable(GL_CULL_FACE);

    // ONE/ZERO gives the same result as no blending, so blending is switched off instead of being
    // set to that function.
    if (s.blendSrc == GL_ONE && s.blendDst == GL_ZERO)
    {
        gl1Disable(GL_BLEND);
    }
    else
    {
        gl1Enable(GL_BLEND);
        GL1_State::setBlendFunc(s.blendSrc, s.blendDst);
    }

    // NO_DEPTH turns off both the depth test and depth writes; otherwise LESS is used with writes
    // on.
    if (s.flags & NO_DEPTH)
    {
        gl1Disable(GL_DEPTH_TEST);
        GL1_State::setDepthMask(false);
    }
    else
    {
        gl1Enable(GL_DEPTH_TEST);
        GL1_State::setDepthFunc(GL_LESS);
        GL1_State::setDepthMask(true);
    }

    if (s.flags & LIGHTING)
    {
        gl1Enable(GL_LIGHTING);
        gl1Enable(GL_LIGHT0);
        // The light's position is taken in view space.
        GL1_State::requestMatrixMode(GL_MODELVIEW);
        gl1LoadMatrix(device->getViewTransform());
        GL1_State::setLight0(m_lightPosition, m_ambient, m_lightColour);
        GL1_State::setMaterialSpecular(m_specular);
    }
    else
    {
        gl1Disable(GL_LIGHTING);
    }

    // The model-view matrix is uploaded last, after the light has been placed with the view matrix
    // alone.
    device->uploadModelView(m_scaleBias);
}

} // namespace gr
