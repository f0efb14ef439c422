// Every OpenGL call of the OpenGL 1.x device, in one place: the process-wide
// record of the fixed-function state it last set (capabilities, matrices,
// viewport and scissor, texture units and bindings, blending, depth, client
// arrays, buffer bindings, clear colour, line width), so that a change is sent
// only when it differs, and thin calls for the rest (those both devices make
// come from gr::GL_Calls). A device seeds the record from its new context, so
// the record describes the one current context.
#ifndef GR_GL1_STATE_H
#define GR_GL1_STATE_H

#include <gr/glcommon/GL_Calls.h>
#include <lang/Hashtable.h>
#include <math/float4.h>
#include <math/float4x4.h>

#include <cstdint>

namespace gr
{

class GL1_State : public GL_Calls
{
public:
    // Texture units whose state is recorded.
    static const int TEXTURE_UNITS = 8;
    // Matrix slots: model-view, projection, then each unit's texture matrix.
    static const int MATRIX_SLOTS = 2 + TEXTURE_UNITS;

    struct Record
    {
        // Capability enum to enabled; GL_TEXTURE_2D is keyed per texture unit
        // (the unit's enum minus 30431, so unit 0 keeps GL_TEXTURE_2D).
        lang::Hashtable<uint32_t, bool> capabilities;
        // As the device stores them: translation in the last column.
        math::float4x4 matrices[MATRIX_SLOTS];
        // Left, bottom, right, top.
        int viewport[4];
        int scissor[4];
        unsigned activeTexture;
        unsigned clientActiveTexture;
        unsigned boundTexture[TEXTURE_UNITS];
        unsigned blendSrc;
        unsigned blendDst;
        // 0 until set: no request equals it.
        unsigned depthFunc;
        unsigned frontFace;
        unsigned requestedMatrixMode;
        unsigned currentMatrixMode;
        bool vertexArray;
        bool normalArray;
        bool colorArray;
        bool texCoordArray[TEXTURE_UNITS];
        unsigned arrayBuffer;
        unsigned indexBuffer;
        float clearColour[4];
        float lineWidth;
        bool depthMask;

        // The values of a fresh context, viewport and scissor and the depth
        // function unknown; an empty capability table.
        Record();
    };

    static const Record& cache();
    // A new context: the record back to its start values, and every listed
    // capability and client array as OpenGL reports it (dither and
    // multisampling start enabled).
    static void reset();
    // The device is going: its capabilities no longer describe anything.
    static void forgetCapabilities();
    // The recorded state of a capability (GL_TEXTURE_2D on the active unit).
    static bool isEnabled(unsigned capability);

    // Shadowed changes.
    static void setActiveTexture(int unit);
    static void setClientActiveTexture(int unit);
    static int activeTextureUnit();
    // Binds on the active unit.
    static void bindTexture(unsigned texture);
    static unsigned boundTexture(int unit);
    // Unbinds a texture from every unit that holds it, before its name is
    // deleted (OpenGL hands the name out again at once).
    static void forgetTexture(unsigned texture);
    static void setBlendFunc(unsigned source, unsigned destination);
    static void setDepthFunc(unsigned function);
    static void setDepthMask(bool on);
    static void setLineWidth(float width);
    static void setFrontFace(unsigned mode);
    // The mode gl1LoadMatrix loads; glMatrixMode is sent with the load.
    static void requestMatrixMode(unsigned mode);

    // Unshadowed fixed-function state.
    static void setColour(float red, float green, float blue, float alpha);
    // The active unit's colour from the previous unit, its alpha modulated.
    static void setAlphaOnlyCombine();
    static void setLight0(const math::float4& position, const math::float4& ambient, const math::float4& diffuse);
    static void setMaterialSpecular(const math::float4& specular);

    // Buffer objects through the core 1.5 entry points or the ARB ones.
    static bool hasBufferObjects();
    static unsigned createBuffer();
    // Unbinds it through the record first.
    static void deleteBuffer(unsigned buffer);
    static void bindArrayBuffer(unsigned buffer);
    static void bindIndexBuffer(unsigned buffer);
    static void arrayBufferData(int size, const void* data);
    static void indexBufferData(int size, const void* data);

    // Client arrays and drawing.
    static void vertexPointer(int components, unsigned type, int stride, const void* pointer);
    static void normalPointer(unsigned type, int stride, const void* pointer);
    static void colorPointer(int components, unsigned type, int stride, const void* pointer);
    static void texCoordPointer(int components, unsigned type, int stride, const void* pointer);
    static void drawArrays(unsigned mode, int first, int count);
    // indices is an offset into the bound index buffer, or client memory.
    static void drawElements(unsigned mode, int count, const void* indices);

private:
    static Record s_cache;
    static void setCapability(unsigned capability, bool on);
    static uint32_t capabilityKey(unsigned capability);
    static bool* clientArrayFlag(unsigned array);

    friend void gl1Enable(unsigned capability);
    friend void gl1Disable(unsigned capability);
    friend void gl1Viewport(int x, int y, int width, int height);
    friend void gl1Scissor(int x, int y, int width, int height);
    friend void gl1ClearColor(float red, float green, float blue, float alpha);
    friend void gl1LoadMatrix(const math::float4x4& matrix);
    friend void gl1EnableClientState(unsigned array);
    friend void gl1DisableClientState(unsigned array);
};

// The shadowed capability and array switches, viewport, scissor (which also
// enables the scissor test; negative sides are sent as 0 and compared
// unchanged), clear colour and matrix load of the requested mode.
void gl1Enable(unsigned capability);
void gl1Disable(unsigned capability);
void gl1Viewport(int x, int y, int width, int height);
void gl1Scissor(int x, int y, int width, int height);
void gl1ClearColor(float red, float green, float blue, float alpha);
void gl1LoadMatrix(const math::float4x4& matrix);
void gl1EnableClientState(unsigned array);
void gl1DisableClientState(unsigned array);

} // namespace gr

#endif
