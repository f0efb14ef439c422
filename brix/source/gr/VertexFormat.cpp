// Vertex layouts and the conversion of vertex elements between encodings.
#include <gr/VertexFormat.h>

#include <gr/halfFloat.h>
#include <gr/throwGraphicsException.h>
#include <lang/Format.h>
#include <lang/toInt32.h>

#include <cstring>

namespace gr
{

namespace
{

// bytes is the whole element size. componentBytes gives the stride between components. half marks
// 16-bit float components, as opposed to int16.
struct EncodingRow
{
    const char* name;
    int bytes;
    int components;
    int componentBytes; // 4 float, 2 int16 or half, 1 int8; 0 for NONE and V4_5
    bool half;
};

// Indexed by DataFormat value through encoding(), so the row order must follow the enumeration.
// V4_5 packs three 5-bit fields and a 1-bit field into 2 bytes.
const EncodingRow ENCODINGS[VertexFormat::DF_SIZE] = {
    {"NONE", 0, 0, 0, false},  {"S_32", 4, 1, 4, false},  {"S_16", 2, 1, 2, false},   {"S_8", 1, 1, 1, false},
    {"V2_32", 8, 2, 4, false}, {"V2_16", 4, 2, 2, false}, {"V2_8", 2, 2, 1, false},   {"V3_32", 12, 3, 4, false},
    {"V3_16", 6, 3, 2, false}, {"V3_8", 3, 3, 1, false},  {"V4_32", 16, 4, 4, false}, {"V4_16", 8, 4, 2, false},
    {"V4_8", 4, 4, 1, false},  {"V4_5", 2, 4, 0, false},  {"V2_16F", 4, 2, 2, true},  {"V3_16F", 6, 3, 2, true},
    {"V4_16F", 8, 4, 2, true},
};

// Indexed by DataType value through getDataTypeName.
const char* const DATA_TYPE_NAMES[VertexFormat::DT_SIZE] = {
    "DT_POSITION", "DT_POSITIONT", "DT_BONEWEIGHTS", "DT_BONEINDICES", "DT_NORMAL", "DT_DIFFUSE",
    "DT_SPECULAR", "DT_TEX0",      "DT_TEX1",        "DT_TEX2",        "DT_TEX3",   "DT_TANGENT",
};

// Returns null for an out-of-range value; callers treat that as no encoding.
const EncodingRow* encoding(VertexFormat::DataFormat df)
{
    const int i = df;
    return i >= 0 && i < VertexFormat::DF_SIZE ? &ENCODINGS[i] : nullptr;
}

bool isDataType(VertexFormat::DataType dt)
{
    return dt >= 0 && dt < VertexFormat::DT_SIZE;
}

// Alignments are stored in a single byte, so they are clamped to 1..255: 0 becomes 1 and 300
// becomes 255.
uint8_t clampAlignment(int alignment)
{
    return static_cast<uint8_t>(alignment < 1 ? 1 : (alignment > 255 ? 255 : alignment));
}

// Rounds up to a multiple of alignment: 10 with alignment 4 gives 12. An alignment of 1 or less
// leaves the size unchanged.
int roundUp(int size, int alignment)
{
    if (alignment <= 1)
        return size;
    return (size + alignment - 1) / alignment * alignment;
}

// The bits of the processor's truncating conversion: values that do not fit
// (and NaN) give 0x80000000, as the hardware would store them.
uint32_t truncateToInt32Bits(float v)
{
    return static_cast<uint32_t>(lang::truncateToInt32(v));
}

} // namespace

// Bytes 0 to 5 pack one 4-bit encoding per data type, two per byte. Byte 7 holds the vertex
// alignment and byte 8 the element alignment, both starting at 1.
VertexFormat::VertexFormat()
{
    std::memset(m_bytes, 0, sizeof m_bytes);
    m_bytes[7] = 1;
    m_bytes[8] = 1;
}

// An invalid data type or encoding is ignored silently. An even dt goes in the low nibble of byte
// dt/2 and an odd one in the high nibble: data type 5 lands in the high nibble of byte 2.
VertexFormat& VertexFormat::setDataFormat(DataType dt, DataFormat df)
{
    if (!isDataType(dt) || !encoding(df))
        return *this;
    // A nibble holds 0 to 15: V4_16F serves as a source encoding only, and
    // storing it would spill into the neighbouring element's code.
    if (df > 15)
        throwGraphicsException(
            lang::Format("Vertex element {0} cannot be stored as {1}", getDataTypeName(dt), getDataFormatName(df)));
    uint8_t& byte = m_bytes[dt / 2];
    if (dt & 1)
        byte = static_cast<uint8_t>((byte & 0x0F) | (df << 4));
    else
        byte = static_cast<uint8_t>((byte & 0xF0) | df);
    return *this;
}

// Reads back the nibble written by setDataFormat; an invalid data type gives NONE.
VertexFormat::DataFormat VertexFormat::getDataFormat(DataType dt) const
{
    if (!isDataType(dt))
        return NONE;
    const uint8_t byte = m_bytes[dt / 2];
    return static_cast<DataFormat>((dt & 1) ? (byte >> 4) : (byte & 0x0F));
}

// Fills the first of TEX0..TEX3 for which hasData is false. When all four are taken, the format is
// returned unchanged.
VertexFormat& VertexFormat::addTexCoords(DataFormat df)
{
    for (int dt = DT_TEX0; dt <= DT_TEX3; ++dt)
    {
        if (!hasData(static_cast<DataType>(dt)))
            return setDataFormat(static_cast<DataType>(dt), df);
    }
    return *this;
}

VertexFormat& VertexFormat::setElementAlignment(int alignment)
{
    m_bytes[8] = clampAlignment(alignment);
    return *this;
}

VertexFormat& VertexFormat::setVertexAlignment(int alignment)
{
    m_bytes[7] = clampAlignment(alignment);
    return *this;
}

// Sums the size of every data type's element, then rounds the total up to the vertex alignment: 30
// bytes with alignment 4 give 32.
int VertexFormat::getVertexSize() const
{
    int size = 0;
    for (int dt = 0; dt < DT_SIZE; ++dt)
        size += getDataSize(static_cast<DataType>(dt));
    return roundUp(size, getVertexAlignment());
}

// Only the encoding bytes are checked, so the alignment settings do not make a format non-empty.
bool VertexFormat::isEmpty() const
{
    for (int i = 0; i < 6; ++i)
        if (m_bytes[i])
            return false;
    return true;
}

// Compares only the six encoding bytes, so formats that differ only in alignment compare equal.
bool VertexFormat::operator==(const VertexFormat& other) const
{
    return std::memcmp(m_bytes, other.m_bytes, 6) == 0;
}

// NONE, V4_5-free empty rows and invalid values give 0. Otherwise the byte count is rounded up to
// the alignment: V3_8 (3 bytes) with alignment 4 gives 4.
int VertexFormat::getElementSize(DataFormat df, int alignment)
{
    const EncodingRow* row = encoding(df);
    if (!row || row->bytes == 0)
        return 0;
    return roundUp(row->bytes, alignment);
}

int VertexFormat::getComponentCount(DataFormat df)
{
    const EncodingRow* row = encoding(df);
    return row ? row->components : 0;
}

const char* VertexFormat::getDataTypeName(DataType dt)
{
    return isDataType(dt) ? DATA_TYPE_NAMES[dt] : "";
}

const char* VertexFormat::getDataFormatName(DataFormat df)
{
    const EncodingRow* row = encoding(df);
    return row ? row->name : "";
}

// Clears the output first, so absent components read as 0 and an invalid or null source yields all
// zeros. Integers are converted as raw values without normalising: an S_8 byte 0xFF reads as -1.0.
void VertexFormat::readElement(DataFormat df, const void* source, float out[4])
{
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    const EncodingRow* row = encoding(df);
    if (!row || row->bytes == 0 || !source)
        return;
    const uint8_t* src = static_cast<const uint8_t*>(source);
    // V4_5 is a little-endian 16-bit word: the word 0x8021 reads as (1, 1, 0, 1).
    if (df == V4_5)
    {
        const unsigned word = src[0] | (src[1] << 8);
        out[0] = static_cast<float>(word & 31);
        out[1] = static_cast<float>((word >> 5) & 31);
        out[2] = static_cast<float>((word >> 10) & 31);
        out[3] = static_cast<float>(word >> 15);
        return;
    }
    for (int i = 0; i < row->components; ++i)
    {
        const uint8_t* p = src + i * row->componentBytes;
        // The half check must come before the plain 2-byte case, because half rows also have
        // componentBytes 2.
        if (row->componentBytes == 4)
        {
            std::memcpy(&out[i], p, 4);
        }
        else if (row->half)
        {
            uint16_t h;
            std::memcpy(&h, p, 2);
            out[i] = halfToFloat(h);
        }
        else if (row->componentBytes == 2)
        {
            int16_t v;
            std::memcpy(&v, p, 2);
            out[i] = static_cast<float>(v);
        }
        else
        {
            out[i] = static_cast<float>(static_cast<int8_t>(p[0]));
        }
    }
}

// Integers are truncated toward zero and written little-endian byte by byte: 3.7 stores 3, and
// 300.0 into S_8 keeps the low byte, 44. Values that do not fit, and NaN, store the low bits of
// 0x80000000.
void VertexFormat::writeElement(DataFormat df, const float in[4], void* destination)
{
    const EncodingRow* row = encoding(df);
    if (!row || row->bytes == 0 || !destination)
        return;
    uint8_t* dst = static_cast<uint8_t*>(destination);
    if (df == V4_5)
    {
        // Each field keeps only its low bits, and the top bit is set for any nonzero fourth
        // component.
        const uint32_t word = (truncateToInt32Bits(in[0]) & 31u) | ((truncateToInt32Bits(in[1]) << 5) & 0x3E0u) |
                              ((truncateToInt32Bits(in[2]) << 10) & 0x7C00u) | (in[3] != 0.0f ? 0x8000u : 0u);
        dst[0] = static_cast<uint8_t>(word);
        dst[1] = static_cast<uint8_t>(word >> 8);
        return;
    }
    for (int i = 0; i < row->components; ++i)
    {
        uint8_t* p = dst + i * row->componentBytes;
        if (row->componentBytes == 4)
        {
            std::memcpy(p, &in[i], 4);
        }
        else if (row->half)
        {
            const uint16_t h = floatToHalf(in[i]);
            std::memcpy(p, &h, 2);
        }
        else if (row->componentBytes == 2)
        {
            const uint32_t v = truncateToInt32Bits(in[i]);
            p[0] = static_cast<uint8_t>(v);
            p[1] = static_cast<uint8_t>(v >> 8);
        }
        else
        {
            p[0] = static_cast<uint8_t>(truncateToInt32Bits(in[i]));
        }
    }
}

// Does nothing for a non-positive count, a null pointer or a destination encoding with no size.
// Strides are in bytes, and offsets are computed in 64 bits.
void VertexFormat::convertElements(void* destination, int count, const void* source, int destinationStride,
                                   DataFormat destinationFormat, int sourceStride, DataFormat sourceFormat)
{
    if (count <= 0 || !destination || !source)
        return;
    uint8_t* dst = static_cast<uint8_t*>(destination);
    const uint8_t* src = static_cast<const uint8_t*>(source);
    const int size = getElementSize(destinationFormat);
    if (size == 0)
        return;
    // Identical encodings are copied raw. memmove tolerates overlapping buffers, and one call
    // covers the whole run when both strides equal the element size.
    if (destinationFormat == sourceFormat)
    {
        if (destinationStride == size && sourceStride == size)
        {
            std::memmove(dst, src, static_cast<size_t>(size) * static_cast<size_t>(count));
            return;
        }
        for (int i = 0; i < count; ++i)
            std::memmove(dst + static_cast<int64_t>(i) * destinationStride,
                         src + static_cast<int64_t>(i) * sourceStride, static_cast<size_t>(size));
        return;
    }
    // Differing encodings go through readElement into four floats and back out through
    // writeElement, one element at a time.
    for (int i = 0; i < count; ++i)
    {
        float v[4];
        readElement(sourceFormat, src + static_cast<int64_t>(i) * sourceStride, v);
        writeElement(destinationFormat, v, dst + static_cast<int64_t>(i) * destinationStride);
    }
}

} // namespace gr
