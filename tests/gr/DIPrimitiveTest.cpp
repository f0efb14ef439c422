// The device-independent primitive: storage, element access, indices, ranges,
// bone compaction and the four depth sorts.
#include <gtest/gtest.h>

#include <gr/DIPrimitive.h>
#include <gr/GraphicsException.h>
#include <gr/Shader.h>
#include <lang/Ptr.h>

#include <algorithm>
#include <cstring>
#include <vector>

using gr::DIPrimitive;
using gr::VertexFormat;
using math::float4;

namespace
{

// The device slots, as simply as a test needs them.
class TestPrimitive : public DIPrimitive
{
public:
    // Stores the shader pointer without taking a reference. render does nothing, and the primitive
    // always reports a triangle list, the layout the depth-sort tests build.
    void setShader(gr::Shader* shader) override { m_shader = shader; }
    void render() override {}
    PrimitiveType getPrimitiveType() const override { return PRIM_TRIANGLELIST; }
    gr::Shader* getShader() const override { return m_shader; }

private:
    gr::Shader* m_shader = nullptr;
};

VertexFormat everyElement()
{
    // Every kind, with sizes that are not multiples of 4 among them.
    VertexFormat f;
    // setDataFormat returns the format, so the calls chain. Every data type below DT_SIZE gets an
    // encoding, so the storage test can lock each one.
    f.setDataFormat(VertexFormat::DT_POSITION, VertexFormat::V3_32)
        .setDataFormat(VertexFormat::DT_POSITIONT, VertexFormat::V4_32)
        .setDataFormat(VertexFormat::DT_BONEWEIGHTS, VertexFormat::V2_16F)
        .setDataFormat(VertexFormat::DT_BONEINDICES, VertexFormat::V4_8)
        .setDataFormat(VertexFormat::DT_NORMAL, VertexFormat::V3_8)
        .setDataFormat(VertexFormat::DT_DIFFUSE, VertexFormat::V4_8)
        .setDataFormat(VertexFormat::DT_SPECULAR, VertexFormat::V4_5)
        .setDataFormat(VertexFormat::DT_TEX0, VertexFormat::V2_32)
        .setDataFormat(VertexFormat::DT_TEX1, VertexFormat::V2_16)
        .setDataFormat(VertexFormat::DT_TEX2, VertexFormat::S_8)
        .setDataFormat(VertexFormat::DT_TEX3, VertexFormat::V3_16F)
        .setDataFormat(VertexFormat::DT_TANGENT, VertexFormat::V3_16);
    return f;
}

VertexFormat positionsOnly()
{
    VertexFormat f;
    // Positions only: every other element is absent and has no stream.
    f.addPosition(VertexFormat::V3_32);
    return f;
}

} // namespace

