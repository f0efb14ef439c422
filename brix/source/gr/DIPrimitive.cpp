// Device-independent primitive storage, element access, bone compaction and depth sorts.
#include <gr/DIPrimitive.h>

#include <gr/Shader.h>
#include <gr/throwGraphicsException.h>
#include <lang/Format.h>
#include <lang/OutOfMemoryException.h>
#include <lang/toInt32.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace gr
{

namespace
{

// Stream table: one pointer per element kind and one for the indices, sized
// from the real pointer size.
const int STREAM_TABLE_ENTRIES = VertexFormat::DT_SIZE + 1;
// The index pointer takes the last slot of the table, after the one slot for each element kind.
const int INDEX_SLOT = VertexFormat::DT_SIZE;
// Streams start on 16-byte boundaries so that devices may read them as floats.
const size_t STREAM_ALIGNMENT = 16;
// Bone numbers must stay below this limit, so each fits a uint8_t remap entry.
const int MAX_BONES = 255;

size_t alignUp(size_t size)
{
    // Rounds up to a multiple of 16. For example, 0 stays 0, 1 and 16 give 16, and 17 gives 32.
    return (size + STREAM_ALIGNMENT - 1) / STREAM_ALIGNMENT * STREAM_ALIGNMENT;
}

// count bytes (null for none); lang::OutOfMemoryException when they cannot be had.
uint8_t* newBytes(int count)
{
    // A count of zero or less gives null instead of an empty array.
    if (count <= 0)
        return nullptr;
    // nothrow new lets a failure surface as lang::throwOutOfMemory instead of std::bad_alloc.
    uint8_t* bytes = new (std::nothrow) uint8_t[static_cast<size_t>(count)];
    if (!bytes)
        lang::throwOutOfMemory();
    return bytes;
}

math::float3 xyz(const float v[4])
{
    return math::float3(v[0], v[1], v[2]);
}

} // namespace

// Both scale-biases start as (1, 0, 0, 0), which matches m_texCoordIdentity being true.
DIPrimitive::DIPrimitive() :
    m_interleaved(false), m_scaleBias(1.0f, 0.0f, 0.0f, 0.0f), m_texCoordScaleBias(1.0f, 0.0f, 0.0f, 0.0f),
    m_boundsRadius(0.0f), m_storage(nullptr), m_boneRemapCount(0), m_vertexCapacity(0), m_indexCapacity(0),
    m_firstVertex(0), m_endVertex(0), m_firstIndex(0), m_endIndex(0), m_texCoordIdentity(true)
{
}

DIPrimitive::~DIPrimitive()
{
    // Going through clear resets the counts and the bone remap and frees the block.
    clear();
}

// m_storage begins with a table of pointers, and slot dt holds that kind's stream. The result is
// null when there is no storage, when dt is out of range, or when the format gives the kind no
// bytes.
uint8_t* DIPrimitive::stream(VertexFormat::DataType dt) const
{
    if (!m_storage || dt < 0 || dt >= VertexFormat::DT_SIZE)
        return nullptr;
    return static_cast<uint8_t*>(reinterpret_cast<void* const*>(m_storage)[dt]);
}

uint16_t* DIPrimitive::indexStream() const
{
    if (!m_storage)
        return nullptr;
    return static_cast<uint16_t*>(reinterpret_cast<void* const*>(m_storage)[INDEX_SLOT]);
}

// Checking first > capacity - count avoids overflowing first + count. With a capacity of 10, first
// 8 and count 2 pass while first 9 and count 2 throw. A count of 0 accepts first equal to the
// capacity.
void DIPrimitive::checkVertexRange(int first, int count) const
{
    if (first < 0 || count < 0 || first > m_vertexCapacity - count)
        throwGraphicsException(lang::Format("Vertices {0} to {1} are outside the primitive's {2} vertices", first,
                                            first + count, m_vertexCapacity));
}

void DIPrimitive::checkIndexRange(int first, int count) const
{
    if (first < 0 || count < 0 || first > m_indexCapacity - count)
        throwGraphicsException(lang::Format("Indices {0} to {1} are outside the primitive's {2} indices", first,
                                            first + count, m_indexCapacity));
}

// One calloc'd block holds the pointer table, then each element stream in DataType order on
// 16-byte boundaries, then the 16-bit indices. For example, 3 vertices of a 12-byte element need
// 36 bytes, which round up to 48.
void DIPrimitive::allocateStorage(const VertexFormat& format, int vertexCount, int indexCount)
{
    // The arguments are checked before the old storage is freed, so a rejected request leaves the
    // primitive as it was.
    if (vertexCount < 0 || indexCount < 0 || indexCount > MAX_INDICES)
        throwGraphicsException(
            lang::Format("Cannot create a primitive of {0} vertices and {1} indices (at most {2} indices)", vertexCount,
                         indexCount, MAX_INDICES));

    size_t streamBytes[VertexFormat::DT_SIZE];
    size_t total = alignUp(STREAM_TABLE_ENTRIES * sizeof(void*));
    for (int dt = 0; dt < VertexFormat::DT_SIZE; ++dt)
    {
        const size_t elementSize = static_cast<size_t>(format.getDataSize(static_cast<VertexFormat::DataType>(dt)));
        streamBytes[dt] = alignUp(elementSize * static_cast<size_t>(vertexCount));
        total += streamBytes[dt];
    }
    // Indices are two bytes each and come last, so they need no padding.
    total += static_cast<size_t>(indexCount) * 2;

    freeStorage();
    // calloc zero-fills the block, so every element and index starts at zero.
    uint8_t* block = static_cast<uint8_t*>(std::calloc(total, 1));
    if (!block)
        lang::throwOutOfMemory();

    void** table = reinterpret_cast<void**>(block);
    size_t offset = alignUp(STREAM_TABLE_ENTRIES * sizeof(void*));
    for (int dt = 0; dt < VertexFormat::DT_SIZE; ++dt)
    {
        // A kind the format gives no bytes gets a null slot, which stream() and lockVertexStream
        // report as absent.
        table[dt] = streamBytes[dt] > 0 ? block + offset : nullptr;
        offset += streamBytes[dt];
    }
    table[INDEX_SLOT] = indexCount > 0 ? block + offset : nullptr;

    m_storage = block;
    m_format = format;
    m_vertexCapacity = vertexCount;
    m_indexCapacity = indexCount;
    // The draw ranges are reset to cover the whole new primitive.
    m_firstVertex = 0;
    m_endVertex = vertexCount;
    m_firstIndex = 0;
    m_endIndex = indexCount;
}

void DIPrimitive::freeStorage()
{
    std::free(m_storage);
    m_storage = nullptr;
}

void DIPrimitive::clear()
{
    m_boneRemapCount = 0;
    // The format goes back to its default, and the capacities and ranges go back to zero before
    // the block is released.
    m_format = VertexFormat();
    m_vertexCapacity = 0;
    m_indexCapacity = 0;
    m_firstVertex = 0;
    m_endVertex = 0;
    m_firstIndex = 0;
    m_endIndex = 0;
    m_boneRemap.reset();
    freeStorage();
}

void DIPrimitive::setPositions(int first, const math::float4* source, int count)
{
    setVertexData(VertexFormat::DT_POSITION, first, source, VertexFormat::V4_32, count);
}

void DIPrimitive::setScaleBias(const math::float4& scaleBias)
{
    m_scaleBias = scaleBias;
}

void DIPrimitive::setTransformedPositions(int first, const math::float4* source, int count)
{
    setVertexData(VertexFormat::DT_POSITIONT, first, source, VertexFormat::V4_32, count);
}

void DIPrimitive::setNormals(int first, const math::float4* source, int count)
{
    setVertexData(VertexFormat::DT_NORMAL, first, source, VertexFormat::V4_32, count);
}

void DIPrimitive::setDiffuse(int first, const math::float4* source, int count)
{
    setVertexData(VertexFormat::DT_DIFFUSE, first, source, VertexFormat::V4_32, count);
}

void DIPrimitive::setSpecular(int first, const math::float4* source, int count)
{
    setVertexData(VertexFormat::DT_SPECULAR, first, source, VertexFormat::V4_32, count);
}

void DIPrimitive::setTangents(int first, const math::float4* source, int count)
{
    setVertexData(VertexFormat::DT_TANGENT, first, source, VertexFormat::V4_32, count);
}

void DIPrimitive::setBoneWeights(int first, const math::float4* source, int count)
{
    setVertexData(VertexFormat::DT_BONEWEIGHTS, first, source, VertexFormat::V4_32, count);
}

void DIPrimitive::setBoneIndices(int first, const math::float4* source, int count)
{
    setVertexData(VertexFormat::DT_BONEINDICES, first, source, VertexFormat::V4_32, count);
}

void DIPrimitive::setTexCoords(int first, int set, const math::float4* source, int count)
{
    // Sets 0 to 3 map onto DT_TEX0 + set, and any other set throws.
    if (set < 0 || set > 3)
        throwGraphicsException(lang::Format("Texture coordinate set {0} does not exist", set));
    setVertexData(static_cast<VertexFormat::DataType>(VertexFormat::DT_TEX0 + set), first, source, VertexFormat::V4_32,
                  count);
}

bool DIPrimitive::setTexCoordScaleBias(const math::float4& scaleBias)
{
    m_texCoordScaleBias = scaleBias;
    // The result is true only when the values are exactly (1, 0, 0, 0), compared as floats.
    m_texCoordIdentity = scaleBias.x == 1.0f && scaleBias.y == 0.0f && scaleBias.z == 0.0f && scaleBias.w == 0.0f;
    return m_texCoordIdentity;
}

void DIPrimitive::setVertexData(VertexFormat::DataType dt, int first, const void* source,
                                VertexFormat::DataFormat sourceFormat, int count)
{
    uint8_t* dst = stream(dt);
    // Nothing happens, not even the range check, when the format lacks this kind or count is zero
    // or less.
    if (!dst || count <= 0)
        return;
    checkVertexRange(first, count);
    const int stride = m_format.getDataSize(dt);
    // Each element is converted from the source format into the stored format. It is written at
    // first times the stored element size.
    VertexFormat::convertElements(dst + static_cast<size_t>(first) * stride, count, source, stride,
                                  m_format.getDataFormat(dt), VertexFormat::getElementSize(sourceFormat), sourceFormat);
}

void DIPrimitive::getVertexData(VertexFormat::DataType dt, int first, math::float4* out, int count) const
{
    const uint8_t* src = stream(dt);
    if (!src || count <= 0)
        return;
    checkVertexRange(first, count);
    const int stride = m_format.getDataSize(dt);
    const VertexFormat::DataFormat df = m_format.getDataFormat(dt);
    src += static_cast<size_t>(first) * stride;
    // When the data is stored as four 32-bit floats with a 16-byte stride it is copied raw.
    // Otherwise each element is read and widened to a float4.
    if (df == VertexFormat::V4_32 && stride == 16)
    {
        std::memcpy(static_cast<void*>(out), src, static_cast<size_t>(count) * 16);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        float v[4];
        VertexFormat::readElement(df, src + static_cast<size_t>(i) * stride, v);
        out[i] = math::float4(v[0], v[1], v[2], v[3]);
    }
}

void DIPrimitive::getPositions(int first, math::float4* out, int count) const
{
    getVertexData(VertexFormat::DT_POSITION, first, out, count);
}

void DIPrimitive::getNormals(int first, math::float4* out, int count) const
{
    getVertexData(VertexFormat::DT_NORMAL, first, out, count);
}

void DIPrimitive::getDiffuse(int first, math::float4* out, int count) const
{
    getVertexData(VertexFormat::DT_DIFFUSE, first, out, count);
}

void DIPrimitive::getSpecular(int first, math::float4* out, int count) const
{
    getVertexData(VertexFormat::DT_SPECULAR, first, out, count);
}

void DIPrimitive::getTangents(int first, math::float4* out, int count) const
{
    getVertexData(VertexFormat::DT_TANGENT, first, out, count);
}

void DIPrimitive::getBoneWeights(int first, math::float4* out, int count) const
{
    getVertexData(VertexFormat::DT_BONEWEIGHTS, first, out, count);
}

void DIPrimitive::getBoneIndices(int first, math::float4* out, int count) const
{
    getVertexData(VertexFormat::DT_BONEINDICES, first, out, count);
}

void DIPrimitive::getTexCoords(int first, int set, math::float4* out, int count) const
{
    if (set < 0 || set > 3)
        throwGraphicsException(lang::Format("Texture coordinate set {0} does not exist", set));
    getVertexData(static_cast<VertexFormat::DataType>(VertexFormat::DT_TEX0 + set), first, out, count);
}

void DIPrimitive::setIndices(int first, const void* source, int kind, int count)
{
    uint16_t* dst = indexStream();
    // An unknown kind, missing index storage or a count of zero or less returns without writing.
    if (!dst || count <= 0 || (kind != INDEX_8 && kind != INDEX_16 && kind != INDEX_32))
        return;
    checkIndexRange(first, count);
    dst += first;
    const uint8_t* src = static_cast<const uint8_t*>(source);
    if (kind == INDEX_16)
    {
        // The stream's own kind: the 2D batch gives a table this way every
        // draw.
        std::memmove(dst, src, 2 * static_cast<size_t>(count));
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        if (kind == INDEX_8)
        {
            // 8-bit indices are widened to 16 bits.
            dst[i] = src[i];
        }
        else
        {
            uint32_t v;
            // memcpy reads the 32-bit value from any alignment. Only the low 16 bits are stored,
            // so 70000 becomes 4464.
            std::memcpy(&v, src + 4 * i, 4);
            dst[i] = static_cast<uint16_t>(v);
        }
    }
}

void DIPrimitive::setIndices32(int first, const int* source, int count)
{
    setIndices(first, source, INDEX_32, count);
}

void DIPrimitive::getIndices(int first, int* out, int count) const
{
    const uint16_t* src = indexStream();
    if (!src || count <= 0)
        return;
    checkIndexRange(first, count);
    // Stored 16-bit indices are widened to int.
    for (int i = 0; i < count; ++i)
        out[i] = src[first + i];
}

// Compacts bone numbers. Bones that carry a positive weight are numbered from 0 upward in
// ascending order, the indices are rewritten to those numbers, and the table from compact number
// to original bone is kept. For example, if only bones 3 and 7 are used the remap is {3, 7} and
// the indices become 0 and 1.
void DIPrimitive::remapBoneIndices()
{
    // Without bone indices or vertices, the existing remap is left unchanged.
    if (!m_format.hasData(VertexFormat::DT_BONEINDICES) || m_vertexCapacity <= 0)
        return;
    const int n = m_vertexCapacity;
    lang::Array<math::float4> weights(n, math::float4());
    lang::Array<math::float4> bones(n, math::float4());
    // If a stream is absent, the get call returns early and the arrays keep their initial values.
    getBoneWeights(0, weights.data(), n);
    getBoneIndices(0, bones.data(), n);

    bool used[MAX_BONES] = {};
    for (int v = 0; v < n; ++v)
    {
        for (int k = 0; k < 4; ++k)
        {
            // Writing the test as !(w > 0) also skips a NaN weight.
            if (!(weights[v][k] > 0.0f))
                continue;
            // Out of range and NaN truncate to INT_MIN, which the check rejects.
            const int bone = lang::truncateToInt32(bones[v][k]);
            if (bone < 0 || bone >= MAX_BONES)
                throwGraphicsException(
                    lang::Format("Bone index {0} of vertex {1} is outside the {2} bones a primitive can use",
                                 bones[v][k], v, MAX_BONES));
            used[bone] = true;
        }
    }

    int position[MAX_BONES];
    int usedCount = 0;
    for (int bone = 0; bone < MAX_BONES; ++bone)
        position[bone] = used[bone] ? usedCount++ : 0;
    // When no bone is used, newBytes gives null and the remap count becomes 0.
    std::unique_ptr<uint8_t[]> remap(newBytes(usedCount));
    for (int bone = 0; bone < MAX_BONES; ++bone)
        if (used[bone])
            remap[position[bone]] = static_cast<uint8_t>(bone);

    for (int v = 0; v < n; ++v)
    {
        for (int k = 0; k < 4; ++k)
        {
            const int bone = lang::truncateToInt32(bones[v][k]);
            const bool listed = bone >= 0 && bone < MAX_BONES && used[bone];
            // A slot whose bone was not used, because it had no positive weight, is set to bone 0.
            bones[v][k] = listed ? static_cast<float>(position[bone]) : 0.0f;
        }
    }
    m_boneRemap = std::move(remap);
    m_boneRemapCount = usedCount;
    // The compact numbers are written back in the stored format of the bone index stream.
    setBoneIndices(0, bones.data(), n);
}

void DIPrimitive::setBoneRemap(const uint8_t* bones, int count)
{
    // A count above 255 throws. A count of zero or less clears the remap.
    if (count > MAX_BONES)
        throwGraphicsException(
            lang::Format("A bone remap of {0} entries exceeds the {1} bones a primitive can use", count, MAX_BONES));
    std::unique_ptr<uint8_t[]> remap;
    if (count > 0)
    {
        remap.reset(newBytes(count));
        // The bytes are copied, so the caller keeps ownership of its buffer.
        std::memcpy(remap.get(), bones, static_cast<size_t>(count));
    }
    m_boneRemap = std::move(remap);
    m_boneRemapCount = count > 0 ? count : 0;
}

// Hands out the stream pointer directly, with no copy. An absent kind gives null and a stride of
// 0, and either output pointer may be null.
void DIPrimitive::lockVertexStream(VertexFormat::DataType dt, void** data, int* stride)
{
    uint8_t* s = stream(dt);
    if (data)
        *data = s;
    if (stride)
        *stride = s ? m_format.getDataSize(dt) : 0;
}

void DIPrimitive::lockIndices(uint16_t** data, int* stride)
{
    // Indices are always stored as 16-bit values, so the stride is fixed at 2.
    if (data)
        *data = indexStream();
    if (stride)
        *stride = 2;
}

void DIPrimitive::setFirstVertex(int first)
{
    // The zero-length check lets the value equal the capacity. With 10 vertices, 10 is accepted
    // and 11 throws.
    checkVertexRange(first, 0);
    m_firstVertex = first;
}

void DIPrimitive::setEndVertex(int end)
{
    checkVertexRange(end, 0);
    m_endVertex = end;
}

void DIPrimitive::setFirstIndex(int first)
{
    checkIndexRange(first, 0);
    m_firstIndex = first;
}

void DIPrimitive::setEndIndex(int end)
{
    checkIndexRange(end, 0);
    m_endIndex = end;
}

void DIPrimitive::setBounds(const math::float3& boundsMin, const math::float3& boundsMax, float radius)
{
    m_boundsMin = boundsMin;
    m_boundsMax = boundsMax;
    m_boundsRadius = radius;
}

void DIPrimitive::sortBackToFront(lang::Array<uint8_t>& scratch, const math::float4& cameraPosition,
                                  const math::float4x4& worldMatrix, const lang::Array<math::float4x4>& boneMatrices)
{
    sortTriangles(Shader::SORT_BACKTOFRONT, scratch, cameraPosition.xyz(), worldMatrix, &boneMatrices);
}

void DIPrimitive::sortFrontToBack(lang::Array<uint8_t>& scratch, const math::float4& cameraPosition,
                                  const math::float4x4& worldMatrix, const lang::Array<math::float4x4>& boneMatrices)
{
    sortTriangles(Shader::SORT_FRONTTOBACK, scratch, cameraPosition.xyz(), worldMatrix, &boneMatrices);
}

void DIPrimitive::sortInsideOut(lang::Array<uint8_t>& scratch)
{
    // Inside-out and outside-in measure from the centre of the bounds, so no camera point or
    // matrix is needed.
    sortTriangles(Shader::SORT_INSIDEOUT, scratch, math::float3(), math::float4x4::identity(), nullptr);
}

void DIPrimitive::sortOutsideIn(lang::Array<uint8_t>& scratch)
{
    sortTriangles(Shader::SORT_OUTSIDEIN, scratch, math::float3(), math::float4x4::identity(), nullptr);
}

void DIPrimitive::sortTriangles(int mode, lang::Array<uint8_t>& scratch, const math::float3& cameraPoint,
                                const math::float4x4& matrix, const lang::Array<math::float4x4>* boneMatrices)
{
    // Only whole triangles are sorted. With 10 indices, 3 triangles move and the tenth index stays
    // where it is.
    const int triangles = m_indexCapacity / 3;
    if (!indexStream() || triangles <= 0)
        return;

    // Scratch layout: triangle keys, triangle numbers, then a copy of the indices.
    scratch.resize(4 * triangles + 2 * (triangles + m_indexCapacity) + 4);
    // The scratch holds 4-byte float keys first, then the 16-bit triangle order, then room for the
    // reordered indices.
    float* keys = reinterpret_cast<float*>(scratch.data());
    uint16_t* order = reinterpret_cast<uint16_t*>(scratch.data() + 4 * static_cast<size_t>(triangles));
    uint16_t* copy = order + triangles;

    const math::float3 point = sortPoint(mode, cameraPoint);
    computeSortKeys(keys, triangles, point, matrix, boneMatrices);
    // Back-to-front and outside-in put the largest key first. The other modes put the smallest
    // first.
    const bool descending = mode == Shader::SORT_BACKTOFRONT || mode == Shader::SORT_OUTSIDEIN;
    reorderTriangles(keys, order, copy, triangles, descending);
}

math::float3 DIPrimitive::vertexPosition(int v) const
{
    const uint8_t* positions = stream(VertexFormat::DT_POSITION);
    const int stride = m_format.getDataSize(VertexFormat::DT_POSITION);
    float p[4];
    VertexFormat::readElement(m_format.getDataFormat(VertexFormat::DT_POSITION),
                              positions ? positions + static_cast<size_t>(v) * stride : nullptr, p);
    return xyz(p);
}

math::float3 DIPrimitive::skinnedPosition(int v, const lang::Array<math::float4x4>& boneMatrices) const
{
    // Blends only the first two bone influences, weighting the first bone by w0 and the second by
    // 1 - w0. For example, w0 = 0.75 gives three quarters of the first bone's result plus one
    // quarter of the second.
    const uint8_t* weights = stream(VertexFormat::DT_BONEWEIGHTS);
    const uint8_t* bones = stream(VertexFormat::DT_BONEINDICES);
    const int weightStride = m_format.getDataSize(VertexFormat::DT_BONEWEIGHTS);
    const int boneStride = m_format.getDataSize(VertexFormat::DT_BONEINDICES);
    float w[4];
    float b[4];
    VertexFormat::readElement(m_format.getDataFormat(VertexFormat::DT_BONEWEIGHTS),
                              weights ? weights + static_cast<size_t>(v) * weightStride : nullptr, w);
    VertexFormat::readElement(m_format.getDataFormat(VertexFormat::DT_BONEINDICES),
                              bones ? bones + static_cast<size_t>(v) * boneStride : nullptr, b);
    const math::float3 p = vertexPosition(v);
    math::float3 influence[2];
    for (int k = 0; k < 2; ++k)
    {
        const int bone = lang::truncateToInt32(b[k]);
        // The index is checked against the matrices passed in, and an index outside them throws.
        if (bone < 0 || bone >= boneMatrices.size())
            throwGraphicsException(lang::Format("Bone index {0} of vertex {1} is outside the {2} bone matrices", b[k],
                                                v, boneMatrices.size()));
        const float* m = boneMatrices[bone].data();
        // Each matrix is read with its translation in elements 12 to 14.
        influence[k] =
            math::float3(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[12], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[13],
                         m[8] * p.x + m[9] * p.y + m[10] * p.z + m[14]);
    }
    return influence[0] * w[0] + influence[1] * (1.0f - w[0]);
}

math::float3 DIPrimitive::sortPoint(int mode, const math::float3& cameraPoint) const
{
    // Camera modes use the camera point as given.
    if (mode != Shader::SORT_INSIDEOUT && mode != Shader::SORT_OUTSIDEIN)
        return cameraPoint;
    // Centre of the position bounds over all vertices.
    math::float3 lo;
    math::float3 hi;
    for (int v = 0; v < m_vertexCapacity; ++v)
    {
        const math::float3 p = vertexPosition(v);
        for (int axis = 0; axis < 3; ++axis)
        {
            // The first vertex sets lo and hi. With no vertices the loop never runs, and the
            // centre comes from the initial values of lo and hi.
            if (v == 0 || p[axis] < lo[axis])
                lo[axis] = p[axis];
            if (v == 0 || p[axis] > hi[axis])
                hi[axis] = p[axis];
        }
    }
    return (lo + hi) * 0.5f;
}

void DIPrimitive::computeSortKeys(float* keys, int triangles, const math::float3& point, const math::float4x4& matrix,
                                  const lang::Array<math::float4x4>* boneMatrices) const
{
    const uint16_t* indices = indexStream();
    // Skinning is used only when bone matrices are passed and the format has bone weights. On that
    // path the matrix argument is not applied to the centroid.
    const bool skinning = boneMatrices && boneMatrices->size() > 0 && m_format.hasData(VertexFormat::DT_BONEWEIGHTS);
    for (int t = 0; t < triangles; ++t)
    {
        int corner[3];
        for (int k = 0; k < 3; ++k)
        {
            corner[k] = indices[3 * t + k];
            // An index past the vertex count throws before any reordering, so the index order
            // stays unchanged.
            if (corner[k] >= m_vertexCapacity)
                throwGraphicsException(lang::Format("Index {0} of triangle {1} is outside the primitive's {2} vertices",
                                                    corner[k], t, m_vertexCapacity));
        }
        float key;
        if (skinning)
        {
            const math::float3 c =
                (skinnedPosition(corner[0], *boneMatrices) + skinnedPosition(corner[1], *boneMatrices) +
                 skinnedPosition(corner[2], *boneMatrices)) /
                3.0f;
            // The squared distance is used because it orders triangles the same way as the
            // distance, without a square root.
            key = (c - point).lengthSquared();
        }
        else
        {
            const math::float3 c =
                (vertexPosition(corner[0]) + vertexPosition(corner[1]) + vertexPosition(corner[2])) / 3.0f;
            const math::float4 r = matrix.transform(math::float4(c, 1.0f));
            // The squared distance of w from 1 is added as well. It is zero when the matrix leaves
            // w at 1.
            key = (r.xyz() - point).lengthSquared() + (r.w - 1.0f) * (r.w - 1.0f);
        }
        // A NaN key would break the ordering the sort relies on.
        keys[t] = std::isnan(key) ? std::numeric_limits<float>::infinity() : key;
    }
}

// Sorts the triangle numbers by key, gathers the triangles in that order into copy, and then
// writes them back over the index stream.
void DIPrimitive::reorderTriangles(const float* keys, uint16_t* order, uint16_t* copy, int triangles, bool descending)
{
    for (int t = 0; t < triangles; ++t)
        order[t] = static_cast<uint16_t>(t);
    std::sort(order, order + triangles,
              [keys, descending](uint16_t a, uint16_t b)
              {
                  if (keys[a] != keys[b])
                      return descending ? keys[a] > keys[b] : keys[a] < keys[b];
                  // Equal keys fall back to the triangle number, so ties keep their earlier order.
                  // Keys that were NaN became infinity, so they sort as the farthest.
                  return a < b;
              });

    uint16_t* indices = indexStream();
    for (int t = 0; t < triangles; ++t)
        for (int k = 0; k < 3; ++k)
            copy[3 * t + k] = indices[3 * order[t] + k];
    std::memcpy(indices, copy, static_cast<size_t>(triangles) * 3 * sizeof(uint16_t));
}

} // namespace gr
