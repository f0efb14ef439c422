// Every OpenGL call of the OpenGL 1.x device, with the record of the state it set.
#include <gr/gl1/GL1_State.h>

#include <GL/glew.h>

#include <cstring>

namespace gr
{

// This single record mirrors the GL state; most setters compare against it and skip the GL call
// when the value is unchanged, so it must match the context, and reset makes it match again.
GL1_State::Record GL1_State::s_cache;

namespace
{

// Recorded at a new context as OpenGL reports them.
const unsigned SEEDED_CAPABILITIES[] = {GL_NORMALIZE,
                                        GL_RESCALE_NORMAL,
                                        GL_CLIP_PLANE0,
                                        GL_CLIP_PLANE1,
                                        GL_CLIP_PLANE2,
                                        GL_CLIP_PLANE3,
                                        GL_CLIP_PLANE4,
                                        GL_CLIP_PLANE5,
                                        GL_FOG,
                                        GL_LIGHTING,
                                        GL_COLOR_MATERIAL,
                                        GL_LIGHT0,
                                        GL_POINT_SMOOTH,
                                        GL_LINE_SMOOTH,
                                        GL_CULL_FACE,
                                        GL_POLYGON_OFFSET_FILL,
                                        GL_MULTISAMPLE,
                                        GL_SAMPLE_ALPHA_TO_COVERAGE,
                                        GL_SAMPLE_ALPHA_TO_ONE,
                                        GL_SAMPLE_COVERAGE,
                                        GL_SCISSOR_TEST,
                                        GL_ALPHA_TEST,
                                        GL_STENCIL_TEST,
                                        GL_DEPTH_TEST,
                                        GL_BLEND,
                                        GL_DITHER,
                                        GL_COLOR_LOGIC_OP};

// The units this context has, at most the recorded ones.
int unitCount()
{
    // If GL reports more units than TEXTURE_UNITS, only the recorded units are queried.
    int units = GL_Calls::getInteger(GL_MAX_TEXTURE_UNITS);
    return units < GL1_State::TEXTURE_UNITS ? units : GL1_State::TEXTURE_UNITS;
}

} // namespace

// depthFunc starts at 0, which is not a GL depth function, so the first setDepthFunc always sends;
// the matrices start at identity, as GL's do.
GL1_State::Record::Record() :
    viewport{-10000, -10000, 10000, 10000}, scissor{-10000, -10000, 10000, 10000}, activeTexture(GL_TEXTURE0),
    clientActiveTexture(GL_TEXTURE0), boundTexture(), blendSrc(GL_ONE), blendDst(GL_ZERO), depthFunc(0),
    frontFace(GL_CCW), requestedMatrixMode(GL_MODELVIEW), currentMatrixMode(GL_MODELVIEW), vertexArray(false),
    normalArray(false), colorArray(false), texCoordArray(), arrayBuffer(0),
    indexBuffer(0), clearColour{0.0f, 0.0f, 0.0f, 0.0f}, lineWidth(1.0f), depthMask(true)
{
    for (math::float4x4& m : matrices)
        m = math::float4x4::identity();
}

const GL1_State::Record& GL1_State::cache()
{
    return s_cache;
}

void GL1_State::reset()
{
    // The record is wiped first, so every field not queried below takes the defaults of Record.
    s_cache = Record();
    for (unsigned capability : SEEDED_CAPABILITIES)
        s_cache.capabilities[capability] = glIsEnabled(capability) != GL_FALSE;
    const int units = unitCount();
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit)
    {
        bool texturing = false;
        bool texCoords = false;
        // Units the context lacks are recorded as disabled without querying GL.
        if (unit < units)
        {
            glActiveTexture(GL_TEXTURE0 + unit);
            glClientActiveTexture(GL_TEXTURE0 + unit);
            texturing = glIsEnabled(GL_TEXTURE_2D) != GL_FALSE;
            texCoords = glIsEnabled(GL_TEXTURE_COORD_ARRAY) != GL_FALSE;
        }
        // Texturing is recorded under a key of GL_TEXTURE_2D plus the unit, one entry per unit.
        s_cache.capabilities[GL_TEXTURE_2D + unit] = texturing;
        s_cache.texCoordArray[unit] = texCoords;
    }
    // Both unit selectors go back to unit 0, matching activeTexture and clientActiveTexture in the
    // fresh record.
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    s_cache.vertexArray = glIsEnabled(GL_VERTEX_ARRAY) != GL_FALSE;
    s_cache.normalArray = glIsEnabled(GL_NORMAL_ARRAY) != GL_FALSE;
    s_cache.colorArray = glIsEnabled(GL_COLOR_ARRAY) != GL_FALSE;
    checkErrors("state seeding");
}

