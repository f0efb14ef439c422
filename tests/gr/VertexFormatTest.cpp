// Vertex layouts: sizes with alignments, the 9-byte encoding, equality and
// every element encoding written and read back.
#include <gtest/gtest.h>

#include <gr/GraphicsException.h>
#include <gr/VertexFormat.h>
#include <gr/halfFloat.h>

#include <cmath>
#include <cstring>
#include <limits>

using gr::VertexFormat;

TEST(VertexFormat, SizesWithAlignments)
{
    VertexFormat f;
    EXPECT_TRUE(f.isEmpty());
    EXPECT_EQ(0, f.getVertexSize());
    f.addPosition(VertexFormat::V3_32).addDiffuse(VertexFormat::V4_8);
    EXPECT_EQ(16, f.getVertexSize());
    f.addTexCoords(VertexFormat::V2_16);
    EXPECT_EQ(20, f.getVertexSize());
    f.setVertexAlignment(8);
    EXPECT_EQ(24, f.getVertexSize());

    VertexFormat s;
    s.addPosition(VertexFormat::S_16).setElementAlignment(4);
    EXPECT_EQ(4, s.getVertexSize());
    EXPECT_EQ(4, s.getDataSize(VertexFormat::DT_POSITION));
    EXPECT_EQ(0, s.getDataSize(VertexFormat::DT_NORMAL));

    // V3_8 (3 bytes) and V4_5 (2 bytes) aligned to 4 each.
    VertexFormat odd;
    odd.setDataFormat(VertexFormat::DT_NORMAL, VertexFormat::V3_8)
        .setDataFormat(VertexFormat::DT_TANGENT, VertexFormat::V4_5)
        .setElementAlignment(4);
    EXPECT_EQ(8, odd.getVertexSize());
}

TEST(VertexFormat, EncodingSizes)
{
    const int bytes[VertexFormat::DF_SIZE] = {0, 4, 2, 1, 8, 4, 2, 12, 6, 3, 16, 8, 4, 2, 4, 6, 8};
    const int components[VertexFormat::DF_SIZE] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 2, 3, 4};
    for (int df = 0; df < VertexFormat::DF_SIZE; ++df)
    {
        const auto f = static_cast<VertexFormat::DataFormat>(df);
        EXPECT_EQ(bytes[df], VertexFormat::getElementSize(f)) << VertexFormat::getDataFormatName(f);
        EXPECT_EQ(components[df], VertexFormat::getComponentCount(f)) << VertexFormat::getDataFormatName(f);
        EXPECT_EQ((bytes[df] + 3) / 4 * 4, VertexFormat::getElementSize(f, 4)) << VertexFormat::getDataFormatName(f);
    }
    const char* const formatNames[VertexFormat::DF_SIZE] = {"NONE", "S_32",  "S_16",   "S_8",    "V2_32", "V2_16",
                                                            "V2_8", "V3_32", "V3_16",  "V3_8",   "V4_32", "V4_16",
                                                            "V4_8", "V4_5",  "V2_16F", "V3_16F", "V4_16F"};
    for (int df = 0; df < VertexFormat::DF_SIZE; ++df)
        EXPECT_STREQ(formatNames[df], VertexFormat::getDataFormatName(static_cast<VertexFormat::DataFormat>(df)));
    const char* const typeNames[VertexFormat::DT_SIZE] = {
        "DT_POSITION", "DT_POSITIONT", "DT_BONEWEIGHTS", "DT_BONEINDICES", "DT_NORMAL", "DT_DIFFUSE",
        "DT_SPECULAR", "DT_TEX0",      "DT_TEX1",        "DT_TEX2",        "DT_TEX3",   "DT_TANGENT"};
    for (int dt = 0; dt < VertexFormat::DT_SIZE; ++dt)
        EXPECT_STREQ(typeNames[dt], VertexFormat::getDataTypeName(static_cast<VertexFormat::DataType>(dt)));
}