TEST(DIPrimitive, StorageHoldsEveryStreamWithoutOverlap)
{
    const int vertices = 7;
    const int indices = 9;
    TestPrimitive p;
    // Seven vertices and nine indices make stream sizes such as 7 three-byte normals, 21 bytes,
    // that are not multiples of 16.
    p.allocateStorage(everyElement(), vertices, indices);
    EXPECT_EQ(vertices, p.getVertexCapacity());
    EXPECT_EQ(indices, p.getIndexCapacity());
    // New storage uses its whole capacity: the first vertex and first index are 0, and the ends
    // sit at the counts.
    EXPECT_EQ(0, p.getFirstVertex());
    EXPECT_EQ(vertices, p.getEndVertex());
    EXPECT_EQ(0, p.getFirstIndex());
    EXPECT_EQ(indices, p.getEndIndex());

    struct Stream
    {
        uint8_t* data;
        size_t bytes;
    };
    std::vector<Stream> streams;
    for (int dt = 0; dt < VertexFormat::DT_SIZE; ++dt)
    {
        void* data = nullptr;
        int stride = 0;
        p.lockVertexStream(static_cast<VertexFormat::DataType>(dt), &data, &stride);
        ASSERT_NE(nullptr, data) << VertexFormat::getDataTypeName(static_cast<VertexFormat::DataType>(dt));
        EXPECT_EQ(p.getVertexFormat().getDataSize(static_cast<VertexFormat::DataType>(dt)), stride);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(data) % 16) << "streams start aligned";
        streams.push_back({static_cast<uint8_t*>(data), static_cast<size_t>(stride) * vertices});
    }
    uint16_t* index = nullptr;
    int indexStride = 0;
    p.lockIndices(&index, &indexStride);
    ASSERT_NE(nullptr, index);
    // Indices are 16 bits, two bytes each.
    EXPECT_EQ(2, indexStride);
    streams.push_back({reinterpret_cast<uint8_t*>(index), indices * 2u});

    // Fill every stream completely (the address sanitizer sees any overrun),
    // then check that no stream overlapped another or the stream table.
    for (size_t i = 0; i < streams.size(); ++i)
        std::memset(streams[i].data, static_cast<int>(i + 1), streams[i].bytes);
    for (size_t i = 0; i < streams.size(); ++i)
    {
        for (size_t b = 0; b < streams[i].bytes; ++b)
            ASSERT_EQ(static_cast<uint8_t>(i + 1), streams[i].data[b]) << "stream " << i << " overwritten";
        // Only the first DT_SIZE entries are vertex streams; the last is the index stream, which
        // has no table to check. Locking again with a null stride pointer returns just the
        // address.
        if (i < VertexFormat::DT_SIZE)
        {
            void* again = nullptr;
            p.lockVertexStream(static_cast<VertexFormat::DataType>(i), &again, nullptr);
            EXPECT_EQ(streams[i].data, again) << "stream table damaged";
        }
    }
}

TEST(DIPrimitive, NewStorageIsZeroAndAbsentElementsHaveNoStream)
{
    TestPrimitive p;
    p.allocateStorage(positionsOnly(), 3, 0);
    // Both out values start as non-null and -1. This shows lockVertexStream writing null and 0 for
    // an absent element, and lockIndices writing null when there is no index capacity.
    void* normals = reinterpret_cast<void*>(1);
    int stride = -1;
    p.lockVertexStream(VertexFormat::DT_NORMAL, &normals, &stride);
    EXPECT_EQ(nullptr, normals);
    EXPECT_EQ(0, stride);
    uint16_t* index = reinterpret_cast<uint16_t*>(1);
    p.lockIndices(&index, nullptr);
    EXPECT_EQ(nullptr, index);

    float4 out[3] = {float4(9, 9, 9, 9), float4(9, 9, 9, 9), float4(9, 9, 9, 9)};
    // Freshly allocated streams are zero, so the positions read back as all-zero vectors.
    p.getPositions(0, out, 3);
    for (const float4& v : out)
        EXPECT_EQ(float4(0, 0, 0, 0), v);

    // Absent elements are neither written nor read.
    const float4 n[3] = {float4(1, 1, 1, 1), float4(1, 1, 1, 1), float4(1, 1, 1, 1)};
    p.setNormals(0, n, 3);
    float4 untouched[1] = {float4(5, 5, 5, 5)};
    p.getNormals(0, untouched, 1);
    EXPECT_EQ(float4(5, 5, 5, 5), untouched[0]);
    int indicesOut[1] = {42};
    // With no index capacity, getIndices of one index leaves the output as it was instead of
    // throwing.
    p.getIndices(0, indicesOut, 1);
    EXPECT_EQ(42, indicesOut[0]);
}