// With the record empty, isEnabled reports false and the next enable of any capability is sent,
// but a disable is skipped until an enable records the capability again.
void GL1_State::forgetCapabilities()
{
    s_cache.capabilities.clear();
}

uint32_t GL1_State::capabilityKey(unsigned capability)
{
    // For GL_TEXTURE_2D the key depends on the active texture unit, so each unit's texturing is
    // recorded separately; every other capability is its own key.
    return capability == GL_TEXTURE_2D ? s_cache.activeTexture - 30431u : capability;
}

bool GL1_State::isEnabled(unsigned capability)
{
    // A capability missing from the record counts as disabled.
    const bool* on = s_cache.capabilities.find(capabilityKey(capability));
    return on && *on;
}

void GL1_State::setCapability(unsigned capability, bool on)
{
    const uint32_t key = capabilityKey(capability);
    bool* recorded = s_cache.capabilities.find(key);
    // Recorded on with a request for on: skipped. Missing with a request for off: skipped, as
    // missing means off. Missing with a request for on: recorded and sent.
    if (recorded ? *recorded == on : !on)
        return;
    s_cache.capabilities[key] = on;
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// Returns the record's flag for the array, or null for an unknown array or for a client unit
// beyond TEXTURE_UNITS.
bool* GL1_State::clientArrayFlag(unsigned array)
{
    switch (array)
    {
    case GL_VERTEX_ARRAY:
        return &s_cache.vertexArray;
    case GL_NORMAL_ARRAY:
        return &s_cache.normalArray;
    case GL_COLOR_ARRAY:
        return &s_cache.colorArray;
    case GL_TEXTURE_COORD_ARRAY:
    {
        // The subtraction is unsigned, so a name below GL_TEXTURE0 wraps to a large value and
        // fails the range check.
        const unsigned unit = s_cache.clientActiveTexture - GL_TEXTURE0;
        return unit < TEXTURE_UNITS ? &s_cache.texCoordArray[unit] : nullptr;
    }
    default:
        return nullptr;
    }
}

void GL1_State::setActiveTexture(int unit)
{
    sendActiveTexture(s_cache.activeTexture, unit);
}

void GL1_State::setClientActiveTexture(int unit)
{
    // Unlike setActiveTexture, this sends glClientActiveTexture itself whenever the recorded unit
    // differs.
    const unsigned name = GL_TEXTURE0 + static_cast<unsigned>(unit);
    if (s_cache.clientActiveTexture == name)
        return;
    s_cache.clientActiveTexture = name;
    glClientActiveTexture(name);
}

int GL1_State::activeTextureUnit()
{
    return static_cast<int>(s_cache.activeTexture - GL_TEXTURE0);
}

void GL1_State::bindTexture(unsigned texture)
{
    const int unit = activeTextureUnit();
    // For a unit outside the record a null slot is passed, so no slot records the binding.
    sendBindTexture(unit >= 0 && unit < TEXTURE_UNITS ? &s_cache.boundTexture[unit] : nullptr, texture);
}

unsigned GL1_State::boundTexture(int unit)
{
    return unit >= 0 && unit < TEXTURE_UNITS ? s_cache.boundTexture[unit] : 0;
}

// Every unit that holds the name is made active in turn and bound to 0, because binding acts on
// the active unit; the originally active unit is then restored.
void GL1_State::forgetTexture(unsigned texture)
{
    const int active = activeTextureUnit();
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit)
    {
        if (s_cache.boundTexture[unit] != texture)
            continue;
        setActiveTexture(unit);
        bindTexture(0);
    }
    setActiveTexture(active);
}