TEST(VertexFormat, NineBytesOfNibblesAndAlignments)
{
    VertexFormat f;
    f.setDataFormat(VertexFormat::DT_POSITIONT, VertexFormat::V4_32) // odd type: high nibble of byte 0
        .setDataFormat(VertexFormat::DT_DIFFUSE, VertexFormat::V4_8) // odd: high nibble of byte 2
        .setDataFormat(VertexFormat::DT_TEX0, VertexFormat::V2_16)   // odd: high nibble of byte 3
        .setDataFormat(VertexFormat::DT_TEX1, VertexFormat::V3_16F)  // even: low nibble of byte 4
        .setVertexAlignment(8)
        .setElementAlignment(4);
    uint8_t bytes[9];
    std::memcpy(bytes, &f, 9);
    const uint8_t expected[9] = {0xA0, 0x00, 0xC0, 0x50, 0x0F, 0x00, 0x00, 8, 4};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(expected[i], bytes[i]) << "byte " << i;
    EXPECT_EQ(VertexFormat::V3_16F, f.getDataFormat(VertexFormat::DT_TEX1));
    EXPECT_EQ(VertexFormat::NONE, f.getDataFormat(VertexFormat::DT_POSITION));

    const VertexFormat empty;
    const uint8_t defaults[9] = {0, 0, 0, 0, 0, 0, 0, 1, 1};
    EXPECT_EQ(0, std::memcmp(defaults, &empty, 9));
}

TEST(VertexFormat, V4_16FIsASourceEncodingOnly)
{
    // Code 16 does not fit a nibble; storing it must not touch the neighbour.
    VertexFormat f;
    f.setDataFormat(VertexFormat::DT_BONEINDICES, VertexFormat::V4_8);
    EXPECT_THROW(f.setDataFormat(VertexFormat::DT_BONEWEIGHTS, VertexFormat::V4_16F), gr::GraphicsException);
    EXPECT_EQ(VertexFormat::NONE, f.getDataFormat(VertexFormat::DT_BONEWEIGHTS));
    EXPECT_EQ(VertexFormat::V4_8, f.getDataFormat(VertexFormat::DT_BONEINDICES));
}

TEST(VertexFormat, AddTexCoordsFillsTheFirstGap)
{
    VertexFormat f;
    f.setDataFormat(VertexFormat::DT_TEX0, VertexFormat::V2_32)
        .setDataFormat(VertexFormat::DT_TEX2, VertexFormat::V2_32);
    f.addTexCoords(VertexFormat::V2_16);
    EXPECT_EQ(VertexFormat::V2_16, f.getDataFormat(VertexFormat::DT_TEX1));
    f.addTexCoords(VertexFormat::V2_8);
    EXPECT_EQ(VertexFormat::V2_8, f.getDataFormat(VertexFormat::DT_TEX3));
    const VertexFormat full = f;
    f.addTexCoords(VertexFormat::V4_32);
    EXPECT_EQ(0, std::memcmp(&full, &f, 9));
}

TEST(VertexFormat, EqualityIgnoresAlignments)
{
    VertexFormat a;
    a.addPosition().setVertexAlignment(8);
    VertexFormat b;
    b.addPosition().setElementAlignment(4);
    EXPECT_TRUE(a == b);
    b.addNormal();
    EXPECT_TRUE(a != b);
}

