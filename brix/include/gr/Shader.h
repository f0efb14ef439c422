// An effect: named techniques made of passes, parameters set by name or by
// predefined type, and a triangle sort mode for transparent geometry.
#ifndef GR_SHADER_H
#define GR_SHADER_H

#include <gr/ContextObject.h>
#include <lang/String.h>
#include <math/float4.h>
#include <math/float4x4.h>

namespace gr
{

class Texture;

class Shader : public ContextObject
{
public:
    // Predefined parameters; the value indexes the name table, and a parameter
    // set by type is the parameter of that name.
    enum ParamType : int
    {
        PT_NONE = 0,
        PT_CAMERAP = 1,
        PT_WORLDTM = 2,
        PT_VIEWTM = 3,
        PT_VIEWTMINV = 4,
        PT_VIEWPROJTM = 5,
        PT_PROJTM = 6,
        PT_TOTALTM = 7,
        PT_BONEWORLDTM = 8,
        PT_TIME = 9,
        PT_LIGHTP0 = 10,
        PT_LIGHTP1 = 11,
        PT_LIGHTP2 = 12,
        PT_LIGHTP3 = 13,
        PT_LIGHTP4 = 14,
        PT_LIGHTP5 = 15,
        PT_LIGHTP6 = 16,
        PT_LIGHTP7 = 17,
        PT_LIGHTC0 = 18,
        PT_LIGHTC1 = 19,
        PT_LIGHTC2 = 20,
        PT_LIGHTC3 = 21,
        PT_LIGHTC4 = 22,
        PT_LIGHTC5 = 23,
        PT_LIGHTC6 = 24,
        PT_LIGHTC7 = 25,
        PT_COUNT = 26
    };

    // How a device orders the triangles of a triangle list drawn with the effect.
    enum SortMode
    {
        SORT_NONE = 0,
        SORT_BACKTOFRONT = 1,
        SORT_FRONTTOBACK = 2,
        SORT_INSIDEOUT = 3,
        SORT_OUTSIDEIN = 4
    };

    // "NONE", "CAMERAP", ... "LIGHTC7"; "" outside the table.
    static const char* getParamName(ParamType type);
    // The type of a parameter name, PT_NONE when the name is not predefined.
    static ParamType getParamType(const char* name);

    // A new, independent copy with the same techniques, parameters and state.
    virtual Shader* clone() const = 0;
    // A null or empty name selects "Default"; an unknown name leaves no
    // technique selected and the effect invalid.
    virtual void setTechnique(const char* name) = 0;
    // False for a null or empty name.
    virtual bool hasTechnique(const char* name) const = 0;
    virtual void setTexture(const char* name, Texture* texture) = 0;
    virtual void setTexture(ParamType type, Texture* texture) = 0;
    virtual void setMatrix(const char* name, const math::float4x4& value) = 0;
    virtual void setMatrix(ParamType type, const math::float4x4& value) = 0;
    virtual void setMatrixArray(ParamType type, const math::float4x4* const* matrices, int count) = 0;
    virtual void setVector(const char* name, const math::float4& value) = 0;
    virtual void setVector(ParamType type, const math::float4& value) = 0;
    virtual void setFloat(const char* name, float value) = 0;
    virtual void setFloat(ParamType type, float value) = 0;
    // The values last set: null, zeros and 0 when never set.
    virtual Texture* getTexture(const char* name) const = 0;
    virtual math::float4x4& getMatrix(math::float4x4& out, const char* name) const = 0;
    virtual math::float4& getVector(math::float4& out, const char* name) const = 0;
    virtual float getFloat(const char* name) const = 0;
    // The number of passes of the selected technique, 0 when the effect is not valid.
    virtual int begin() = 0;
    // Applies the pass's device state and all parameters.
    virtual void beginPass(int pass) = 0;
    virtual void endPass() = 0;
    virtual void end() = 0;
    virtual void setName(const lang::String& name) = 0;
    virtual void setSortMode(int mode) = 0;
    // -128 to 127.
    virtual int getPriority() const = 0;
    virtual int getSortMode() const = 0;
    virtual bool isValid() const = 0;
    virtual const lang::String& getName() const = 0;
};

} // namespace gr

#endif
