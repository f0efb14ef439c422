// The one effect of the OpenGL 1.x device: a copy of a built-in template,
// whose flag word and blend factors become fixed-function state when a pass
// begins. Copies of one template share its Shared record, so a sort mode set
// on one copy holds for all of them.
#ifndef GR_GL1_SHADER_DEFAULT_H
#define GR_GL1_SHADER_DEFAULT_H

#include <gr/Texture.h>
#include <gr/gl1/GL1_Shader.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

namespace gr
{

class GL1_Context;

class GL1_Shader_Default : public GL1_Shader
{
public:
    // Flag bits of a template.
    static const int CONSTANT_COLOUR = 0x1000;
    static const int LIGHTING = 0x2000;
    static const int TEXTURING = 0x4000;
    static const int NO_DEPTH = 0x8000;
    static const int NO_CULLING = 0x10000;

    // What every copy of one template shares.
    class Shared : public lang::Object
    {
    public:
        Shared(GL1_Context* device, int flags);

        GL1_Context* device;
        int flags;
        int priority;
        unsigned blendSrc;
        unsigned blendDst;
        int sortMode;
        bool inUse;
    };

    // A template (blend GL_ONE, GL_ZERO until set on its Shared record).
    GL1_Shader_Default(GL1_Context* device, const lang::String& name, int flags);

    // A copy sharing the template's record, with all parameter values.
    Shader* clone() const override;
    void setTechnique(const char*) override {}
    // "BASEMAP" and "BASEMAP1"; other names are ignored.
    void setTexture(const char* name, Texture* texture) override;
    // WORLDTM and VIEWTM replace the device's world or view matrix, PROJTM
    // sets its projection; other types are ignored.
    void setMatrix(ParamType type, const math::float4x4& value) override;
    // "AMBIENTC", "DIFFUSEC", "SPECULARC", "SCALEBIAS".
    void setVector(const char* name, const math::float4& value) override;
    // LIGHTP0 to LIGHTP7 set the one light's position, LIGHTC0 to LIGHTC7
    // its colour; CAMERAP the device's camera while the sort mode is not 0.
    void setVector(ParamType type, const math::float4& value) override;
    // "LINE_WIDTH", "ALPHA_FACTOR".
    void setFloat(const char* name, float value) override;
    using GL1_Shader::setFloat;
    using GL1_Shader::setMatrix;
    using GL1_Shader::setTexture;
    // Flushes the device's batch; one pass.
    int begin() override;
    void beginPass(int pass) override;
    void endPass() override {}
    void end() override;
    void setName(const lang::String& name) override { m_name = name; }
    void setSortMode(int mode) override { m_shared->sortMode = mode; }
    int getPriority() const override { return m_shared->priority; }
    int getSortMode() const override { return m_shared->sortMode; }
    const lang::String& getName() const override { return m_name; }
    int getFlags() const { return m_shared->flags; }
    Shared& shared() { return *m_shared; }

private:
    lang::Ptr<Shared> m_shared;
    // Held, so that a texture released while set is never bound afterwards.
    lang::Ptr<Texture> m_baseMap;
    lang::Ptr<Texture> m_baseMap1;
    math::float4 m_lightPosition;
    math::float4 m_lightColour;
    math::float4 m_ambient;
    math::float4 m_diffuse;
    math::float4 m_specular;
    math::float4 m_scaleBias;
    float m_lineWidth;
    float m_alphaFactor;
    lang::String m_name;

    void applyColour() const;
    static void applyUnit(int unit, Texture* texture, bool alphaOnly);
};

} // namespace gr

#endif