TEST(VertexFormat, EveryEncodingWrittenAndReadBack)
{
    struct Case
    {
        VertexFormat::DataFormat df;
        float in[4];
        float out[4];
        const char* why;
    };
    const Case cases[] = {
        {VertexFormat::S_32, {1.5f, 2, 3, 4}, {1.5f, 0, 0, 0}, "one float"},
        {VertexFormat::S_16, {-2.9f, 2, 3, 4}, {-2, 0, 0, 0}, "truncated toward zero"},
        {VertexFormat::S_8, {127.9f, 2, 3, 4}, {127, 0, 0, 0}, "largest byte"},
        {VertexFormat::V2_32, {-0.25f, 1e20f, 3, 4}, {-0.25f, 1e20f, 0, 0}, "floats as they are"},
        {VertexFormat::V2_16, {40000, -32768.5f, 3, 4}, {-25536, -32768, 0, 0}, "wraps through 32 bits"},
        {VertexFormat::V2_8, {200, -1.5f, 3, 4}, {-56, -1, 0, 0}, "bytes wrap"},
        {VertexFormat::V3_32, {1, 2, 3, 4}, {1, 2, 3, 0}, "three floats"},
        {VertexFormat::V3_16, {1.9f, -1.9f, 32767, 4}, {1, -1, 32767, 0}, "three shorts"},
        {VertexFormat::V3_8, {-128, 128, 0.5f, 4}, {-128, -128, 0, 0}, "three bytes"},
        {VertexFormat::V4_32, {1, 2, 3, 4}, {1, 2, 3, 4}, "four floats"},
        {VertexFormat::V4_16, {1, -2, 65535, 65536}, {1, -2, -1, 0}, "four shorts"},
        {VertexFormat::V4_8, {255, 256, -129, 12.7f}, {-1, 0, 127, 12}, "255 reads back as -1"},
        {VertexFormat::V4_5, {33, 7, 31, -1}, {1, 7, 31, 1}, "5-bit fields and a sign bit"},
        {VertexFormat::V4_5, {-1, 0, 32, 0}, {31, 0, 0, 0}, "fields keep their low bits"},
        {VertexFormat::V2_16F, {0.5f, -1.25f, 3, 4}, {0.5f, -1.25f, 0, 0}, "halves"},
        {VertexFormat::V3_16F, {65504, 1e-10f, 70000, 4}, {65504, 0, INFINITY, 0}, "half range"},
        {VertexFormat::V4_16F, {1, 2, 3, 0.1f}, {1, 2, 3, gr::halfToFloat(gr::floatToHalf(0.1f))}, "four halves"},
    };
    for (const Case& c : cases)
    {
        uint8_t buffer[20];
        std::memset(buffer, 0xCC, sizeof buffer);
        VertexFormat::writeElement(c.df, c.in, buffer);
        const int size = VertexFormat::getElementSize(c.df);
        for (int i = size; i < 20; ++i)
            ASSERT_EQ(0xCC, buffer[i]) << VertexFormat::getDataFormatName(c.df) << " wrote past its size";
        float out[4] = {9, 9, 9, 9};
        VertexFormat::readElement(c.df, buffer, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.out[i], out[i]) << VertexFormat::getDataFormatName(c.df) << "[" << i << "]: " << c.why;
    }
}

TEST(VertexFormat, IntegerFieldsFromFloatsOutsideThirtyTwoBits)
{
    // Values no 32-bit integer holds, and NaN, become 0x80000000 before the wrap.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float in[4] = {1e10f, -1e10f, nan, 2147483520.0f};
    uint8_t bytes[4];
    VertexFormat::writeElement(VertexFormat::V4_8, in, bytes);
    EXPECT_EQ(0, bytes[0]);
    EXPECT_EQ(0, bytes[1]);
    EXPECT_EQ(0, bytes[2]);
    EXPECT_EQ(0x80, bytes[3]); // 2147483520 = 0x7FFFFF80
    int16_t shorts[4];
    VertexFormat::writeElement(VertexFormat::V4_16, in, shorts);
    EXPECT_EQ(0, shorts[0]);
    EXPECT_EQ(-128, shorts[3]);
}

TEST(VertexFormat, ConvertElementsBetweenStrides)
{
    // Three V3_32 positions 16 bytes apart into V4_8, 5 bytes apart.
    float src[12] = {1, 2, 3, -1, 4, 5, 6, -1, -7, -8, 300, -1};
    uint8_t dst[15];
    std::memset(dst, 0xEE, sizeof dst);
    VertexFormat::convertElements(dst, 3, src, 5, VertexFormat::V4_8, 16, VertexFormat::V3_32);
    const uint8_t expected[15] = {1, 2, 3, 0, 0xEE, 4, 5, 6, 0, 0xEE, 0xF9, 0xF8, 44, 0, 0xEE};
    EXPECT_EQ(0, std::memcmp(expected, dst, sizeof dst));

    // Equal encodings copy; strided or not.
    float copy[6] = {0};
    VertexFormat::convertElements(copy, 2, src, 12, VertexFormat::V3_32, 16, VertexFormat::V3_32);
    const float expectedCopy[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(0, std::memcmp(expectedCopy, copy, sizeof copy));
    float block[8] = {0};
    VertexFormat::convertElements(block, 2, src, 16, VertexFormat::V4_32, 16, VertexFormat::V4_32);
    EXPECT_EQ(0, std::memcmp(src, block, sizeof block));
}