TEST(DIPrimitive, IndexCountsBeyondSixteenBitsAreRefused)
{
    TestPrimitive p;
    // Index capacity tops out at 65535, so every index fits in 16 bits. Negative counts of either
    // kind are refused too, and the index capacity stays 0 after the refusals.
    EXPECT_THROW(p.allocateStorage(positionsOnly(), 4, 65536), gr::GraphicsException);
    EXPECT_THROW(p.allocateStorage(positionsOnly(), 4, 100000), gr::GraphicsException);
    EXPECT_THROW(p.allocateStorage(positionsOnly(), 4, -1), gr::GraphicsException);
    EXPECT_THROW(p.allocateStorage(positionsOnly(), -4, 3), gr::GraphicsException);
    EXPECT_EQ(0, p.getIndexCapacity());
    p.allocateStorage(positionsOnly(), 4, 65535);
    EXPECT_EQ(65535, p.getIndexCapacity());
    EXPECT_EQ(65535, p.getEndIndex());
    // Moving the end index past the capacity is refused the same way.
    EXPECT_THROW(p.setEndIndex(65536), gr::GraphicsException);
}

TEST(DIPrimitive, ElementsConvertToAndFromTheStreamEncoding)
{
    VertexFormat f;
    f.addPosition(VertexFormat::V3_32).addDiffuse(VertexFormat::V4_8).addTexCoords(VertexFormat::V2_16F);
    TestPrimitive p;
    p.allocateStorage(f, 2, 0);
    // V4_8 diffuse keeps each component in a signed byte: 255 reads back as -1, 1.9 and -3.5
    // truncate to 1 and -3, and 127 is kept.
    const float4 colours[2] = {float4(255, 1.9f, -3.5f, 127), float4(0, 0, 0, 0)};
    p.setDiffuse(0, colours, 2);
    float4 back[2];
    p.getDiffuse(0, back, 2);
    EXPECT_EQ(float4(-1, 1, -3, 127), back[0]);

    const float4 uv[1] = {float4(0.5f, 0.25f, 7, 7)};
    // Vertex 1 of texture set 0 gets two components. The rest read back as 0, as does the
    // unwritten vertex 0.
    p.setTexCoords(1, 0, uv, 1);
    float4 uvBack[2];
    p.getTexCoords(0, 0, uvBack, 2);
    EXPECT_EQ(float4(0, 0, 0, 0), uvBack[0]);
    EXPECT_EQ(float4(0.5f, 0.25f, 0, 0), uvBack[1]);
    // A texture set index of 4 is refused.
    EXPECT_THROW(p.setTexCoords(0, 4, uv, 1), gr::GraphicsException);

    // Streams step by the aligned element size: V3_8 normals 4 bytes apart.
    VertexFormat aligned;
    // The three-byte normals are padded to 4 bytes: the padding byte is 0, and w reads back as 0
    // rather than the 9 given.
    aligned.addNormal(VertexFormat::V3_8).setElementAlignment(4);
    TestPrimitive q;
    q.allocateStorage(aligned, 2, 0);
    const float4 normals[2] = {float4(1, 2, 3, 9), float4(4, 5, 6, 9)};
    q.setNormals(0, normals, 2);
    void* stream = nullptr;
    int stride = 0;
    q.lockVertexStream(VertexFormat::DT_NORMAL, &stream, &stride);
    EXPECT_EQ(4, stride);
    const uint8_t expectedBytes[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    EXPECT_EQ(0, std::memcmp(expectedBytes, stream, 8));
    float4 normalsBack[2];
    q.getNormals(0, normalsBack, 2);
    EXPECT_EQ(float4(4, 5, 6, 0), normalsBack[1]);

    // V4_32 elements padded to 32 bytes are read one by one, not as one block.
    VertexFormat padded;
    padded.setDataFormat(VertexFormat::DT_TANGENT, VertexFormat::V4_32).setElementAlignment(32);
    TestPrimitive r;
    r.allocateStorage(padded, 2, 0);
    const float4 tangents[2] = {float4(1, 2, 3, 4), float4(5, 6, 7, 8)};
    r.setTangents(0, tangents, 2);
    float4 tangentsBack[2];
    r.getTangents(0, tangentsBack, 2);
    // The second element is read from 32 bytes in, past the padding.
    EXPECT_EQ(float4(5, 6, 7, 8), tangentsBack[1]);

    // setVertexData takes tightly packed source elements of any encoding.
    const int16_t packed[6] = {1, 2, 3, -4, -5, -6};
    // Each six-byte V3_16 source element is converted into the V3_32 position stream; w reads back
    // as 0.
    p.setVertexData(VertexFormat::DT_POSITION, 0, packed, VertexFormat::V3_16, 2);
    float4 positions[2];
    p.getPositions(0, positions, 2);
    EXPECT_EQ(float4(1, 2, 3, 0), positions[0]);
    EXPECT_EQ(float4(-4, -5, -6, 0), positions[1]);
}

TEST(DIPrimitive, RangesOutsideTheCapacityAreRefused)
{
    TestPrimitive p;
    p.allocateStorage(positionsOnly(), 4, 6);
    // Capacity is 4 vertices and 6 indices. A range must start at 0 or more and end within the
    // capacity, so start 4 with one vertex, start 2 with 3 vertices and start 6 with one index all
    // fail.
    const float4 v[5];
    EXPECT_THROW(p.setPositions(0, v, 5), gr::GraphicsException);
    EXPECT_THROW(p.setPositions(-1, v, 1), gr::GraphicsException);
    EXPECT_THROW(p.setPositions(4, v, 1), gr::GraphicsException);
    float4 out[5];
    EXPECT_THROW(p.getPositions(2, out, 3), gr::GraphicsException);
    const int idx[7] = {0};
    EXPECT_THROW(p.setIndices32(0, idx, 7), gr::GraphicsException);
    EXPECT_THROW(p.setIndices32(6, idx, 1), gr::GraphicsException);
    // The range setters check against the capacity too: first vertex 5, end vertex -1 and first
    // index 7 are refused, while the values below are accepted.
    EXPECT_THROW(p.setFirstVertex(5), gr::GraphicsException);
    EXPECT_THROW(p.setEndVertex(-1), gr::GraphicsException);
    EXPECT_THROW(p.setFirstIndex(7), gr::GraphicsException);

    p.setFirstVertex(1);
    p.setEndVertex(3);
    p.setFirstIndex(2);
    p.setEndIndex(6);
    EXPECT_EQ(1, p.getFirstVertex());
    EXPECT_EQ(3, p.getEndVertex());
    EXPECT_EQ(2, p.getFirstIndex());
    EXPECT_EQ(6, p.getEndIndex());
}

TEST(DIPrimitive, IndexKinds)
{
    TestPrimitive p;
    p.allocateStorage(positionsOnly(), 3, 8);
    const uint8_t bytes[2] = {7, 255};
    const uint16_t shorts[2] = {1000, 65535};
    const uint32_t longs[2] = {70000, 2};
    const double other[1] = {5};
    // Each kind is written into its own slots. 70000 does not fit in 16 bits and wraps to 70000 -
    // 65536 = 4464, and -1 through setIndices32 keeps its low 16 bits, 65535. A kind outside the
    // three named ones writes nothing, so slot 6 keeps its zero.
    p.setIndices(0, bytes, gr::Primitive::INDEX_8, 2);
    p.setIndices(2, shorts, gr::Primitive::INDEX_16, 2);
    p.setIndices(4, longs, gr::Primitive::INDEX_32, 2);
    p.setIndices(6, other, 8, 1);
    const int wide[1] = {-1};
    p.setIndices32(7, wide, 1);
    int out[8];
    p.getIndices(0, out, 8);
    const int expected[8] = {7, 255, 1000, 65535, 4464, 2, 0, 65535};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], out[i]) << i;
}

