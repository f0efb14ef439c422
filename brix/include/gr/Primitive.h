// Geometry handed to a device: vertices in a gr::VertexFormat layout, optional
// 16-bit indices, vertex and index draw ranges, bounds and an effect.
#ifndef GR_PRIMITIVE_H
#define GR_PRIMITIVE_H

#include <gr/ContextObject.h>
#include <gr/VertexFormat.h>
#include <math/float3.h>
#include <math/float4.h>

#include <cstdint>

namespace gr
{

class Shader;

class Primitive : public ContextObject
{
public:
    enum PrimitiveType
    {
        PRIM_POINTLIST = 0,
        PRIM_LINELIST = 1,
        PRIM_LINESTRIP = 2,
        PRIM_TRIANGLELIST = 3,
        PRIM_TRIANGLESTRIP = 4,
        PRIM_TRIANGLEFAN = 5
    };

    // Index source kinds of setIndices: bytes, 16-bit and 32-bit values.
    enum IndexKind
    {
        INDEX_8 = 1,
        INDEX_16 = 2,
        INDEX_32 = 4
    };

    // Indices are 16 bits: no primitive holds more than this many.
    static const int MAX_INDICES = 65535;

    virtual void setShader(Shader* shader) = 0;
    virtual void reserved5(int) {}
    virtual void reserved6(int) {}
    // Element writers: count float4 values from vertex first.
    virtual void setPositions(int first, const math::float4* source, int count) = 0;
    virtual void setScaleBias(const math::float4& scaleBias) = 0;
    virtual void setTransformedPositions(int first, const math::float4* source, int count) = 0;
    virtual void setNormals(int first, const math::float4* source, int count) = 0;
    virtual void setDiffuse(int first, const math::float4* source, int count) = 0;
    virtual void setSpecular(int first, const math::float4* source, int count) = 0;
    virtual void setTangents(int first, const math::float4* source, int count) = 0;
    virtual void setBoneWeights(int first, const math::float4* source, int count) = 0;
    virtual void setBoneIndices(int first, const math::float4* source, int count) = 0;
    // Set number set (0 to 3) of the texture coordinates.
    virtual void setTexCoords(int first, int set, const math::float4* source, int count) = 0;
    // {scale, u offset, v offset, unused}; returns whether it is the identity (1, 0, 0, 0).
    virtual bool setTexCoordScaleBias(const math::float4& scaleBias) = 0;
    // count elements of the source encoding, tightly packed, from vertex first.
    virtual void setVertexData(VertexFormat::DataType dt, int first, const void* source,
                               VertexFormat::DataFormat sourceFormat, int count) = 0;
    // kind INDEX_8, INDEX_16 or INDEX_32 (low 16 bits kept); other kinds write nothing.
    virtual void setIndices(int first, const void* source, int kind, int count) = 0;
    virtual void setIndices32(int first, const int* source, int count) = 0;
    // Compacts the bone indices to the bones the vertices use.
    virtual void remapBoneIndices() = 0;
    virtual void setBoneRemap(const uint8_t* bones, int count) = 0;
    virtual void render() = 0;
    virtual void reserved24(int) {}
    // The element's stream and its stride; null and 0 when absent.
    virtual void lockVertexStream(VertexFormat::DataType dt, void** data, int* stride) = 0;
    // The index stream and its stride 2.
    virtual void lockIndices(uint16_t** data, int* stride) = 0;
    // Draw ranges, ends exclusive.
    virtual void setFirstVertex(int first) = 0;
    virtual void setEndVertex(int end) = 0;
    virtual void setFirstIndex(int first) = 0;
    virtual void setEndIndex(int end) = 0;
    virtual void setBounds(const math::float3& boundsMin, const math::float3& boundsMax, float radius) = 0;
    virtual int getFirstVertex() const = 0;
    virtual int getEndVertex() const = 0;
    virtual int getFirstIndex() const = 0;
    virtual int getEndIndex() const = 0;
    virtual const uint8_t* getBoneRemap() const = 0;
    virtual PrimitiveType getPrimitiveType() const = 0;
    virtual int getBoneRemapCount() const = 0;
    virtual Shader* getShader() const = 0;
    virtual int getVertexCapacity() const = 0;
    virtual int getIndexCapacity() const = 0;
    virtual const VertexFormat& getVertexFormat() const = 0;
    // Element readers: count float4 values from vertex first.
    virtual void getPositions(int first, math::float4* out, int count) const = 0;
    virtual void getNormals(int first, math::float4* out, int count) const = 0;
    virtual void getDiffuse(int first, math::float4* out, int count) const = 0;
    virtual void getSpecular(int first, math::float4* out, int count) const = 0;
    virtual void getTangents(int first, math::float4* out, int count) const = 0;
    virtual void getBoneWeights(int first, math::float4* out, int count) const = 0;
    virtual void getBoneIndices(int first, math::float4* out, int count) const = 0;
    virtual void getTexCoords(int first, int set, math::float4* out, int count) const = 0;
    virtual void getVertexData(VertexFormat::DataType dt, int first, math::float4* out, int count) const = 0;
    // The 16-bit indices widened.
    virtual void getIndices(int first, int* out, int count) const = 0;
    virtual bool isTexCoordScaleBiasIdentity() const = 0;
    virtual const math::float4& getTexCoordScaleBias() const = 0;
    virtual const math::float4& getScaleBias() const = 0;
    virtual const math::float3& getBoundsMin() const = 0;
    virtual const math::float3& getBoundsMax() const = 0;
    virtual float getBoundsRadius() const = 0;
    virtual void allocateStorage(const VertexFormat& format, int vertexCount, int indexCount) = 0;
    virtual void freeStorage() = 0;
};

} // namespace gr

#endif