void GL1_State::setBlendFunc(unsigned source, unsigned destination)
{
    if (s_cache.blendSrc == source && s_cache.blendDst == destination)
        return;
    s_cache.blendSrc = source;
    s_cache.blendDst = destination;
    glBlendFunc(source, destination);
}

void GL1_State::setDepthFunc(unsigned function)
{
    if (s_cache.depthFunc == function)
        return;
    s_cache.depthFunc = function;
    glDepthFunc(function);
}

void GL1_State::setDepthMask(bool on)
{
    sendDepthMask(s_cache.depthMask, on);
}

void GL1_State::setLineWidth(float width)
{
    sendLineWidth(s_cache.lineWidth, width);
}

void GL1_State::setFrontFace(unsigned mode)
{
    if (s_cache.frontFace == mode)
        return;
    s_cache.frontFace = mode;
    glFrontFace(mode);
}

// Nothing is sent here: gl1LoadMatrix switches GL's matrix mode only when it actually loads a
// matrix.
void GL1_State::requestMatrixMode(unsigned mode)
{
    s_cache.requestedMatrixMode = mode;
}

// The colour is not recorded, so each call sends glColor4f.
void GL1_State::setColour(float red, float green, float blue, float alpha)
{
    glColor4f(red, green, blue, alpha);
}

void GL1_State::setAlphaOnlyCombine()
{
    // This sets the environment of the active unit: the RGB comes from the previous stage, so the
    // unit does not change the colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
}

void GL1_State::setLight0(const math::float4& position, const math::float4& ambient, const math::float4& diffuse)
{
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // GL transforms this position by the model-view matrix that is current at this call.
    glLightfv(GL_LIGHT0, GL_POSITION, &position.x);
    glLightfv(GL_LIGHT0, GL_AMBIENT, &ambient.x);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, &diffuse.x);
    glLightfv(GL_LIGHT0, GL_SPECULAR, zero);
}

void GL1_State::setMaterialSpecular(const math::float4& specular)
{
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &specular.x);
}

namespace
{

bool coreBuffers()
{
    // These test the entry points that GLEW loaded; the core functions are preferred, and the ARB
    // ones are the fallback.
    return glGenBuffers && glBindBuffer && glBufferData && glDeleteBuffers;
}

bool arbBuffers()
{
    return glGenBuffersARB && glBindBufferARB && glBufferDataARB && glDeleteBuffersARB;
}

void bindBuffer(GLenum target, unsigned buffer)
{
    if (coreBuffers())
        glBindBuffer(target, buffer);
    else
        glBindBufferARB(target, buffer);
}

void bufferData(GLenum target, int size, const void* data)
{
    if (coreBuffers())
        glBufferData(target, size, data, GL_STATIC_DRAW);
    else
        glBufferDataARB(target, size, data, GL_STATIC_DRAW);
}

} // namespace

bool GL1_State::hasBufferObjects()
{
    return coreBuffers() || arbBuffers();
}

unsigned GL1_State::createBuffer()
{
    GLuint buffer = 0;
    // This expects hasBufferObjects() to hold, since the ARB path is taken whenever the core
    // functions are missing.
    if (coreBuffers())
        glGenBuffers(1, &buffer);
    else
        glGenBuffersARB(1, &buffer);
    return buffer;
}

void GL1_State::deleteBuffer(unsigned buffer)
{
    if (buffer == 0)
        return;
    // A deleted name is unbound first; a later buffer that reuses the name would otherwise match
    // the record, and its bind would be skipped.
    if (s_cache.arrayBuffer == buffer)
        bindArrayBuffer(0);
    if (s_cache.indexBuffer == buffer)
        bindIndexBuffer(0);
    if (coreBuffers())
        glDeleteBuffers(1, &buffer);
    else
        glDeleteBuffersARB(1, &buffer);
}