TEST(DIPrimitive, ScaleBiasBoundsAndClear)
{
    TestPrimitive p;
    // A new primitive starts from the identity scale and bias (1, 0, 0, 0).
    EXPECT_EQ(float4(1, 0, 0, 0), p.getScaleBias());
    EXPECT_TRUE(p.isTexCoordScaleBiasIdentity());
    // setTexCoordScaleBias returns false for both non-identity values and true once the identity
    // is set again.
    EXPECT_FALSE(p.setTexCoordScaleBias(float4(2, 0, 0, 0)));
    EXPECT_FALSE(p.setTexCoordScaleBias(float4(1, 0, 0, 0.5f)));
    EXPECT_FALSE(p.isTexCoordScaleBiasIdentity());
    EXPECT_TRUE(p.setTexCoordScaleBias(float4(1, 0, 0, 0)));
    p.setScaleBias(float4(2, 3, 4, 5));
    EXPECT_EQ(float4(2, 3, 4, 5), p.getScaleBias());
    // The bounds and radius read back exactly as given.
    p.setBounds(math::float3(-1, -2, -3), math::float3(1, 2, 3), 4);
    EXPECT_EQ(math::float3(-1, -2, -3), p.getBoundsMin());
    EXPECT_EQ(math::float3(1, 2, 3), p.getBoundsMax());
    EXPECT_EQ(4.0f, p.getBoundsRadius());

    p.allocateStorage(everyElement(), 5, 6);
    const uint8_t remap[2] = {4, 9};
    p.setBoneRemap(remap, 2);
    // clear drops the storage, ranges, format, streams and bone remap together.
    p.clear();
    EXPECT_EQ(0, p.getVertexCapacity());
    EXPECT_EQ(0, p.getIndexCapacity());
    EXPECT_EQ(0, p.getEndVertex());
    EXPECT_EQ(0, p.getEndIndex());
    EXPECT_EQ(0, p.getBoneRemapCount());
    EXPECT_TRUE(p.getVertexFormat().isEmpty());
    void* data = reinterpret_cast<void*>(1);
    p.lockVertexStream(VertexFormat::DT_POSITION, &data, nullptr);
    EXPECT_EQ(nullptr, data);
}

