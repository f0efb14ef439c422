// Vertex layout of a primitive: one 4-bit element encoding per element kind
// and two alignments, 9 bytes copied by value; plus the element read, write
// and conversion routines.
#ifndef GR_VERTEXFORMAT_H
#define GR_VERTEXFORMAT_H

#include <cstdint>

namespace gr
{

class VertexFormat
{
public:
    // Element kinds.
    enum DataType : int
    {
        DT_POSITION = 0,
        DT_POSITIONT = 1,
        DT_BONEWEIGHTS = 2,
        DT_BONEINDICES = 3,
        DT_NORMAL = 4,
        DT_DIFFUSE = 5,
        DT_SPECULAR = 6,
        DT_TEX0 = 7,
        DT_TEX1 = 8,
        DT_TEX2 = 9,
        DT_TEX3 = 10,
        DT_TANGENT = 11,
        DT_SIZE = 12
    };

    // Element encodings: component count S (1) to V4, 32-bit floats, signed
    // 16- and 8-bit integers, 16-bit halves (F) and the packed V4_5 word.
    enum DataFormat : int
    {
        NONE = 0,
        S_32 = 1,
        S_16 = 2,
        S_8 = 3,
        V2_32 = 4,
        V2_16 = 5,
        V2_8 = 6,
        V3_32 = 7,
        V3_16 = 8,
        V3_8 = 9,
        V4_32 = 10,
        V4_16 = 11,
        V4_8 = 12,
        V4_5 = 13,
        V2_16F = 14,
        V3_16F = 15,
        V4_16F = 16,
        DF_SIZE = 17
    };

    // Every element absent, both alignments 1.
    VertexFormat();

    // Returns *this so that formats can be built in one expression.
    VertexFormat& addPosition(DataFormat df = V3_32) { return setDataFormat(DT_POSITION, df); }
    VertexFormat& addNormal(DataFormat df = V3_32) { return setDataFormat(DT_NORMAL, df); }
    VertexFormat& addDiffuse(DataFormat df = V4_8) { return setDataFormat(DT_DIFFUSE, df); }
    // Sets the first absent texture-coordinate set; nothing when all four are present.
    VertexFormat& addTexCoords(DataFormat df);
    // V4_16F does not fit the 4-bit code: it is a source encoding for
    // conversions only, and storing it throws gr::GraphicsException.
    VertexFormat& setDataFormat(DataType dt, DataFormat df);
    // The element alignment rounds every element size up; the vertex alignment the vertex size.
    VertexFormat& setElementAlignment(int alignment);
    VertexFormat& setVertexAlignment(int alignment);

    DataFormat getDataFormat(DataType dt) const;
    bool hasData(DataType dt) const { return getDataFormat(dt) != NONE; }
    int getElementAlignment() const { return m_bytes[8]; }
    int getVertexAlignment() const { return m_bytes[7]; }
    // Aligned size of one element of that kind in this format (0 when absent).
    int getDataSize(DataType dt) const { return getElementSize(getDataFormat(dt), getElementAlignment()); }
    // Sum of the aligned element sizes, rounded up to the vertex alignment.
    int getVertexSize() const;
    // Whether no element is present.
    bool isEmpty() const;

    // The alignments are not compared.
    bool operator==(const VertexFormat& other) const;
    bool operator!=(const VertexFormat& other) const { return !(*this == other); }

    // Byte size of an encoding ("NONE" 0 to "V4_16F" 8) rounded up to the alignment.
    static int getElementSize(DataFormat df, int alignment = 1);
    // Number of components (0 to 4).
    static int getComponentCount(DataFormat df);
    // "DT_POSITION" ... and "NONE", "S_32" ...; "" for values outside the tables.
    static const char* getDataTypeName(DataType dt);
    static const char* getDataFormatName(DataFormat df);

    // Four floats, missing components 0; integers read as their values.
    static void readElement(DataFormat df, const void* source, float out[4]);
    // Encodes the components the encoding has; integer fields take the value
    // truncated toward zero into 32 bits and then wrapped.
    static void writeElement(DataFormat df, const float in[4], void* destination);
    // Converts count elements between strided arrays (one block copy when both
    // encodings are equal and both strides are the element size).
    static void convertElements(void* destination, int count, const void* source, int destinationStride,
                                DataFormat destinationFormat, int sourceStride, DataFormat sourceFormat);

private:
    uint8_t m_bytes[9];
};

static_assert(sizeof(VertexFormat) == 9, "a vertex format is 9 bytes");

} // namespace gr

#endif
