// Device-independent primitive: every vertex element in its own system-memory
// stream of one storage block, element conversion, bone-index compaction and
// depth sorting of triangle lists. Both devices' primitives derive from it.
#ifndef GR_DIPRIMITIVE_H
#define GR_DIPRIMITIVE_H

#include <gr/Primitive.h>
#include <lang/Array.h>
#include <math/float4x4.h>

#include <memory>

namespace gr
{

class DIPrimitive : public Primitive
{
public:
    DIPrimitive();
    // Clears the primitive and releases its storage. Derived devices release
    // their own buffers in their destructors: freeStorage is not dispatched to
    // them from here.
    ~DIPrimitive() override;

    void setPositions(int first, const math::float4* source, int count) override;
    void setScaleBias(const math::float4& scaleBias) override;
    void setTransformedPositions(int first, const math::float4* source, int count) override;
    void setNormals(int first, const math::float4* source, int count) override;
    void setDiffuse(int first, const math::float4* source, int count) override;
    void setSpecular(int first, const math::float4* source, int count) override;
    void setTangents(int first, const math::float4* source, int count) override;
    void setBoneWeights(int first, const math::float4* source, int count) override;
    void setBoneIndices(int first, const math::float4* source, int count) override;
    void setTexCoords(int first, int set, const math::float4* source, int count) override;
    bool setTexCoordScaleBias(const math::float4& scaleBias) override;
    // Throws gr::GraphicsException when [first, first + count) is not inside the vertex capacity.
    void setVertexData(VertexFormat::DataType dt, int first, const void* source, VertexFormat::DataFormat sourceFormat,
                       int count) override;
    // Throws gr::GraphicsException when [first, first + count) is not inside the index capacity.
    void setIndices(int first, const void* source, int kind, int count) override;
    void setIndices32(int first, const int* source, int count) override;
    // Throws gr::GraphicsException for a weighted bone index outside 0 to 254.
    void remapBoneIndices() override;
    // Throws gr::GraphicsException for more than 255 bones.
    void setBoneRemap(const uint8_t* bones, int count) override;
    void lockVertexStream(VertexFormat::DataType dt, void** data, int* stride) override;
    void lockIndices(uint16_t** data, int* stride) override;
    // Each throws gr::GraphicsException for a value outside 0 to the capacity.
    void setFirstVertex(int first) override;
    void setEndVertex(int end) override;
    void setFirstIndex(int first) override;
    void setEndIndex(int end) override;
    void setBounds(const math::float3& boundsMin, const math::float3& boundsMax, float radius) override;
    int getFirstVertex() const override { return m_firstVertex; }
    int getEndVertex() const override { return m_endVertex; }
    int getFirstIndex() const override { return m_firstIndex; }
    int getEndIndex() const override { return m_endIndex; }
    // Null when there is no remap.
    const uint8_t* getBoneRemap() const override { return m_boneRemap.get(); }
    int getBoneRemapCount() const override { return m_boneRemapCount; }
    int getVertexCapacity() const override { return m_vertexCapacity; }
    int getIndexCapacity() const override { return m_indexCapacity; }
    const VertexFormat& getVertexFormat() const override { return m_format; }
    void getPositions(int first, math::float4* out, int count) const override;
    void getNormals(int first, math::float4* out, int count) const override;
    void getDiffuse(int first, math::float4* out, int count) const override;
    void getSpecular(int first, math::float4* out, int count) const override;
    void getTangents(int first, math::float4* out, int count) const override;
    void getBoneWeights(int first, math::float4* out, int count) const override;
    void getBoneIndices(int first, math::float4* out, int count) const override;
    void getTexCoords(int first, int set, math::float4* out, int count) const override;
    void getVertexData(VertexFormat::DataType dt, int first, math::float4* out, int count) const override;
    void getIndices(int first, int* out, int count) const override;
    bool isTexCoordScaleBiasIdentity() const override { return m_texCoordIdentity; }
    const math::float4& getTexCoordScaleBias() const override { return m_texCoordScaleBias; }
    const math::float4& getScaleBias() const override { return m_scaleBias; }
    const math::float3& getBoundsMin() const override { return m_boundsMin; }
    const math::float3& getBoundsMax() const override { return m_boundsMax; }
    float getBoundsRadius() const override { return m_boundsRadius; }
    // One zero-filled block: the stream table, then one stream per present
    // element in DataType order, then the indices. Stores the format, both
    // capacities and the full draw ranges. Throws gr::GraphicsException for
    // negative counts or more than MAX_INDICES indices and
    // lang::OutOfMemoryException when the block cannot be allocated.
    void allocateStorage(const VertexFormat& format, int vertexCount, int indexCount) override;
    void freeStorage() override;