TEST(DIPrimitive, BoneRemap)
{
    TestPrimitive p;
    const uint8_t bones[3] = {9, 2, 200};
    p.setBoneRemap(bones, 3);
    ASSERT_EQ(3, p.getBoneRemapCount());
    EXPECT_EQ(0, std::memcmp(bones, p.getBoneRemap(), 3));
    // The table is copied: the returned pointer differs from the source array.
    EXPECT_NE(static_cast<const void*>(bones), static_cast<const void*>(p.getBoneRemap()));
    p.setBoneRemap(bones, 0);
    EXPECT_EQ(0, p.getBoneRemapCount());
    p.setBoneRemap(bones, 3);
    // A zero or negative count empties the table and leaves a null pointer; 256 entries are too
    // many.
    p.setBoneRemap(bones, -1);
    EXPECT_EQ(0, p.getBoneRemapCount());
    EXPECT_EQ(nullptr, p.getBoneRemap());
    std::vector<uint8_t> tooMany(256, 1);
    EXPECT_THROW(p.setBoneRemap(tooMany.data(), 256), gr::GraphicsException);
}

TEST(DIPrimitive, RemapBoneIndicesCompactsTheUsedBones)
{
    VertexFormat f = positionsOnly();
    f.setDataFormat(VertexFormat::DT_BONEWEIGHTS, VertexFormat::V4_32)
        .setDataFormat(VertexFormat::DT_BONEINDICES, VertexFormat::V4_8);
    TestPrimitive p;
    p.allocateStorage(f, 3, 0);
    // Each vertex names bones 7, 3, 9 and 9 with weights 0.5, 0.5, 0 and 0, so only 7 and 3 are in
    // use.
    const float4 weights[3] = {float4(0.5f, 0.5f, 0, 0), float4(0.5f, 0.5f, 0, 0), float4(0.5f, 0.5f, 0, 0)};
    const float4 indices[3] = {float4(7, 3, 9, 9), float4(7, 3, 9, 9), float4(7, 3, 9, 9)};
    p.setBoneWeights(0, weights, 3);
    p.setBoneIndices(0, indices, 3);
    p.remapBoneIndices();
    // The used bones are listed in ascending order, 3 then 7, and each vertex's indices are
    // rewritten as positions in that table. Bone 7 becomes 1, bone 3 becomes 0, and the unweighted
    // slots become 0.
    ASSERT_EQ(2, p.getBoneRemapCount());
    EXPECT_EQ(3, p.getBoneRemap()[0]);
    EXPECT_EQ(7, p.getBoneRemap()[1]);
    float4 back[3];
    p.getBoneIndices(0, back, 3);
    for (const float4& b : back)
        EXPECT_EQ(float4(1, 0, 0, 0), b);
}