void GL1_State::bindArrayBuffer(unsigned buffer)
{
    if (s_cache.arrayBuffer == buffer)
        return;
    s_cache.arrayBuffer = buffer;
    bindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GL1_State::bindIndexBuffer(unsigned buffer)
{
    if (s_cache.indexBuffer == buffer)
        return;
    s_cache.indexBuffer = buffer;
    bindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void GL1_State::arrayBufferData(int size, const void* data)
{
    // The data goes to whichever buffer is bound to the target, so bindArrayBuffer must be called
    // first; the usage is always GL_STATIC_DRAW.
    bufferData(GL_ARRAY_BUFFER, size, data);
}

void GL1_State::indexBufferData(int size, const void* data)
{
    bufferData(GL_ELEMENT_ARRAY_BUFFER, size, data);
}

void GL1_State::vertexPointer(int components, unsigned type, int stride, const void* pointer)
{
    glVertexPointer(components, type, stride, pointer);
}

void GL1_State::normalPointer(unsigned type, int stride, const void* pointer)
{
    glNormalPointer(type, stride, pointer);
}

void GL1_State::colorPointer(int components, unsigned type, int stride, const void* pointer)
{
    glColorPointer(components, type, stride, pointer);
}

void GL1_State::texCoordPointer(int components, unsigned type, int stride, const void* pointer)
{
    glTexCoordPointer(components, type, stride, pointer);
}

void GL1_State::drawArrays(unsigned mode, int first, int count)
{
    glDrawArrays(mode, first, count);
}

void GL1_State::drawElements(unsigned mode, int count, const void* indices)
{
    // Indices are always read as 16-bit, so an indexed draw can reach at most 65,536 vertices.
    glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
}

void gl1Enable(unsigned capability)
{
    GL1_State::setCapability(capability, true);
}

void gl1Disable(unsigned capability)
{
    GL1_State::setCapability(capability, false);
}

void gl1Viewport(int x, int y, int width, int height)
{
    GL1_State::sendViewport(GL1_State::s_cache.viewport, x, y, width, height);
}

void gl1Scissor(int x, int y, int width, int height)
{
    // Each call enables the scissor test; when the record already shows it on, that costs no GL
    // call.
    gl1Enable(GL_SCISSOR_TEST);
    GL1_State::sendScissor(GL1_State::s_cache.scissor, x, y, width, height);
}

void gl1ClearColor(float red, float green, float blue, float alpha)
{
    GL1_State::sendClearColour(GL1_State::s_cache.clearColour, red, green, blue, alpha);
}

void gl1LoadMatrix(const math::float4x4& matrix)
{
    GL1_State::Record& c = GL1_State::s_cache;
    // Slot 0 is the model-view, slot 1 the projection, and slot 2 plus the active unit a texture
    // matrix; for example, the texture mode with unit 1 active uses slot 3.
    int slot = 0;
    if (c.requestedMatrixMode == GL_PROJECTION)
        slot = 1;
    else if (c.requestedMatrixMode == GL_TEXTURE)
        slot = 2 + GL1_State::activeTextureUnit();
    // A slot beyond MATRIX_SLOTS is not loaded at all; the comparison is bitwise, so -0 and 0
    // count as different and are sent.
    if (slot >= GL1_State::MATRIX_SLOTS || std::memcmp(&c.matrices[slot], &matrix, sizeof(matrix)) == 0)
        return;
    c.matrices[slot] = matrix;
    // The matrix mode is switched only here, when a load is actually sent.
    if (c.currentMatrixMode != c.requestedMatrixMode)
    {
        c.currentMatrixMode = c.requestedMatrixMode;
        glMatrixMode(c.currentMatrixMode);
    }
    // glLoadMatrixf reads column-major order, hence the transpose.
    glLoadMatrixf(matrix.transpose().data());
}

void gl1EnableClientState(unsigned array)
{
    // Arrays without a flag are sent on every enable.
    bool* on = GL1_State::clientArrayFlag(array);
    if (on && *on)
        return;
    if (on)
        *on = true;
    glEnableClientState(array);
}

void gl1DisableClientState(unsigned array)
{
    bool* on = GL1_State::clientArrayFlag(array);
    // Arrays without a flag are never sent on disable, and neither are arrays already recorded as
    // off.
    if (!on || !*on)
        return;
    *on = false;
    glDisableClientState(array);
}

} // namespace gr