    // Empties the format, capacities, ranges and bone remap, then freeStorage.
    void clear();

    // Depth sorts of a triangle list's indices, the key of each triangle being
    // the squared distance of its (transformed or skinned) centroid from a point.
    // Back to front and front to back use the camera position, the world matrix
    // and, when the format has bone weights and bones are given, skinning by the
    // bone matrices. Inside out and outside in measure from the centre of the
    // position bounds without a transform. scratch is the device's buffer.
    // Throws gr::GraphicsException for an index outside the vertices or a bone
    // index outside the bone matrices.
    void sortBackToFront(lang::Array<uint8_t>& scratch, const math::float4& cameraPosition,
                         const math::float4x4& worldMatrix, const lang::Array<math::float4x4>& boneMatrices);
    void sortFrontToBack(lang::Array<uint8_t>& scratch, const math::float4& cameraPosition,
                         const math::float4x4& worldMatrix, const lang::Array<math::float4x4>& boneMatrices);
    void sortInsideOut(lang::Array<uint8_t>& scratch);
    void sortOutsideIn(lang::Array<uint8_t>& scratch);

protected:
    // The element's stream, null when absent or without storage.
    uint8_t* stream(VertexFormat::DataType dt) const;
    uint16_t* indexStream() const;

private:
    // Every primitive the devices create keeps one stream per element.
    bool m_interleaved;
    math::float4 m_scaleBias;
    math::float4 m_texCoordScaleBias;
    math::float3 m_boundsMin;
    math::float3 m_boundsMax;
    float m_boundsRadius;
    // Starts with the stream table: DT_SIZE element streams, then the indices.
    uint8_t* m_storage;
    std::unique_ptr<uint8_t[]> m_boneRemap;
    int m_boneRemapCount;
    int m_vertexCapacity;
    int m_indexCapacity;
    int m_firstVertex;
    int m_endVertex;
    int m_firstIndex;
    int m_endIndex;
    VertexFormat m_format;
    bool m_texCoordIdentity;

    // The sort: the point the keys measure from, one key per triangle, then
    // the indices rewritten in key order (ties keep their order).
    void sortTriangles(int mode, lang::Array<uint8_t>& scratch, const math::float3& point, const math::float4x4& matrix,
                       const lang::Array<math::float4x4>* boneMatrices);
    math::float3 sortPoint(int mode, const math::float3& cameraPoint) const;
    void computeSortKeys(float* keys, int triangles, const math::float3& point, const math::float4x4& matrix,
                         const lang::Array<math::float4x4>* boneMatrices) const;
    void reorderTriangles(const float* keys, uint16_t* order, uint16_t* copy, int triangles, bool descending);
    math::float3 vertexPosition(int v) const;
    math::float3 skinnedPosition(int v, const lang::Array<math::float4x4>& boneMatrices) const;
    void checkVertexRange(int first, int count) const;
    void checkIndexRange(int first, int count) const;

    DIPrimitive(const DIPrimitive&) = delete;
    DIPrimitive& operator=(const DIPrimitive&) = delete;
};

} // namespace gr

#endif