TEST(DIPrimitive, RemapRefusesBonesOutsideTheTable)
{
    struct Case
    {
        VertexFormat::DataFormat encoding;
        float bone;
    };
    // 255 written as a byte reads back as -1; 255 as a short stays 255.
    const Case cases[] = {
        {VertexFormat::V4_8, 255}, {VertexFormat::V4_16, 255}, {VertexFormat::V4_16, 1000}, {VertexFormat::V4_32, -2}};
    for (const Case& c : cases)
    {
        VertexFormat f;
        f.setDataFormat(VertexFormat::DT_BONEWEIGHTS, VertexFormat::V4_32)
            .setDataFormat(VertexFormat::DT_BONEINDICES, c.encoding);
        TestPrimitive p;
        p.allocateStorage(f, 1, 0);
        // The second slot carries the full weight, so the bone it names is in use.
        const float4 w[1] = {float4(0, 1, 0, 0)};
        const float4 b[1] = {float4(c.bone, c.bone, 0, 0)};
        p.setBoneWeights(0, w, 1);
        p.setBoneIndices(0, b, 1);
        EXPECT_THROW(p.remapBoneIndices(), gr::GraphicsException) << c.bone;

        // The same index without weight is simply not used.
        const float4 none[1] = {float4(0, 0, 0, 0)};
        p.setBoneWeights(0, none, 1);
        EXPECT_NO_THROW(p.remapBoneIndices());
        EXPECT_EQ(0, p.getBoneRemapCount());
    }
}

