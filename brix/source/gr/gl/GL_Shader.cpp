// The effect of the OpenGL 2.0 device: techniques, parameter tables, passes.
#include <gr/gl/GL_Shader.h>

#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_State.h>
#include <gr/throwGraphicsException.h>
#include <lang/Format.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace gr
{

namespace
{

// setTechnique scans at most 255 techniques, so a found index always fits in uint8_t and never
// equals this marker.
const uint8_t NO_TECHNIQUE = 255;

// Both a null pointer and an empty string count as empty.
bool isEmpty(const char* name)
{
    return !name || !*name;
}

} // namespace

// The effect is parsed during construction and technique 0 is selected. The environment is kept by
// pointer, so reload needs it to outlive the shader.
GL_Shader::GL_Shader(GL_Context* device, const lang::String& fileName, const lang::String& name, int flags,
                     GL_EffectParser::Environment& environment) :
    m_device(device),
    m_name(name), m_fileName(fileName), m_flags(flags), m_sortMode(SORT_NONE), m_priority(0), m_techniqueIndex(0),
    m_currentPass(nullptr), m_valid(false), m_environment(&environment)
{
    GL_EffectParser(environment).load(*this, fileName, name);
    selectFirstTechnique();
}

// Every technique and pass object is made again. Each new pass still shares its source pass's
// program through the GL_Pass copy. m_currentPass starts null because the copy has begun no pass.
GL_Shader::GL_Shader(const GL_Shader& source) :
    Shader(), m_device(source.m_device), m_name(source.m_name), m_fileName(source.m_fileName), m_flags(source.m_flags),
    m_sortMode(source.m_sortMode), m_priority(source.m_priority), m_techniqueIndex(source.m_techniqueIndex),
    m_currentPass(nullptr), m_valid(source.m_valid), m_floats(source.m_floats), m_vectors(source.m_vectors),
    m_matrices(source.m_matrices), m_matrixArrays(source.m_matrixArrays), m_textures(source.m_textures),
    m_environment(source.m_environment)
{
    for (const lang::Ptr<GL_Technique>& technique : source.m_techniques)
    {
        lang::Ptr<GL_Technique> copy = new GL_Technique(technique->getName());
        for (int i = 0; i < technique->getPassCount(); ++i)
            copy->addPass(new GL_Pass(*technique->getPass(i)));
        m_techniques.add(copy);
    }
}

GL_Shader::~GL_Shader()
{
}

Shader* GL_Shader::clone() const
{
    return new GL_Shader(*this);
}

void GL_Shader::selectFirstTechnique()
{
    m_techniqueIndex = 0;
    // The shader is valid only when loading produced at least one technique.
    m_valid = m_techniques.size() > 0;
}

void GL_Shader::reset()
{
    m_techniques.resize(0);
    m_techniqueIndex = 0;
    m_valid = false;
}

void GL_Shader::reload()
{
    // The techniques are cleared first so the second load does not add to the first one's list.
    reset();
    GL_EffectParser(*m_environment).load(*this, m_fileName, m_name);
    selectFirstTechnique();
}

// An empty name selects "Default". A name with no match sets NO_TECHNIQUE and clears m_valid, so
// begin then returns zero passes.
void GL_Shader::setTechnique(const char* name)
{
    const char* wanted = isEmpty(name) ? "Default" : name;
    for (int i = 0; i < m_techniques.size() && i < NO_TECHNIQUE; ++i)
    {
        if (std::strcmp(m_techniques[i]->getName().c_str(), wanted) == 0)
        {
            m_techniqueIndex = static_cast<uint8_t>(i);
            m_valid = true;
            return;
        }
    }
    m_techniqueIndex = NO_TECHNIQUE;
    m_valid = false;
}

// Unlike setTechnique, an empty name does not map to "Default" here; it gives false.
bool GL_Shader::hasTechnique(const char* name) const
{
    if (isEmpty(name))
        return false;
    for (const lang::Ptr<GL_Technique>& technique : m_techniques)
        if (std::strcmp(technique->getName().c_str(), name) == 0)
            return true;
    return false;
}

// Returns the value of the first entry with this name. A missing name gets a value-initialised
// entry appended, so each name appears once in a table.
template <class T>
T& GL_Shader::entry(lang::Array<Parameter<T>>& table, const char* name)
{
    for (Parameter<T>& parameter : table)
        if (std::strcmp(parameter.name.c_str(), name) == 0)
            return parameter.value;
    Parameter<T> parameter;
    parameter.name = name;
    parameter.value = T();
    table.add(parameter);
    return table[table.size() - 1].value;
}

// Finds a value by name without adding anything; returns null when the name is absent.
template <class T>
const T* GL_Shader::find(const lang::Array<Parameter<T>>& table, const char* name)
{
    for (const Parameter<T>& parameter : table)
        if (std::strcmp(parameter.name.c_str(), name) == 0)
            return &parameter.value;
    return nullptr;
}

void GL_Shader::setTexture(const char* name, Texture* texture)
{
    entry(m_textures, name) = texture;
}

void GL_Shader::setTexture(ParamType type, Texture* texture)
{
    setTexture(getParamName(type), texture);
}

void GL_Shader::setMatrix(const char* name, const math::float4x4& value)
{
    entry(m_matrices, name) = value;
}

void GL_Shader::setMatrix(ParamType type, const math::float4x4& value)
{
    setMatrix(getParamName(type), value);
    // With sorting on, the world matrix also goes to the device as well as into the matrix table.
    if (m_sortMode != SORT_NONE && type == PT_WORLDTM && m_device)
        m_device->setWorldMatrix(value);
}

void GL_Shader::setMatrixArray(const char* name, const math::float4x4* const* matrices, int count)
{
    lang::Array<math::float4x4>& array = entry(m_matrixArrays, name);
    // A zero or negative count, or a null list, leaves an empty array. For example, count 3 copies
    // three matrices.
    const int n = count > 0 && matrices ? count : 0;
    array.resize(n);
    // Each matrix through its own pointer, as the list is given: never
    // past the matrix a pointer names.
    for (int i = 0; i < n; ++i)
        array[i] = *matrices[i];
}

void GL_Shader::setMatrixArray(ParamType type, const math::float4x4* const* matrices, int count)
{
    setMatrixArray(getParamName(type), matrices, count);
    // Bone matrices reach the device for every sort mode except none and insideout. The device's
    // array is resized to the same count.
    if (m_sortMode != SORT_NONE && m_sortMode != SORT_INSIDEOUT && type == PT_BONEWORLDTM && m_device)
    {
        lang::Array<math::float4x4>& bones = m_device->boneMatrices();
        const int n = count > 0 && matrices ? count : 0;
        bones.resize(n);
        for (int i = 0; i < n; ++i)
            bones[i] = *matrices[i];
    }
}

void GL_Shader::setVector(const char* name, const math::float4& value)
{
    entry(m_vectors, name) = value;
}

void GL_Shader::setVector(ParamType type, const math::float4& value)
{
    setVector(getParamName(type), value);
    // With sorting on, the camera position is also given to the device.
    if (m_sortMode != SORT_NONE && type == PT_CAMERAP && m_device)
        m_device->setCameraPosition(value);
}

void GL_Shader::setFloat(const char* name, float value)
{
    entry(m_floats, name) = value;
}

void GL_Shader::setFloat(ParamType type, float value)
{
    setFloat(getParamName(type), value);
}

Texture* GL_Shader::getTexture(const char* name) const
{
    const lang::Ptr<Texture>* value = find(m_textures, name);
    // Getters never add entries: a missing texture gives null, a missing float 0, and a missing
    // matrix or vector a default-constructed value.
    return value ? value->get() : nullptr;
}

math::float4x4& GL_Shader::getMatrix(math::float4x4& out, const char* name) const
{
    const math::float4x4* value = find(m_matrices, name);
    out = value ? *value : math::float4x4();
    return out;
}

math::float4& GL_Shader::getVector(math::float4& out, const char* name) const
{
    const math::float4* value = find(m_vectors, name);
    out = value ? *value : math::float4();
    return out;
}

float GL_Shader::getFloat(const char* name) const
{
    const float* value = find(m_floats, name);
    return value ? *value : 0.0f;
}

void GL_Shader::setProperty(const lang::String& key, const lang::String& value)
{
    // Keys and sort names are compared without regard to case. Text that is not a number parses as
    // 0, and "200" keeps the low byte 200, which becomes -56 as int8_t.
    if (strcasecmp(key.c_str(), "priority") == 0)
    {
        // Eight bits, wrapping: 300 gives 44.
        m_priority = static_cast<int8_t>(static_cast<uint8_t>(std::strtol(value.c_str(), nullptr, 10) & 0xFF));
        return;
    }
    if (strcasecmp(key.c_str(), "sort") == 0)
    {
        // The position in MODES is stored as the sort mode, so "insideout" stores 3.
        static const char* const MODES[] = {"none", "backtofront", "fronttoback", "insideout", "outsidein"};
        for (int mode = 0; mode < 5; ++mode)
        {
            if (strcasecmp(value.c_str(), MODES[mode]) == 0)
            {
                m_sortMode = mode;
                return;
            }
        }
        throwGraphicsException(lang::Format("Unknown sort mode {0}", value));
    }
    // Any key other than priority or sort throws.
    throwGraphicsException(lang::Format("Unknown property for shader: {0}", key));
}

// Returns the number of passes the caller runs through beginPass and endPass, or 0 when no valid
// technique is selected.
int GL_Shader::begin()
{
    if (!m_valid)
        return 0;
    // Batched 2D drawing is finished with the state it was recorded under.
    if (m_device)
        m_device->flushBatch();
    return m_techniques[m_techniqueIndex]->getPassCount();
}

void GL_Shader::beginPass(int pass)
{
    // This catches NO_TECHNIQUE left by a failed setTechnique.
    if (m_techniqueIndex >= m_techniques.size())
        throwGraphicsException(lang::Format("Effect {0} has no technique selected", m_name));
    const GL_Technique& technique = *m_techniques[m_techniqueIndex];
    if (pass < 0 || pass >= technique.getPassCount())
        throwGraphicsException(lang::Format("Pass {0} is outside the {1} passes of technique {2} of effect {3}", pass,
                                            technique.getPassCount(), technique.getName(), m_name));
    m_currentPass = technique.getPass(pass);
    // Applying the pass first makes its program current; the uniform uploads that follow act on
    // the current program.
    m_currentPass->apply();
    uploadParameters(m_currentPass->program());
}

// Names the program does not use look up to -1, and the program's setters ignore them. Matrix
// arrays skip the program's cache and transpose and go straight to GL_State.
void GL_Shader::uploadParameters(GL_Shader_Platform& program) const
{
    for (const Parameter<float>& p : m_floats)
        program.setFloat(program.getUniformLocation(p.name.c_str()), p.value);
    for (const Parameter<math::float4>& p : m_vectors)
        program.setVector(program.getUniformLocation(p.name.c_str()), p.value);
    for (const Parameter<math::float4x4>& p : m_matrices)
        program.setMatrix(program.getUniformLocation(p.name.c_str()), p.value);
    // A texture's unit is its place in the table, used or not.
    for (int unit = 0; unit < m_textures.size(); ++unit)
        program.setTexture(program.getUniformLocation(m_textures[unit].name.c_str()), m_textures[unit].value.get(),
                           unit);
    for (const Parameter<lang::Array<math::float4x4>>& p : m_matrixArrays)
    {
        const int location = program.getUniformLocation(p.name.c_str());
        if (location != -1 && p.value.size() > 0)
            GL_State::uniformMatrices(location, p.value.size(), p.value[0].data());
    }
}

void GL_Shader::endPass()
{
    // With no current program, GL_Primitive::render returns before drawing, so primitives rendered
    // after endPass draw nothing.
    GL_Shader_Platform::setCurrent(nullptr);
    m_currentPass = nullptr;
}

} // namespace gr