namespace
{

// Three triangles whose centroids lie at x = 0 (A), 10 (B) and 4 (C), each
// 1 away in y either side; a tenth, unused vertex at x = 12 widens the bounds
// so that their centre (5.5, 0.5) orders the triangles unlike the origin, the
// bounds' corners or the centre of the indexed vertices alone would.
void makeThreeTriangles(TestPrimitive& p, const VertexFormat& format)
{
    p.allocateStorage(format, 10, 9);
    const float centres[3] = {0, 10, 4};
    float4 positions[10];
    for (int t = 0; t < 3; ++t)
    {
        // Corners at the centre minus 1, the centre plus 1 and the centre itself put each centroid
        // at x = centre, y = 0.
        positions[3 * t + 0] = float4(centres[t] - 1, -1, 0, 1);
        positions[3 * t + 1] = float4(centres[t] + 1, -1, 0, 1);
        positions[3 * t + 2] = float4(centres[t], 2, 0, 1);
    }
    positions[9] = float4(12, 0, 0, 1);
    p.setPositions(0, positions, 10);
    const int indices[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    p.setIndices32(0, indices, 9);
}

// The triangles in index order, named by their first vertex: 'A', 'B' or 'C'.
std::string triangleOrder(const TestPrimitive& p)
{
    // Reads all nine indices. Each triangle must still hold three consecutive vertices because the
    // sorts move whole triangles, and the first vertex divided by 3 names the triangle.
    int indices[9];
    p.getIndices(0, indices, 9);
    std::string order;
    for (int t = 0; t < 3; ++t)
    {
        EXPECT_EQ(indices[3 * t] + 1, indices[3 * t + 1]);
        EXPECT_EQ(indices[3 * t] + 2, indices[3 * t + 2]);
        order += static_cast<char>('A' + indices[3 * t] / 3);
    }
    return order;
}

} // namespace

TEST(DIPrimitive, DepthSortOrders)
{
    const lang::Array<math::float4x4> noBones;
    const math::float4x4 identity = math::float4x4::identity();
    const float4 camera(20, 0, 0, 1); // distances: A 20, C 16, B 10
    struct Case
    {
        int mode;
        const char* order;
    };
    // Inside out and outside in measure from the bounds centre: C 1.5, B 4.5, A 5.5 away in x.
    const Case cases[] = {{1, "ACB"}, {2, "BCA"}, {3, "CBA"}, {4, "ABC"}};
    for (const Case& c : cases)
    {
        TestPrimitive p;
        makeThreeTriangles(p, positionsOnly());
        lang::Array<uint8_t> scratch;
        // Modes 1 and 2 sort by distance from the camera, far first and near first. Modes 3 and 4
        // sort by distance from the bounds centre, near first and far first.
        if (c.mode == 1)
            p.sortBackToFront(scratch, camera, identity, noBones);
        else if (c.mode == 2)
            p.sortFrontToBack(scratch, camera, identity, noBones);
        else if (c.mode == 3)
            p.sortInsideOut(scratch);
        else
            p.sortOutsideIn(scratch);
        EXPECT_EQ(c.order, triangleOrder(p)) << "mode " << c.mode;
        // Every sort grows the scratch array to the same 40 bytes for three triangles and nine
        // indices.
        EXPECT_EQ(4 * 3 + 2 * (3 + 9) + 4, scratch.size());
    }

    // The world matrix moves the triangles before measuring: shifted by 40 in x
    // they all lie beyond the camera, and the order turns round.
    TestPrimitive p;
    makeThreeTriangles(p, positionsOnly());
    math::float4x4 world = identity;
    // Element m[0][3] adds 40 to x. A, C and B move to 40, 44 and 50, which lie 20, 24 and 30 from
    // the camera, so far first gives B, C, A.
    world.m[0][3] = 40;
    lang::Array<uint8_t> scratch;
    p.sortBackToFront(scratch, camera, world, noBones);
    EXPECT_EQ("BCA", triangleOrder(p));

    // A bottom row that makes w = 1 + 10 x: the key adds (w - 1) squared, which
    // outweighs the distances here (A 400 + 0, C 256 + 1600, B 100 + 10000).
    TestPrimitive projected;
    makeThreeTriangles(projected, positionsOnly());
    math::float4x4 projective = identity;
    projective.m[3][0] = 10;
    projected.sortBackToFront(scratch, camera, projective, noBones);
    EXPECT_EQ("BCA", triangleOrder(projected));

    // The key is the centroid's distance, not a corner's: triangle 0 has a corner
    // at 1 but its centroid at 61 / 3, beyond triangle 1's at 10.
    TestPrimitive two;
    two.allocateStorage(positionsOnly(), 6, 6);
    const float4 corners[6] = {float4(1, 0, 0, 1),  float4(30, 0, 0, 1), float4(30, 0, 0, 1),
                               float4(10, 0, 0, 1), float4(10, 0, 0, 1), float4(10, 0, 0, 1)};
    two.setPositions(0, corners, 6);
    const int twoIndices[6] = {0, 1, 2, 3, 4, 5};
    two.setIndices32(0, twoIndices, 6);
    // From the origin, front to back places triangle 1 (centroid 10) before triangle 0 (about
    // 20.3), moving its indices to the front.
    two.sortFrontToBack(scratch, float4(0, 0, 0, 1), identity, noBones);
    int sorted[6];
    two.getIndices(0, sorted, 6);
    const int expectedSorted[6] = {3, 4, 5, 0, 1, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expectedSorted[i], sorted[i]) << i;
}

TEST(DIPrimitive, DepthSortSkinsWithTwoInfluences)
{
    VertexFormat f = positionsOnly();
    f.setDataFormat(VertexFormat::DT_BONEWEIGHTS, VertexFormat::V4_32)
        .setDataFormat(VertexFormat::DT_BONEINDICES, VertexFormat::V4_8);
    TestPrimitive p;
    makeThreeTriangles(p, f);
    // Triangle A follows bone 1 fully; the others stay on bone 0.
    float4 weights[10];
    float4 bones[10];
    // Every vertex names bone 1 first and bone 0 second; A weighs bone 1 fully,
    // the others weigh it 0 and so follow bone 0.
    for (int v = 0; v < 10; ++v)
    {
        weights[v] = v < 3 ? float4(1, 0, 0, 0) : float4(0, 1, 0, 0);
        bones[v] = float4(1, 0, 0, 0);
    }
    p.setBoneWeights(0, weights, 10);
    p.setBoneIndices(0, bones, 10);
    // Bone matrices carry their translation in elements 12 to 14.
    lang::Array<math::float4x4> matrices;
    matrices.add(math::float4x4::identity());
    math::float4x4 moved = math::float4x4::identity();
    moved.m[3][0] = 19; // A ends up at x = 19, right before the camera
    matrices.add(moved);
    lang::Array<uint8_t> scratch;
    // Skinning replaces the world matrix (which would give ACB); unskinned
    // positions would give BCA.
    math::float4x4 world = math::float4x4::identity();
    world.m[0][3] = 1000;
    // A at 19 lies 1 from the camera, B lies 10 and C lies 16, so near first gives A, B, C; the
    // 1000 shift in the world matrix plays no part.
    p.sortFrontToBack(scratch, float4(20, 0, 0, 1), world, matrices);
    EXPECT_EQ("ABC", triangleOrder(p));

    // Without bone weights in the format the bone matrices are not used and the
    // world matrix applies.
    TestPrimitive unskinned;
    makeThreeTriangles(unskinned, positionsOnly());
    unskinned.sortFrontToBack(scratch, float4(20, 0, 0, 1), world, matrices);
    // Here the world shift applies: A, C and B lie 980, 984 and 990 away.
    EXPECT_EQ("ACB", triangleOrder(unskinned));

    // A bone index beyond the matrices given is refused.
    bones[4] = float4(0, 2, 0, 0);
    p.setBoneIndices(0, bones, 10);
    EXPECT_THROW(p.sortBackToFront(scratch, float4(0, 0, 0, 1), world, matrices), gr::GraphicsException);
}

TEST(DIPrimitive, DepthSortRefusesIndicesOutsideTheVertices)
{
    TestPrimitive p;
    p.allocateStorage(positionsOnly(), 3, 6);
    // Index 3, with only three vertices, makes the second triangle point outside the storage.
    const int indices[6] = {0, 1, 2, 0, 1, 3};
    p.setIndices32(0, indices, 6);
    lang::Array<uint8_t> scratch;
    EXPECT_THROW(p.sortInsideOut(scratch), gr::GraphicsException);
}

TEST(DIPrimitive, DepthSortLeavesTriangleListsWithoutIndicesAlone)
{
    TestPrimitive p;
    p.allocateStorage(positionsOnly(), 9, 0);
    lang::Array<uint8_t> scratch;
    // With no index capacity there is nothing to reorder, and the scratch array stays empty.
    p.sortOutsideIn(scratch);
    p.sortBackToFront(scratch, float4(), math::float4x4::identity(), lang::Array<math::float4x4>());
    EXPECT_EQ(0, scratch.size());
}
